/*
 * Caches the stored chat height and returns it by reference, so a caller's change holds until the
 * value is forgotten.
 */
#include "0.Common/Common.h"

#include <optional>

#include "engine/Application.h"
#include "engine/Prefs.h"

namespace MurvaleCommon {

namespace {
std::optional<int> chatHeight;
}

int& Common::chatWindowHeight() {
    if (!chatHeight) chatHeight = engine::PlayerPrefs::GetInt("chatHeight", engine::Screen::height / 2);
    return *chatHeight;
}

void Common::ForgetChatWindowHeight() {
    chatHeight.reset();
}

}  // namespace MurvaleCommon
