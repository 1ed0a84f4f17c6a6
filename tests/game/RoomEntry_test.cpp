// The lobby's room entry panel, the knock and the join, against the
// loopback server on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "3.Multi/0Multi_Lobby/EnterRoomPageUserListElement.h"
#include "3.Multi/0Multi_Lobby/Multi_Lobby.h"
#include "RoomFixture.h"
#include "engine/DateTime.h"
#include "engine/Object.h"
#include "json/Json.h"
#include "net/WebSocket.h"

namespace {

using MurvaleCommon::Client;
using MurvaleCommon::Murvale;
using MurvaleCommon::RoomDataElement;

// The UTF-8 bytes of kNick, percent-encoded. The %26 is an ampersand inside the name; sent raw it
// would end the value and start a new parameter.
constexpr const char* kNickQuery = "%ED%95%98%EB%8A%98%26%EB%B3%84";

// The index decides the row a member takes in the entry panel, whatever its place in the client
// list.
Client EntryMember(std::int64_t id, std::string nick, int lp = 100, int index = 0) {
    Client c;
    c.userId = id;
    c.userNickname = std::move(nick);
    c.lp = lp;
    c.index = index;
    return c;
}

class RoomEntryTest : public RoomTest {
protected:
    // The base set-up comes first, since the lines after it use its server and user. The scene and
    // the answers must be ready before StartLobbyScene, because the lobby sends its requests as it
    // starts.
    void SetUp() override {
        RoomTest::SetUp();
        // The fixed time equals the serverTime in the messages answer, so the two agree at the
        // start.
        engine::Clock::SetFixed(*engine::DateTime::ParseIso8601("2026-12-26T09:00:00Z"));
        engine::SceneManager::Register(scenes::Multi_Lobby, Multi_Lobby::BuildScene);
        // Empty scenes let a join load its target without running the real room.
        RegisterEmpty({scenes::Multi_Ingame, scenes::Multi_TalkOnly, scenes::Multi_BanPage});
        const std::string id = std::to_string(kId);
        Serve(7004, "/user/" + id, json::WriteSimple(user->info));
        Serve(8080, "/hub/free/user", R"({"currentUsers":[]})");
        Serve(8080, "/hub/free/room", R"({"rooms":[]})");
        // One part in use for each of types 1, 2, 4, 5, 6 and 7. This set lets a join through;
        // without type 4 it is refused.
        Serve(7006, "/user/skin/" + id,
              R"([{"Id":"1","SkinId":"1","Type":1,"IsUse":1},{"Id":"2","SkinId":"2","Type":2,"IsUse":1},)"
              R"({"Id":"4","SkinId":"4","Type":4,"IsUse":1},{"Id":"5","SkinId":"5","Type":5,"IsUse":1},)"
              R"({"Id":"6","SkinId":"6","Type":6,"IsUse":1},{"Id":"7","SkinId":"7","Type":7,"IsUse":1}])");
        Serve(7006, "/user/item/" + id, "[]");
        Serve(7005, "/roomsubjects", R"([{"SubjectId":1,"SubjectNm":"Food"}])");
        Serve(7004, "/user/questslist/" + id + "/0", "[]");
        Serve(7004, "/user/questslist/" + id + "/1", "[]");
        Serve(7004, "/user/friend/" + id, "[]");
        Serve(7004, "/users/" + id + "/messages", R"({"messages":[],"serverTime":"2026-12-26T09:00:00+00:00"})");

        ASSERT_NO_FATAL_FAILURE(StartLobbyScene(engine, server, id, lobby));
        // An empty popup shows that the lobby started without reporting an error, so a message
        // seen later comes from the test itself.
        ASSERT_EQ(PopupText(), "");
    }

    void TearDown() override {
        // The fixed clock is static and would otherwise stay set for the tests that follow.
        engine::Clock::UseSystem();
        RoomTest::TearDown();
    }

    // Serving a path again replaces its answer, which is how a test changes a room between two
    // openings.
    void Serve(int port, const std::string& path, std::string body, int status = 200) {
        server.Answer("GET", port, path, devserver::Response{status, std::move(body)});
    }

