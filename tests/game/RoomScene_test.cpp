// The match scene's first slice and the talk-only stand-in: the room record
// at start, the room id label, leaving, and the room socket's close and
// error, against the loopback server.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame_UI.h"
#include "3.Multi/Multi_TalkOnly/Multi_TalkOnly.h"
#include "RoomFixture.h"
#include "engine/Object.h"
#include "net/WebSocket.h"

namespace {

// Each test gets both room scenes registered and a canned record for room r-1. The socket lives on
// the shared web object rather than in a scene, so a test can still look at its handlers after the
// room has been unloaded.
class RoomSceneTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        engine::SceneManager::Register(scenes::Multi_Ingame, Multi_Ingame::BuildScene);
        engine::SceneManager::Register(scenes::Multi_TalkOnly, Multi_TalkOnly::BuildScene);
        user->roomID = "r-1";
        // The id and the gameSequence of 3 come back in the match label as "ID : r-1(3)".
        server.Answer("GET", 8080, "/hub/free/room/r-1",
                      devserver::Response{200, R"({"id":"r-1","name":"방","gameSequence":3,"clients":[]})"});
    }

    // The room socket as the lobby leaves it: open, then the room scene loaded.
    int Enter(const char* sceneName) {
        // The socket has to be open before the scene loads, because the room takes over a
        // connection made earlier. The result is the server's id for that connection, which the
        // tests use to close it or wait for its end, or -1 when the server saw none in time.
        web->ingameWebSocket = std::make_shared<net::WebSocket>();
        web->ConnectSocket(*web->ingameWebSocket, server.SocketBaseUrl() + ":8080/hub/free/room/r-1/ws?userId=1001");
        EXPECT_TRUE(Pump([&] { return web->ingameWebSocket->IsOpen(); }));
        const auto socket = server.WaitForSocket({}, 2);
        engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Additive);
        engine.Tick(0);
        engine.Tick(0);
        return socket ? socket->id : -1;
    }
    bool Loaded(const char* name) const { return engine::SceneManager::IsLoaded(name); }
};

TEST_F(RoomSceneTest, TheMatchLoadsItsRecordShowsTheRoomIdAndLeavesThroughTheSocketClose) {
    const int id = Enter(scenes::Multi_Ingame);
    auto* match = engine::FindObjectOfType<Multi_Ingame>();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), scenes::Multi_Ingame);
    // The record arrives over HTTP after the scene is up, so its fields are read once initComplete
    // is set.
    ASSERT_TRUE(Pump([&] { return match->initComplete; }));
    EXPECT_EQ(match->currentRoomData.name, "방");
    EXPECT_EQ(match->ui->txt_roomID->text, "ID : r-1(3)");

    match->LeaveRoom();
    ASSERT_TRUE(server.WaitForSocketClosed(id, 2));
    ASSERT_TRUE(Pump([&] { return !Loaded(scenes::Multi_Ingame); }));
    EXPECT_TRUE(server.Socket(id)->closedCleanly);
}

TEST_F(RoomSceneTest, WithoutItsRecordTheMatchStaysUnsetUntilTheServerClosesTheRoom) {
    server.Answer("GET", 8080, "/hub/free/room/r-1", devserver::Response{404, "{}"});
    const int id = Enter(scenes::Multi_Ingame);
    auto* match = engine::FindObjectOfType<Multi_Ingame>();
    ASSERT_NE(match, nullptr);
    ASSERT_TRUE(Pump([&] { return Gets("/hub/free/room/r-1") == 1; }));
    // The request being counted does not mean its answer was handled. Delivering the answers first
    // gives the two checks below their meaning.
    PumpAnswers();
    EXPECT_FALSE(match->initComplete);
    EXPECT_EQ(match->ui->txt_roomID->text, "");
    server.CloseSocket(id);
    ASSERT_TRUE(Pump([&] { return !Loaded(scenes::Multi_Ingame); }));
    // The socket object outlives the scene, so a close handler left on it could call into a room
    // that no longer exists.
    EXPECT_FALSE(web->ingameWebSocket->OnClose);
}

TEST_F(RoomSceneTest, AnErrorBoxClosesOnlyItsOwnRoom) {
    for (const char* name : {scenes::Multi_Ingame, scenes::Multi_TalkOnly}) {
        Enter(name);
        ASSERT_TRUE(web->ingameWebSocket->OnError) << name;
        // The handler is called directly, so the connection itself stays up and the unload can
        // only come from pressing OK.
        web->ingameWebSocket->OnError("broken", 0);
        EXPECT_EQ(PopupText(), "Ingame100Ingame101") << name;
        EXPECT_FALSE(popup->cancelBtn->gameObject().activeSelf()) << name;
        popup->OkBtn->Press();
        engine.Tick(0);
        EXPECT_FALSE(Loaded(name)) << name;
        EXPECT_FALSE(web->ingameWebSocket->OnClose) << name;

        // a box left from a room that is gone does not close the next one
        Enter(name);
        web->ingameWebSocket->OnError("broken", 0);
        engine::SceneManager::UnloadSceneAsync(name);
        engine.Tick(0);
        // The same scene name is loaded again, so the old box must tell its own room from a newer
        // one of the same kind.
        Enter(name);
        ASSERT_TRUE(Loaded(name)) << name;
        popup->OkBtn->Press();
        engine.Tick(0);
        EXPECT_TRUE(Loaded(name)) << name;
        engine::SceneManager::UnloadSceneAsync(name);
        engine.Tick(0);
        popup->PopupPanelClear();
    }
}

TEST_F(RoomSceneTest, TheTalkOnlyStandInShowsItsIdAndLeaves) {
    const int id = Enter(scenes::Multi_TalkOnly);
    auto* room = engine::FindObjectOfType<Multi_TalkOnly>();
    ASSERT_NE(room, nullptr);
    // Unlike the match label, this one carries no sequence number in brackets.
    EXPECT_EQ(room->txt_roomID->text, "ID : r-1");
    room->LeaveRoom();
    ASSERT_TRUE(server.WaitForSocketClosed(id, 2));
    ASSERT_TRUE(Pump([&] { return !Loaded(scenes::Multi_TalkOnly); }));
}

}  // namespace
