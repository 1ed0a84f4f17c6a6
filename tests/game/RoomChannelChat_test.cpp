/*
 * Sends channel chat lines to a room controller and reads what its panel shows, on a virtual clock
 * that makes ten seconds of display cost no real waiting. ReceiveChannelChat shows a line at once
 * if the panel is free; otherwise the line waits in channelChatQueue. The displayed flag stays set
 * until the queue has run dry and the panel hides.
 */
#include <gtest/gtest.h>

#include <string>

#include "0.Common/Base_GameManager.h"
#include "engine/Engine.h"
#include "engine/ui/Ui.h"

namespace {

using engine::GameObject;

// A room controller with its channel chat panel.
class RoomChannelChatTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* canvas = &engine::ui::MakeCanvas(nullptr, "Canvas")->gameObject();
        auto* panel = engine::ui::MakeRect(canvas, "channelChat");
        receiver = panel->gameObject().AddComponent<ChannelChatReceiver>();
        receiver->GO_ChannelChat = panel->gameObject().SelfRef();
        receiver->txt_ChannelChatNick = engine::ui::RefOf(engine::ui::MakeText(&panel->gameObject(), "nick", ""));
        receiver->txt_ChannelChat = engine::ui::RefOf(engine::ui::MakeText(&panel->gameObject(), "line", ""));
        receiver->userSkinSlot = engine::ui::RefOf(MakeUserSlot(&panel->gameObject(), "avatar"));
        // The panel starts hidden, so Shown gives "-" until the first line arrives.
        panel->gameObject().SetActive(false);

        room = GameObject::Create("Room")->AddComponent<Base_GameManager>();
        room->receiver_chChat = receiver->SelfRef<ChannelChatReceiver>();
        engine.Tick(0);
    }

    // What the panel shows: "nick: line", or "-" while hidden.
    std::string Shown() const {
        if (!receiver->GO_ChannelChat->activeSelf()) return "-";
        return receiver->txt_ChannelChatNick->text + ": " + receiver->txt_ChannelChat->text;
    }

    engine::Engine engine{{.virtualClock = true}};
    ChannelChatReceiver* receiver = nullptr;
    Base_GameManager* room = nullptr;
};

TEST_F(RoomChannelChatTest, LinesShowOneAfterTheOtherForTenSecondsEachInArrivalOrder) {
    room->ReceiveChannelChat("a", "one", {});
    engine.Advance(0.3);
    room->ReceiveChannelChat("b", "two", {});
    engine.Advance(0.3);
    room->ReceiveChannelChat("c", "three", {});
    EXPECT_EQ(Shown(), "a: one");
    EXPECT_TRUE(room->isChannelChatBeingDisplayed);
    // The clock now stands at 0.6 + 9.3 = 9.9 seconds, just inside the first line's ten; the next
    // 0.2 passes them.
    engine.Advance(9.3);
    EXPECT_EQ(Shown(), "a: one");
    engine.Advance(0.2);
    EXPECT_EQ(Shown(), "b: two");
    // The second line's ten seconds run from when it appeared, not from its arrival at 0.3.
    engine.Advance(10);
    EXPECT_EQ(Shown(), "c: three");
    engine.Advance(10);
    EXPECT_EQ(Shown(), "-");
    EXPECT_FALSE(room->isChannelChatBeingDisplayed);
    EXPECT_TRUE(room->channelChatQueue.empty());

    // a line while the panel is hidden shows at once
    room->ReceiveChannelChat("d", "four", {});
    EXPECT_EQ(Shown(), "d: four");
}

TEST_F(RoomChannelChatTest, ARoomThatGoesWhileALineShowsEndsItsDisplay) {
    room->ReceiveChannelChat("a", "one", {});
    room->ReceiveChannelChat("b", "two", {});
    // The panel hangs on the canvas, not on the room, so it outlives the controller and keeps the
    // first line while the second stays unshown.
    GameObject::Destroy(&room->gameObject());
    engine.Advance(30);
    EXPECT_EQ(Shown(), "a: one") << "nothing runs on for a room that is gone";
}

}  // namespace