    // A room that lets the player in: no password, LP bounds from 0 to 9999999, no game running.
    // Each test changes just the fields it checks. The tags in the name show whether the title is
    // drawn literally.
    static RoomDataElement Room(std::string id = "r-1") {
        RoomDataElement room;
        room.id = std::move(id);
        room.name = "<b>방</b>";
        room.limit = 6;
        room.gameMode = 1;
        room.isObserved = true;
        room.gameStatus = "GAME_NONE";
        room.optionMinLP = 0;
        room.optionMaxLP = 9999999;
        Client host;
        host.userId = 7;
        host.userNickname = "호스트";
        host.lp = 300;
        host.index = 1;
        host.isMaster = true;
        room.clients.push_back(host);
        return room;
    }
    // This sets the record the server returns, which may differ from the copy a test hands to
    // OpenEnterRoomPanel.
    void ServeRoom(const RoomDataElement& room, int status = 200) {
        Serve(8080, "/hub/free/room/" + room.id, json::WriteFull(room), status);
    }

    // Opens the panel and lets its room GET come back.
    void OpenPanel(const RoomDataElement& room) {
        // Counting from the present number of GETs lets the same room be opened several times in
        // one test.
        const int before = Gets("/hub/free/room/" + room.id);
        lobby->OpenEnterRoomPanel(room);
        Pump([&] { return Gets("/hub/free/room/" + room.id) > before; });
        PumpAnswers();
    }
    bool PanelShown() const { return lobby->enterRoomPanel->activeSelf(); }
    void Clear() { popup->PopupPanelClear(); }
    // The panel looks at the functions when it opens, so call this before OpenPanel. The tests use
    // 17 for the user rows and 19 for the knock.
    void GiveFunction(std::int64_t itemId) {
        MurvaleCommon::ConFuncElement f;
        f.ItemId = itemId;
        user->ConFunction.result.push_back(f);
    }
    // Upgrades to other addresses are left out, so the counts speak of room joins alone.
    std::vector<devserver::Request> RoomUpgrades() const {
        std::vector<devserver::Request> out;
        for (const auto& r : Upgrades())
            if (r.path.rfind("/hub/free/room/", 0) == 0) out.push_back(r);
        return out;
    }
    // Moves the date clock and the engine clock together, one second at a time, so that cooldowns
    // and timers agree. A fraction is rounded up: Advance(0.5) moves both by a full second.
    void Advance(double seconds) {
        for (double done = 0; done < seconds; done += 1) {
            engine::Clock::Advance(1);
            engine.Advance(1);
        }
    }

    Multi_Lobby* lobby = nullptr;
};

TEST_F(RoomEntryTest, ThePanelOpensFromTwentyLpAfterTheRoomRecordChecks) {
    auto room = Room();
    room.optionMinLP = 100;
    room.optionMaxLP = 500;
    room.password = "*";
    ServeRoom(room);

    user->info.Lpoints = 19;
    // No pump is needed here: with 19 LP the refusal comes within the call itself.
    lobby->OpenEnterRoomPanel(room);
    EXPECT_EQ(PopupText(), "Lobby17");
    EXPECT_FALSE(PanelShown());
    Clear();

    user->info.Lpoints = 20;
    OpenPanel(room);
    EXPECT_EQ(PopupText(), "");
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(lobby->txt_enterRoomTitle->PlainText(), "<b>방</b>");
    EXPECT_EQ(lobby->txt_enterRoomLP->text, "Option15 : 100  Option16 : 500");
    EXPECT_TRUE(lobby->IF_roomPassword->gameObject().activeSelf());
    EXPECT_EQ(user->roomID, "r-1");
    // no room-users function: the rows stay off under the blocker
    EXPECT_TRUE(lobby->userListBlocker->activeSelf());
    EXPECT_FALSE(lobby->enterRoomUserList[0]->gameObject().activeSelf());

    struct Case {
        const char* name;
        std::vector<std::int64_t> banned;
        bool member;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"banned from the room", {kId}, false, 200, "Lobby24"},
        {"already a member", {}, true, 200, "Lobby18"},
        {"room gone", {}, false, 404, "Lobby18"},
    };
    for (const Case& c : cases) {
        lobby->CloseEnterRoomPanel();
        // The server's record differs from the one passed to the panel. The lobby still holds the
        // old room, so the refusal has to come from the fetched record.
        auto current = room;
        current.bannedUserId = c.banned;
        if (c.member) current.clients.push_back(EntryMember(kId, kNick));
        ServeRoom(current, c.status);
        OpenPanel(room);
        EXPECT_EQ(PopupText(), c.message) << c.name;
        EXPECT_FALSE(PanelShown()) << c.name;
        Clear();
    }
}

