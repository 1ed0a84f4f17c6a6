#pragma once
// One list of downloaded interface texts (one Type of the text table). Rows
// are read by index; a row the table lacks is a fault of the table, so it is
// logged with the list's name and reads as "" instead of running off the end.
#include <string>
#include <string_view>
#include <vector>

namespace MurvaleCommon {

class TextList {
public:
    explicit TextList(std::string name, std::vector<std::string> initial = {});

    const std::string& name() const { return name_; }
    int Count() const { return static_cast<int>(rows_.size()); }
    bool Has(int index) const { return index >= 0 && index < Count(); }

    // The row at index; a missing row is logged and gives "".
    const std::string& operator[](int index) const;

    void Add(std::string value) { rows_.push_back(std::move(value)); }
    // Back to the rows the list starts with.
    void Reset() { rows_ = initial_; }

    const std::vector<std::string>& rows() const { return rows_; }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }

private:
    std::string name_;
    std::vector<std::string> initial_;
    std::vector<std::string> rows_;
};

// A Type of the text table and the list its rows go to.
struct TextRoute {
    std::string_view type;
    TextList* list;
};

}  // namespace MurvaleCommon
