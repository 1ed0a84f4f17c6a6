// The waiting room of a liar match played through the game executables
// against the development server executable: four players in one room see
// the same seats, marks and lines; ready and start follow the room's rules;
// chat, the host's hand-over and his idle countdown, the no-game line of a
// private room, a knock and a channel line from the lobby.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/MatchConsole.h"

namespace {

using nlohmann::json;
using testsupport::ConsoleGame;
using testsupport::kStart;

class WaitingRoomConsole : public testsupport::MatchConsoleTest {
protected:
    // Moves the game's clock in parts, each well within a console answer's time.
    void Wait(ConsoleGame& game, int seconds) {
        for (; seconds > 0; seconds -= 20) game.Expect("advance " + std::to_string(std::min(seconds, 20)));
    }
};

TEST_F(WaitingRoomConsole, FourPlayersShareSeatsMarksAndLinesReadyUpChatAndHandTheRoomOn) {
    auto a = Start("A");
    auto b = Start("B");
    auto c = Start("C");
    auto d = Start("D");
    ASSERT_TRUE(a && b && c && d);
    const std::vector<std::string> names{"Alice", "Bobby", "Carol", "David"};
    Meet({a.get(), b.get(), c.get(), d.get()}, names);
    std::vector<ConsoleGame*> all{a.get(), b.get(), c.get(), d.get()};

    const std::string room = MakeRoom(*a, "RoomA");
    ASSERT_FALSE(room.empty());
    EnterRoom(*b, "RoomA");

    // two members both ready: the host still cannot start
    for (auto* game : {b.get(), a.get()}) game->Expect("click " + std::string(testsupport::kReady));
    ASSERT_TRUE(Eventually(*a, [&] { return SeatsOf(*a)[1].ready && SeatsOf(*a)[0].ready; }));
    EXPECT_FALSE(a->Interactable(kStart));

    EnterRoom(*c, "RoomA");
    EnterRoom(*d, "RoomA");
    // every client: the same seats in join order, the host mark on Alice's
    for (auto* game : all) {
        ASSERT_TRUE(Eventually(*game, [&] { return SeatsOf(*game)[3].name == "David"; })) << game->name();
        auto seats = SeatsOf(*game);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(seats[i].name, i < 4 ? names[i] : "") << game->name() << " seat " << i;
            EXPECT_EQ(seats[i].host, i == 0) << game->name() << " seat " << i;
        }
    }
    // each one's log greets those who came after it, and nobody before
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = 1; j < names.size(); ++j) {
            const bool greeted = WaitForLine(*all[i], "IngameScene 44 " + names[j], j > i ? 10 : 0);
            EXPECT_EQ(greeted, j > i) << all[i]->name() << " and " << names[j];
        }
    }
    EXPECT_FALSE(a->Interactable(kStart));

    // Carol and David get ready; only the last press lets Alice start
    c->Expect("click " + std::string(testsupport::kReady));
    ASSERT_TRUE(Eventually(*a, [&] { return SeatsOf(*a)[2].ready; }));
    EXPECT_FALSE(a->Interactable(kStart));
    d->Expect("click " + std::string(testsupport::kReady));
    for (auto* game : all)
        EXPECT_TRUE(Eventually(*game, [&] {
            auto seats = SeatsOf(*game);
            return seats[0].ready && seats[1].ready && seats[2].ready && seats[3].ready;
        })) << game->name();
    EXPECT_TRUE(Eventually(*a, [&] { return a->Interactable(kStart); }));
    EXPECT_EQ(b->Text(testsupport::kReadyText), "IngameScene 3");
    EXPECT_FALSE(b->Active(kStart));
    // once everyone is ready nobody takes it back, and nothing goes out
    b->Expect("click " + std::string(testsupport::kReady));
    ExpectMessage(*b, "IngameScene 83");
    EXPECT_EQ(server_->CountLog("room " + room + ": UNREADY"), 0);

    // spy mode wants five: the host is told and nothing starts
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + room, {{"gameMode", 2}}), 200);
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + room + "/push", {{"code", "UPDATE_ROOM"}, {"senderId", 0}}), 200);
    for (auto* game : all) EXPECT_TRUE(WaitForLine(*game, "IngameScene 42 Mode 2")) << game->name();
    a->Expect("click " + std::string(kStart));
    ExpectMessage(*a, "IngameScene 18");
    EXPECT_EQ(server_->CountLog("room " + room + ": GAME_START"), 0);
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + room, {{"gameMode", 1}}), 200);
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + room + "/push", {{"code", "UPDATE_ROOM"}, {"senderId", 0}}), 200);
    for (auto* game : all) EXPECT_TRUE(WaitForLine(*game, "IngameScene 42 Mode 1")) << game->name();

    // a chat line: the same line in every log, the balloon on Bobby's seat for 3 s
    b->Expect("type " + std::string(testsupport::kChatInput) + " hi");
    b->Expect("submit " + std::string(testsupport::kChatInput));
    for (auto* game : all) {
        ASSERT_TRUE(WaitForLine(*game, "hi")) << game->name();
        for (const auto& line : ChatLinesOf(*game))
            if (line.text == "hi") {
                EXPECT_TRUE(line.sender.starts_with("0.Bobby")) << game->name() << ": " << line.sender;
            }
        EXPECT_EQ(SeatsOf(*game)[1].balloon, "hi") << game->name();
    }
    b->Expect("advance 3.1");
    EXPECT_EQ(SeatsOf(*b)[1].balloon, "");

    // Alice leaves: Bobby hosts, and only he sees the start button
    a->Expect("click Multi_Ingame/btn_LeaveRoom");
    ASSERT_TRUE(Eventually(*a, [&] { return !InScene(*a, "Multi_Ingame"); }));
    ExpectMessage(*a, "MultiLobbyScene 29\n\n0");
    EXPECT_TRUE(server_->WaitForLog("room " + room + ": LEAVE_MASTER, 1002 hosts"));
    for (auto* game : {b.get(), c.get(), d.get()}) {
        EXPECT_TRUE(WaitForLine(*game, "Alice IngameScene 14")) << game->name();
        ASSERT_TRUE(Eventually(*game, [&] { return SeatsOf(*game)[1].host; })) << game->name();
        auto seats = SeatsOf(*game);
        EXPECT_EQ(seats[0].name, "") << game->name();
        EXPECT_FALSE(seats[0].host) << game->name();
        EXPECT_EQ(game->Active(kStart), game == b.get()) << game->name();
    }

    // a knock from outside, and a channel line from the lobby, reach every member
    const auto eve = SignInOutsider(4'321'000'000'000'900, "Evelyn");
    ASSERT_EQ(Dev(7005, "/dev/grant", {{"userid", eve.id}, {"itemid", 19}, {"days", 1}}), 200);
    auto knock = testsupport::FromOutside(
        net::Get(server_->BaseUrl() + ":8080/hub/free/room/" + room + "/knock", eve.Bearer()));
    EXPECT_EQ(knock.status, 200) << knock.body;
    for (auto* game : {b.get(), c.get(), d.get()}) EXPECT_TRUE(WaitForLine(*game, "IngameScene 51 Evelyn")) << game->name();
    SendOnLobbySocket(eve, {ChannelFrame("over here", eve.id, "Evelyn")});
    for (auto* game : {b.get(), c.get(), d.get()}) {
        EXPECT_TRUE(Eventually(*game, [&] { return game->Active(testsupport::kChannelPanel); })) << game->name();
        EXPECT_EQ(game->Text(std::string(testsupport::kChannelReceiver) + "/txt_ChannelChat"), "over here");
        EXPECT_EQ(game->Text(std::string(testsupport::kChannelReceiver) + "/txt_ChannelChatNick"), "Evelyn");
    }
    c->Expect("advance 9.9");
    EXPECT_TRUE(c->Active(testsupport::kChannelPanel));
    c->Expect("advance 0.2");
    EXPECT_FALSE(c->Active(testsupport::kChannelPanel));

    for (auto* game : all) game->Quit();
}