TEST_F(RoomEntryTest, TheRoomUsersFunctionFillsTheRowsInSeatOrder) {
    auto room = Room();
    // The host sits at index 1 and is first in the list; this member has index 0 and comes second.
    // The rows must follow the index, so the member is shown on top.
    room.clients.push_back(EntryMember(8, "<i>둘</i>", 50, 0));
    ServeRoom(room);
    GiveFunction(17);
    OpenPanel(room);
    ASSERT_TRUE(PanelShown());
    EXPECT_FALSE(lobby->userListBlocker->activeSelf());
    EXPECT_FALSE(lobby->IF_roomPassword->gameObject().activeSelf());
    EXPECT_EQ(lobby->enterRoomUserList[0]->txt_id->PlainText(), "<i>둘</i>");
    EXPECT_EQ(lobby->enterRoomUserList[1]->txt_id->PlainText(), "호스트");
    EXPECT_FALSE(lobby->enterRoomUserList[2]->gameObject().activeSelf());
}

TEST_F(RoomEntryTest, TheKnockAndItsCooldown) {
    auto room = Room();
    ServeRoom(room);
    // without the knock function the button is unusable
    OpenPanel(room);
    EXPECT_FALSE(lobby->btn_knock->interactable);

    GiveFunction(19);
    // The function was added after the panel had opened, so the panel is opened again to take it
    // into account.
    OpenPanel(room);
    ASSERT_TRUE(lobby->btn_knock->interactable) << "the first knock is allowed at once";

    // a failed knock leaves the button usable
    lobby->SendKnockKnock();
    ASSERT_TRUE(Pump([&] { return Gets("/hub/free/room/r-1/knock") == 1; }));
    PumpAnswers();
    EXPECT_TRUE(lobby->btn_knock->interactable);

    // Eleven seconds lie beyond the ten of the cooldown, so the second knock is free of the first.
    Advance(11);
    Serve(8080, "/hub/free/room/r-1/knock", "{}");
    lobby->SendKnockKnock();
    ASSERT_TRUE(Pump([&] { return Gets("/hub/free/room/r-1/knock") == 2; }));
    PumpAnswers();
    const auto knock = server.WaitForRequest([](const devserver::Request& r) { return r.path == "/hub/free/room/r-1/knock"; }, 1);
    ASSERT_TRUE(knock);
    // Query gives the decoded value and query the raw text. Checking both proves that the
    // ampersand in the name was escaped and not read as a separator.
    EXPECT_EQ(server.Requests().back().Query("userNickname"), kNick);
    EXPECT_EQ(server.Requests().back().query, std::string("userNickname=") + kNickQuery);
    EXPECT_FALSE(lobby->btn_knock->interactable);

    // another room's panel within ten seconds keeps it unusable; later it is usable again
    auto other = Room("r-2");
    ServeRoom(other);
    // Nine seconds after the knock the button is still off; two more make eleven and free it. The
    // cooldown follows the player, not the room, so opening r-2 does not get round it.
    Advance(9);
    OpenPanel(other);
    EXPECT_FALSE(lobby->btn_knock->interactable);
    Advance(2);
    OpenPanel(other);
    EXPECT_TRUE(lobby->btn_knock->interactable);
}

