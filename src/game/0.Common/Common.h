#pragma once
// Small shared values of the rooms.

namespace MurvaleCommon {

class Common {
public:
    // The shared one-second wait of frame-driven routines:
    // `co_await engine::Delay(Common::sec1)`.
    static constexpr double sec1 = 1.0;

    // The bottom offset of a room's chat window while the player types. Read
    // once, at first use, from the stored "chatHeight" (default half the
    // screen height); the settings panel changes it and stores it itself.
    static int& chatWindowHeight();
    // Forgets the value read, so the next use reads the store again.
    static void ForgetChatWindowHeight();
};

}  // namespace MurvaleCommon