// The two waiting-room countdowns on the virtual clock.
TEST_F(WaitingRoomConsole, AnIdleHostOfAPublicRoomIsCountedOutAndALockedRoomShowsItsNoGameLine) {
    auto a = Start("A");
    auto b = Start("B");
    ASSERT_TRUE(a && b);
    Meet({a.get(), b.get()}, {"Alice", "Bobby"});
    const std::string room = MakeRoom(*a, "Quiet");
    ASSERT_FALSE(room.empty());
    EnterRoom(*b, "Quiet");
    ASSERT_TRUE(Eventually(*a, [&] { return SeatsOf(*a)[1].name == "Bobby"; }));

    // Alice waits as host in a public room: the countdown's lines, then she is out
    Wait(*a, 200);
    EXPECT_TRUE(WaitForLine(*a, "IngameScene 43 100"));
    EXPECT_FALSE(WaitForLine(*a, "IngameScene 43 60", 0));
    Wait(*a, 40);
    EXPECT_TRUE(WaitForLine(*a, "IngameScene 43 60"));
    Wait(*a, 50);
    EXPECT_TRUE(WaitForLine(*a, "IngameScene 43 10"));
    EXPECT_TRUE(InScene(*a, "Multi_Ingame"));
    Wait(*a, 10);
    ASSERT_TRUE(Eventually(*a, [&] { return !InScene(*a, "Multi_Ingame"); }));
    EXPECT_TRUE(server_->WaitForLog("room " + room + ": DISCONNECT from 1001"));
    EXPECT_TRUE(server_->WaitForLog("room " + room + ": LEAVE_MASTER, 1002 hosts"));
    EXPECT_TRUE(Eventually(*b, [&] { return SeatsOf(*b)[1].host && b->Active(kStart); }));

    // locked, the room shows its no-game line after 120 s without a round
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + room, {{"password", "1234"}}), 200);
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + room + "/push", {{"code", "UPDATE_ROOM"}, {"senderId", 0}}), 200);
    ASSERT_TRUE(Eventually(*b, [&] { return !b->Active(std::string(testsupport::kRoom) + "topButtons/btn_report"); }));
    Wait(*b, 119);
    EXPECT_FALSE(WaitForLine(*b, "IngameScene 87", 0));
    Wait(*b, 2);
    EXPECT_TRUE(WaitForLine(*b, "IngameScene 87"));
    EXPECT_TRUE(InScene(*b, "Multi_Ingame"));

    for (auto* game : {a.get(), b.get()}) game->Quit();
}

}  // namespace