TEST_F(RoomEntryTest, JoinChecksRefuseBeforeAnySocketOpens) {
    struct Case {
        const char* name;
        int lp;
        int minLP, maxLP;
        bool talkOnly, observed;
        const char* status;
        int present;
        std::string message;  // "" : the join goes ahead
    };
    // Both LP bounds are inclusive: with 100 to 500, the values 100 and 500 join while 99 and 501
    // are refused. A talk-only room skips the bounds, so 501 passes there. A running game refuses
    // only when observers are not admitted, and a talk-only room with presentQty 10001 is refused
    // where 1 is let in.
    const Case cases[] = {
        {"LP at the minimum", 100, 100, 500, false, true, "GAME_NONE", 20, ""},
        {"LP at the maximum", 500, 100, 500, false, true, "GAME_NONE", 20, ""},
        {"LP below the minimum", 99, 100, 500, false, true, "GAME_NONE", 20, "Lobby38"},
        {"LP above the maximum", 501, 100, 500, false, true, "GAME_NONE", 20, "Lobby37"},
        {"talk-only ignores the bounds", 501, 100, 500, true, true, "GAME_NONE", 1, ""},
        {"running, observers admitted", 100, 0, 9999999, false, true, "GAME_START", 20, ""},
        {"running, no observers", 100, 0, 9999999, false, false, "GAME_START", 20, "Lobby20"},
        {"mini game running", 100, 0, 9999999, true, true, "GAME_NONE", 10001, "미니 게임 중일 때는 들어갈 수 없습니다."},
    };
    // Every upgrade is answered with 404, so a join that passes the local checks still ends in the
    // lobby, ready for the next case.
    server.OnUpgrade("/hub/free/room/*", [](const devserver::Request&) { return 404; });
    for (const Case& c : cases) {
        auto room = Room();
        room.optionMinLP = c.minLP;
        room.optionMaxLP = c.maxLP;
        room.optionJustChat = c.talkOnly;
        room.isObserved = c.observed;
        room.gameStatus = c.status;
        room.presentQty = c.present;
        ServeRoom(room);
        OpenPanel(room);
        // The LP changes after the panel has opened, so JoinRoom has to use the current value.
        user->info.Lpoints = c.lp;
        const auto before = RoomUpgrades().size();
        lobby->JoinRoom();
        if (c.message.empty()) {
            // The upgrade alone does not end the attempt; isJoinroom drops once the refusal has
            // been handled, and only then is the message there to read.
            ASSERT_TRUE(Pump([&] { return RoomUpgrades().size() > before && !lobby->isJoinroom; })) << c.name;
            EXPECT_EQ(PopupText(), "Lobby18") << c.name;  // the 404 refusal
        } else {
            EXPECT_EQ(PopupText(), c.message) << c.name;
            EXPECT_FALSE(lobby->isJoinroom) << c.name;
            // Gives an upgrade sent in spite of the refusal time to be counted.
            PumpAnswers();
            EXPECT_EQ(RoomUpgrades().size(), before) << c.name;
        }
        Clear();
    }
}

TEST_F(RoomEntryTest, EachRefusalStatusHasItsMessageAndTheJoinCanBeRetried) {
    auto room = Room();
    room.password = "*";
    ServeRoom(room);
    OpenPanel(room);
    // The password holds an ampersand, an equals sign, a space and Hangul, the characters that
    // need escaping in a query.
    lobby->IF_roomPassword->SetText("p&w=1 비번");
    struct Case {
        int status;
        const char* message;
    };
    // Status 500 has no message of its own: the popup stays empty, yet the join still ends and can
    // be tried again.
    for (const Case c : {Case{401, "Lobby19"}, {404, "Lobby18"}, {406, "Lobby32"}, {500, ""}}) {
        server.OnUpgrade("/hub/free/room/*", [status = c.status](const devserver::Request&) { return status; });
        const auto before = RoomUpgrades().size();
        lobby->JoinRoom();
        EXPECT_FALSE(lobby->btn_joinRoom->interactable);
        ASSERT_TRUE(Pump([&] { return RoomUpgrades().size() > before && !lobby->isJoinroom; })) << c.status;
        PumpAnswers();
        EXPECT_EQ(PopupText(), c.message) << c.status;
        EXPECT_TRUE(PanelShown()) << c.status;
        Clear();
        // The button is switched off as soon as a join starts and is checked again after a further
        // second, not right after the answer.
        Advance(1);
        EXPECT_TRUE(lobby->btn_joinRoom->interactable) << c.status;
    }
    const auto up = RoomUpgrades().back();
    // The space is written as %20, not as a plus sign, and the password parameter comes last.
    EXPECT_EQ(up.target, std::string("/hub/free/room/r-1/ws?userId=1001&userNickname=") + kNickQuery +
                             "&lp=100&title=2&password=p%26w%3D1%20%EB%B9%84%EB%B2%88");
    EXPECT_EQ(up.Query("password"), "p&w=1 비번");
}

