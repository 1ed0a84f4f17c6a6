/*
 * Keeps the options in one copy in memory and writes each change through to the stored
 * preferences. The getters answer from that copy, so a preference changed elsewhere is seen only
 * after Reload. The table kFlags gives both reading and writing their keys.
 */
#include "Props/Multi_Option.h"

#include <array>

#include "engine/Prefs.h"

namespace {

struct FlagSpec {
    Multi_Option::Flag flag;
    std::string_view key;
    int storedDefault;  // 0 on, 1 off
};

// A new flag needs a row here at its enum position and a larger array size.
constexpr std::array<FlagSpec, 6> kFlags{{
    {Multi_Option::Flag::chatBallonOn, "chatBallonOn", 0},
    {Multi_Option::Flag::lpVariance, "lpVariance", 0},
    {Multi_Option::Flag::isExtraResultLog, "extraResultLog", 1},
    {Multi_Option::Flag::isGameResultHelpPopupOn, "isGameResultHelpPopupOn", 0},
    {Multi_Option::Flag::isSuperHostGreetingsOn, "isSuperHostGreetingsOn", 1},
    {Multi_Option::Flag::isShowTier, "isShowTier", 0},
}};

// IndexOf uses the enum value as the index into kFlags and Values::flags alike, so row i must
// describe flag i. A swapped pair of rows would read and store one option under the other's key.
constexpr bool InEnumOrder() {
    for (std::size_t i = 0; i < kFlags.size(); ++i)
        if (static_cast<std::size_t>(kFlags[i].flag) != i) return false;
    return true;
}
static_assert(InEnumOrder(), "kFlags is indexed by Flag");

constexpr std::string_view kChatFontSizeKey = "chatFontSize";
constexpr int kChatFontSizeDefault = 1;

struct Values {
    std::array<bool, kFlags.size()> flags{};
    int chatFontSize = kChatFontSizeDefault;
};

std::size_t IndexOf(Multi_Option::Flag flag) { return static_cast<std::size_t>(flag); }

Values Read() {
    Values v;
    // A key that was never stored takes the row's default: extraResultLog gives 1, which is not 0,
    // so the flag is off.
    for (const auto& spec : kFlags)
        v.flags[IndexOf(spec.flag)] = engine::PlayerPrefs::GetInt(spec.key, spec.storedDefault) == 0;
    v.chatFontSize = engine::PlayerPrefs::GetInt(kChatFontSizeKey, kChatFontSizeDefault);
    return v;
}

Values& Current() {
    static Values values = Read();
    return values;
}

}  // namespace

bool Multi_Option::Get(Flag flag) { return Current().flags[IndexOf(flag)]; }

void Multi_Option::Set(Flag flag, bool on) {
    Current().flags[IndexOf(flag)] = on;
    engine::PlayerPrefs::SetInt(StoredKey(flag), on ? 0 : 1);
}

std::string_view Multi_Option::StoredKey(Flag flag) { return kFlags[IndexOf(flag)].key; }

int Multi_Option::chatFontSize() { return Current().chatFontSize; }

void Multi_Option::SetChatFontSize(int step) {
    Current().chatFontSize = step;
    engine::PlayerPrefs::SetInt(kChatFontSizeKey, step);
}

void Multi_Option::Reload() { Current() = Read(); }
