/*
 * Keeps a list's starting rows beside its current ones and checks the index on each read.
 */
#include "0.Common/TextList.h"

#include "engine/Log.h"
#include "engine/Text.h"

namespace MurvaleCommon {

namespace {
// Missing rows are returned as a reference to this, so it must outlive the call.
const std::string kEmpty;
}

// rows_ copies the member, not the moved-from parameter, so initial_ must stay declared before
// rows_.
TextList::TextList(std::string name, std::vector<std::string> initial)
    : name_(std::move(name)), initial_(std::move(initial)), rows_(initial_) {}

const std::string& TextList::operator[](int index) const {
    if (Has(index)) return rows_[static_cast<std::size_t>(index)];
    engine::Log::Error(engine::Format("Text list {0} has no row {1} (rows: {2})", name_, index, Count()));
    return kEmpty;
}

}  // namespace MurvaleCommon