TEST_F(RoomEntryTest, AnAcceptedJoinLoadsTheRoomItStartedWithAndStopsThePoll) {
    auto open = Room();  // no password: no "&password=" at all
    auto talk = Room("r-2");
    talk.optionJustChat = true;
    ServeRoom(open);
    ServeRoom(talk);
    OpenPanel(open);
    lobby->JoinRoom();
    lobby->JoinRoom();  // a double tap makes one upgrade
    // Opening a panel also sets the current room ID, so this would redirect a join that read its
    // room again after connecting. The join must end in r-1 and its game scene, not in the
    // talk-only one.
    lobby->OpenEnterRoomPanel(talk);  // another panel while the socket connects
    ASSERT_TRUE(Pump([&] { return engine::SceneManager::IsLoaded(scenes::Multi_Ingame); }));
    engine.Tick(0);
    EXPECT_FALSE(engine::SceneManager::IsLoaded(scenes::Multi_TalkOnly));
    EXPECT_EQ(user->roomID, "r-1");
    const auto ups = RoomUpgrades();
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].target,
              std::string("/hub/free/room/r-1/ws?userId=1001&userNickname=") + kNickQuery + "&lp=100&title=2");
    EXPECT_FALSE(lobby->isJoinroom);
    EXPECT_FALSE(PanelShown());

    // The baseline is taken inside the room; seven seconds on both clocks must then add no list
    // request.
    const int polls = Gets("/hub/free/room");
    Advance(7);
    PumpAnswers();
    EXPECT_EQ(Gets("/hub/free/room"), polls) << "the room list poll stops in a room";

    // back in the lobby the poll runs again
    engine::SceneManager::UnloadSceneAsync(scenes::Multi_Ingame);
    engine.Tick(0);
    // Leaving the room scene also lets go of its socket, and after that the list requests start
    // again.
    EXPECT_FALSE(web->ingameWebSocket);
    ASSERT_TRUE(Pump([&] { return Gets("/hub/free/room") > polls; }));
}

TEST_F(RoomEntryTest, OnTheKoreanServerTheAddressHasNoTitle) {
    web->urlIndex = 1;
    auto room = Room();
    ServeRoom(room);
    OpenPanel(room);
    lobby->JoinRoom();
    ASSERT_TRUE(Pump([&] { return !RoomUpgrades().empty(); }));
    // With urlIndex 1 the address ends after the LP; in the other tests "&title=2" follows.
    EXPECT_EQ(RoomUpgrades()[0].target,
              std::string("/hub/free/room/r-1/ws?userId=1001&userNickname=") + kNickQuery + "&lp=100");
}

TEST_F(RoomEntryTest, AMissingSkinPartStopsTheJoin) {
    auto room = Room();
    ServeRoom(room);
    OpenPanel(room);
    // Takes away the type 4 part alone. The message calls it Part2, so the label's number is not
    // the type number.
    std::erase_if(user->userSkinData.result, [](const auto& part) { return part->Type == 4; });
    lobby->JoinRoom();
    // The refusal is there right after the call, with no pump, so the skin check comes before any
    // answer from the server.
    EXPECT_EQ(PopupText(), "[Part2 ]\nLobby22");
    EXPECT_FALSE(lobby->isJoinroom);
}

}  // namespace
