#pragma once
// The player's display options, read from the stored preferences the first
// time they are used. A flag is stored as 0 for on and any other value for off.
#include <string_view>

class Multi_Option {
public:
    enum class Flag {
        chatBallonOn,             // chat lines in the sender's seat balloon
        lpVariance,               // the lobby's LP change notice after a room
        isExtraResultLog,         // the result text carries the explanations
        isGameResultHelpPopupOn,  // the match's result help popup
        isSuperHostGreetingsOn,   // the super host's greeting is sent opened
        isShowTier,               // tier badges on the room seats
    };

    static bool Get(Flag flag);
    // Sets the flag and stores it (0 on, 1 off).
    static void Set(Flag flag, bool on);
    static std::string_view StoredKey(Flag flag);

    static bool chatBallonOn() { return Get(Flag::chatBallonOn); }
    static bool lpVariance() { return Get(Flag::lpVariance); }
    static bool isExtraResultLog() { return Get(Flag::isExtraResultLog); }
    static bool isGameResultHelpPopupOn() { return Get(Flag::isGameResultHelpPopupOn); }
    static bool isSuperHostGreetingsOn() { return Get(Flag::isSuperHostGreetingsOn); }
    static bool isShowTier() { return Get(Flag::isShowTier); }

    // The room chat's font size step, 1 to 4.
    static int chatFontSize();
    // Sets and stores the step as it is.
    static void SetChatFontSize(int step);

    // Reads every option again from the current store (a new store, tests).
    static void Reload();
};
