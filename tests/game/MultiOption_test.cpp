/*
 * Checks the player options against an in-memory preference store: the values used when nothing is
 * stored, how a stored integer becomes on or off, and when values pass between store and options.
 * The options hold their values in static state that Reload fills from the store, so a test
 * prepares the store first, then calls Reload, then reads. Set and SetChatFontSize go the other
 * way and write through at once.
 */
#include "Props/Multi_Option.h"

#include <gtest/gtest.h>

#include "engine/Prefs.h"

namespace {

using Flag = Multi_Option::Flag;
using engine::PlayerPrefs;

class MultiOption : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::UseMemory(); }
    // The loaded options outlive a test, so emptying the store is not enough: Reload must follow,
    // or the next test would start with this one's values.
    void TearDown() override {
        PlayerPrefs::UseMemory();
        Multi_Option::Reload();
    }
};

TEST_F(MultiOption, NothingStoredGivesTheDefaults) {
    Multi_Option::Reload();
    EXPECT_TRUE(Multi_Option::chatBallonOn());
    EXPECT_TRUE(Multi_Option::lpVariance());
    EXPECT_TRUE(Multi_Option::isGameResultHelpPopupOn());
    EXPECT_TRUE(Multi_Option::isShowTier());
    EXPECT_FALSE(Multi_Option::isExtraResultLog());
    EXPECT_FALSE(Multi_Option::isSuperHostGreetingsOn());
    EXPECT_EQ(Multi_Option::chatFontSize(), 1);
}

// The stored sense is inverted: 0 means on and any other number off, so 1, 2, 5 and -1 all read as
// false. A missing key is a different case from 0: extraResultLog absent gives false,
// extraResultLog=0 gives true.
TEST_F(MultiOption, AFlagIsOnExactlyWhenItsStoredValueIsZero) {
    struct Case {
        const char* key;
        int stored;
        Flag flag;
        bool on;
    };
    const Case cases[] = {
        {"isShowTier", 1, Flag::isShowTier, false},
        {"isShowTier", 0, Flag::isShowTier, true},
        {"isShowTier", -1, Flag::isShowTier, false},
        {"chatBallonOn", 2, Flag::chatBallonOn, false},
        {"lpVariance", 1, Flag::lpVariance, false},
        {"extraResultLog", 0, Flag::isExtraResultLog, true},
        {"extraResultLog", 5, Flag::isExtraResultLog, false},
        {"isGameResultHelpPopupOn", 1, Flag::isGameResultHelpPopupOn, false},
        {"isSuperHostGreetingsOn", 0, Flag::isSuperHostGreetingsOn, true},
    };
    for (const auto& c : cases) {
        PlayerPrefs::UseMemory();
        PlayerPrefs::SetInt(c.key, c.stored);
        Multi_Option::Reload();
        EXPECT_EQ(Multi_Option::Get(c.flag), c.on) << c.key << "=" << c.stored;
    }
    PlayerPrefs::SetInt("chatFontSize", 3);
    Multi_Option::Reload();
    EXPECT_EQ(Multi_Option::chatFontSize(), 3);
}

TEST_F(MultiOption, ChangesAreStoredAtOnceAndValuesAreReadOnlyOnce) {
    Multi_Option::Reload();
    Multi_Option::Set(Flag::isShowTier, false);
    Multi_Option::Set(Flag::isExtraResultLog, true);
    Multi_Option::SetChatFontSize(4);
    // The fallback -9 is a value no Set call writes, so a change that never reached the store
    // would show up as -9.
    EXPECT_EQ(PlayerPrefs::GetInt("isShowTier", -9), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("extraResultLog", -9), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("chatFontSize", -9), 4);
    EXPECT_FALSE(Multi_Option::isShowTier());
    EXPECT_TRUE(Multi_Option::isExtraResultLog());

    // A store changed behind the options' back is not read again by itself.
    PlayerPrefs::SetInt("isShowTier", 0);
    EXPECT_FALSE(Multi_Option::isShowTier());
    Multi_Option::Reload();
    EXPECT_TRUE(Multi_Option::isShowTier());
    EXPECT_TRUE(Multi_Option::isExtraResultLog());
    EXPECT_EQ(Multi_Option::chatFontSize(), 4);
}

}  // namespace
