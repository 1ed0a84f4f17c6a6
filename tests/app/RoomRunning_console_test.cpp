// Running a liar room through the game executables against the development
// server executable: the host's option scene renames the room and switches
// its mode for every member and the lobby, a member only reads it (the
// password as a star) and sends nothing; a kick vote that fails, the host's
// pause before the next one, and one that passes: the member is out, the
// others are told, and the room refuses him from then on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/MatchConsole.h"

namespace {

using nlohmann::json;
using testsupport::ConsoleGame;

constexpr const char* kOptionScene = "Multi_Ingame_RoomOption";
constexpr const char* kOptions = "Multi_Ingame_RoomOption/panel/Options/";
constexpr const char* kOptionOK = "Multi_Ingame_RoomOption/panel/Buttons/btn_OK";
constexpr const char* kOptionClose = "Multi_Ingame_RoomOption/panel/Buttons/btn_CloseScene";
constexpr const char* kNoHostCover = "Multi_Ingame_RoomOption/panel/blocker_NoHost";
constexpr const char* kKickButton = "Multi_Ingame_RoomOption/panel/Options/Kick/kickBtn";
constexpr const char* kKickPanel = "Multi_Ingame_RoomOption/panel_Kick";
constexpr const char* kKickChoices = "Multi_Ingame_RoomOption/panel_Kick/kickButtons";
constexpr const char* kKickQuestion = "Multi_UserKick/kickVotePanel/kickVoteNoticePanel";
constexpr const char* kWaitingButtons = "Multi_Ingame/ingamePanel/ButtonsDummy/buttonGroupParent";
constexpr const char* kRoundButtons = "Multi_Ingame/ingamePanel/ButtonsDummy/roundButtons/";
constexpr const char* kTalkButtons = "Multi_Ingame/ingamePanel/ButtonsDummy/talkButtons/";

class RoomRunningConsole : public testsupport::MatchConsoleTest {
protected:
    // Alice makes the room, Bobby, Carol and David enter it from the lobby;
    // with `lobbyToo` Emily signs up after them and stays in the lobby.
    void FillRoom(const std::string& title, bool lobbyToo) {
        std::vector<std::string> names{"Alice", "Bobby", "Carol", "David"};
        if (lobbyToo) names.push_back("Emily");
        std::vector<ConsoleGame*> games;
        for (const auto& name : names) {
            games_.push_back(Start(name.substr(0, 1)));
            ASSERT_TRUE(games_.back());
            games.push_back(games_.back().get());
        }
        Meet(games, names);
        room = MakeRoom(*games[0], title);
        ASSERT_FALSE(room.empty());
        for (int i = 1; i < 4; ++i) EnterRoom(*games[i], title);
        ASSERT_TRUE(Eventually(*games[0], [&] { return SeatsOf(*games[0])[3].name == "David"; }));
    }
    // Taps OK or close; the scene goes, and the option button is back 3 s later.
    void LeaveOptions(ConsoleGame& game, const char* button) {
        game.Expect("click " + std::string(button));
        ASSERT_TRUE(Eventually(game, [&] { return !InScene(game, kOptionScene); })) << game.name();
        game.Expect("advance 3");
    }
    // The labels of the kick panel's shown buttons, with their paths.
    std::vector<std::pair<std::string, std::string>> KickChoices(ConsoleGame& game) {
        std::vector<std::pair<std::string, std::string>> out;
        auto list = game.Tree(kKickChoices);
        if (!list.is_object()) return out;
        for (const auto& button : list["children"])
            if (button.value("active", false))
                out.emplace_back(testsupport::TextOf(testsupport::Descendant(button, "Text")),
                                 std::string(kKickChoices) + "/" + button.value("name", ""));
        return out;
    }
    std::vector<std::string> KickNames(ConsoleGame& game) {
        std::vector<std::string> names;
        for (const auto& [name, path] : KickChoices(game)) names.push_back(name);
        return names;
    }
    // The host opens the kick panel and starts a vote against that member.
    void StartKick(ConsoleGame& host, const std::string& target) {
        ASSERT_NO_FATAL_FAILURE(OpenOptions(host));
        ASSERT_TRUE(host.Interactable(kKickButton));
        host.Expect("click " + std::string(kKickButton));
        host.Expect("wait active " + std::string(kKickPanel) + " 20");
        for (const auto& [name, path] : KickChoices(host))
            if (name == target) {
                host.Expect("click " + path);
                ASSERT_TRUE(Eventually(host, [&] { return !InScene(host, kOptionScene); }));
                return;
            }
        FAIL() << "no kick choice " << target;
    }
    // Each player answers the question about `target` as given.
    void Vote(const std::vector<std::pair<ConsoleGame*, bool>>& votes, const std::string& target) {
        for (const auto& [game, agree] : votes) {
            game->Expect("wait scene Multi_UserKick 20");
            game->Expect("wait text " + std::string(kKickQuestion) + " \"IngameScene 68 " + target + "\" 20");
            game->Expect("click Multi_UserKick/kickVotePanel/" + std::string(agree ? "btn_Agree" : "btn_Deny"));
        }
    }
    // The waiting room as a player sees it between rounds: ready and start
    // back, nothing of a round's talk.
    void ExpectWaitingRoom(ConsoleGame& game) {
        EXPECT_TRUE(Eventually(game, [&] { return game.Active(kWaitingButtons); })) << game.name();
        EXPECT_FALSE(InScene(game, "Multi_UserKick")) << game.name();
        EXPECT_FALSE(game.Active(std::string(kRoundButtons) + "btn_hint")) << game.name();
        EXPECT_FALSE(game.Active(std::string(kRoundButtons) + "btn_lateExplain")) << game.name();
        for (const char* time : {"btn_timeMinus", "btn_timePlus"})
            EXPECT_FALSE(game.Interactable(std::string(kTalkButtons) + time)) << game.name() << " " << time;
    }
    json ServerRoom(const std::string& id) {
        for (const auto& r : ServerRooms())
            if (r.value("id", "") == id) return r;
        return json();
    }

    void TearDown() override {
        games_.clear();  // the games go before their server
        MatchConsoleTest::TearDown();
    }

    std::vector<std::unique_ptr<ConsoleGame>> games_;
    std::string room;  // its id
};

TEST_F(RoomRunningConsole, TheHostRenamesTheRoomAndSwitchesItsModeForEveryoneAndAMemberOnlyReadsTheOptions) {
    ASSERT_NO_FATAL_FAILURE(FillRoom("RoomA", true));
    auto *a = games_[0].get(), *b = games_[1].get(), *e = games_[4].get();
    const std::vector<ConsoleGame*> members{a, b, games_[2].get(), games_[3].get()};

    // the host's scene shows his room, uncovered; spy mode, 25 s, at least 50 LP, a new name
    ASSERT_NO_FATAL_FAILURE(OpenOptions(*a));
    EXPECT_FALSE(a->Active(kNoHostCover));
    EXPECT_EQ(a->Text(std::string(kOptions) + "RoomName/if_roomName"), "RoomA");
    EXPECT_EQ(a->Text(std::string(kOptions) + "Mode/modeBG/txt_mode"), "Mode 1");
    a->Expect("click " + std::string(kOptions) + "Mode/btn_ModeNext");
    EXPECT_EQ(a->Text(std::string(kOptions) + "Mode/modeBG/txt_mode"), "Mode 2");
    a->Expect("click " + std::string(kOptions) + "TalkTime/btn_TalkTimeUp");
    EXPECT_EQ(a->Text(std::string(kOptions) + "TalkTime/txt_talkTime"), "25");
    a->Expect("type " + std::string(kOptions) + "LP/if_minLP 50");
    a->Expect("type " + std::string(kOptions) + "RoomName/if_roomName Renamed");
    ASSERT_NO_FATAL_FAILURE(LeaveOptions(*a, kOptionOK));
    EXPECT_TRUE(server_->WaitForLog("room " + room + ": UPDATE_ROOM from 1001 applied"));
    for (auto* game : members) EXPECT_TRUE(WaitForLine(*game, "IngameScene 42 Mode 2")) << game->name();
    const json changed = ServerRoom(room);
    EXPECT_EQ(changed.value("name", ""), "Renamed");
    EXPECT_EQ(changed.value("gameMode", 0), 2);
    EXPECT_EQ(changed.value("talkSec", 0), 25);
    EXPECT_EQ(changed.value("optionMinLP", 0), 50);
    // Emily in the lobby finds it under its new name
    ASSERT_TRUE(PollUntil(*e, "Renamed"));
    EXPECT_FALSE(ShownRoom(*e, "RoomA").has_value());

    // a password: the host's own scene shows it, a member's a star
    ASSERT_NO_FATAL_FAILURE(OpenOptions(*a));
    a->Expect("toggle " + std::string(kOptions) + "Password/tg_roomPW on");
    a->Expect("type " + std::string(kOptions) + "Password/if_roomPW 4321");
    ASSERT_NO_FATAL_FAILURE(LeaveOptions(*a, kOptionOK));
    EXPECT_TRUE(server_->WaitForLog("room " + room + ": UPDATE_ROOM from 1001 applied", 10, 2));
    EXPECT_EQ(ServerRoom(room).value("password", ""), "4321");
    ASSERT_NO_FATAL_FAILURE(OpenOptions(*a));
    EXPECT_EQ(a->Text(std::string(kOptions) + "Password/if_roomPW"), "4321");
    ASSERT_NO_FATAL_FAILURE(LeaveOptions(*a, kOptionClose));

    ASSERT_NO_FATAL_FAILURE(OpenOptions(*b));
    EXPECT_TRUE(b->Active(kNoHostCover));
    EXPECT_EQ(b->Text(std::string(kOptions) + "RoomName/if_roomName"), "Renamed");
    EXPECT_EQ(b->Text(std::string(kOptions) + "Mode/modeBG/txt_mode"), "Mode 2");
    EXPECT_EQ(b->Text(std::string(kOptions) + "Password/if_roomPW"), "*");
    EXPECT_TRUE(b->Tree(std::string(kOptions) + "Password/tg_roomPW").value("isOn", false));
    auto covered = b->Ask("click " + std::string(kOptions) + "Mode/btn_ModeNext");
    EXPECT_TRUE(covered.value("covered", false)) << covered.dump();
    // his OK only closes the scene: a chat line after it reaches the server, no update before it
    ASSERT_NO_FATAL_FAILURE(LeaveOptions(*b, kOptionOK));
    b->Expect("type " + std::string(testsupport::kChatInput) + " after");
    b->Expect("submit " + std::string(testsupport::kChatInput));
    EXPECT_TRUE(server_->WaitForLog("room " + room + ": CHAT from 1002"));
    EXPECT_EQ(server_->CountLog("UPDATE_ROOM from 1002"), 0);
    EXPECT_EQ(ServerRoom(room).value("password", ""), "4321");

    for (auto& game : games_) game->Quit();
}

TEST_F(RoomRunningConsole, AKickVoteThatFailsKeepsTheMemberAndOneThatPassesPutsHimOutForGood) {
    ASSERT_NO_FATAL_FAILURE(FillRoom("RoomK", false));
    auto *a = games_[0].get(), *b = games_[1].get(), *c = games_[2].get(), *d = games_[3].get();
    const std::vector<ConsoleGame*> all{a, b, c, d};

    // the host's kick panel: the others, never himself; a member's kick button lies under the cover
    ASSERT_NO_FATAL_FAILURE(OpenOptions(*b));
    EXPECT_TRUE(b->Ask("click " + std::string(kKickButton)).value("covered", false));
    EXPECT_FALSE(b->Active(kKickPanel));
    ASSERT_NO_FATAL_FAILURE(LeaveOptions(*b, kOptionClose));
    ASSERT_NO_FATAL_FAILURE(OpenOptions(*a));
    a->Expect("click " + std::string(kKickButton));
    a->Expect("wait active " + std::string(kKickPanel) + " 20");
    EXPECT_EQ(KickNames(*a), (std::vector<std::string>{"Bobby", "Carol", "David"}));
    ASSERT_NO_FATAL_FAILURE(LeaveOptions(*a, kOptionClose));

    // only the host agrees: every client asked, everyone told the count, Carol stays
    ASSERT_NO_FATAL_FAILURE(StartKick(*a, "Carol"));
    EXPECT_TRUE(server_->WaitForLog("room " + room + ": FORCE_OUT from 1001 vote on 1003 started"));
    Vote({{a, true}, {b, false}, {c, false}, {d, false}}, "Carol");
    EXPECT_TRUE(server_->WaitForLog("room " + room + ": kick vote on 1003 1/3/4, not kicked"));
    for (auto* game : all) {
        EXPECT_TRUE(WaitForLine(*game, "IngameScene 48 1 3 0")) << game->name();
        ExpectWaitingRoom(*game);
        EXPECT_EQ(SeatsOf(*game)[2].name, "Carol") << game->name();
    }

    // the host's next kick waits 120 s from the last one
    a->Expect("advance 3");
    ASSERT_NO_FATAL_FAILURE(OpenOptions(*a));
    EXPECT_FALSE(a->Interactable(kKickButton));
    ASSERT_NO_FATAL_FAILURE(LeaveOptions(*a, kOptionClose));
    for (int i = 0; i < 6; ++i) a->Expect("advance 20");

    // three of four agree: Carol is out, the others are told and see her seat empty
    ASSERT_NO_FATAL_FAILURE(StartKick(*a, "Carol"));
    Vote({{a, true}, {b, true}, {c, false}, {d, true}}, "Carol");
    EXPECT_TRUE(server_->WaitForLog("room " + room + ": kick vote on 1003 3/1/4, kicked"));
    ASSERT_TRUE(Eventually(*c, [&] { return !InScene(*c, "Multi_Ingame"); }));
    for (auto* game : {a, b, d}) {
        ExpectMessage(*game, "IngameScene 49");
        EXPECT_TRUE(WaitForLine(*game, "IngameScene 50!")) << game->name();
        EXPECT_TRUE(Eventually(*game, [&] { return SeatOf(*game, "Carol") < 0; })) << game->name();
        ExpectWaitingRoom(*game);
    }
    const json banned = ServerRoom(room)["bannedUserId"];
    EXPECT_NE(std::find(banned.begin(), banned.end(), json(1003)), banned.end()) << banned.dump();

    // back in the lobby, the room's entry panel refuses her
    ExpectMessage(*c, "MultiLobbyScene 29\n\n0");
    ASSERT_TRUE(PollUntil(*c, "RoomK"));
    c->Expect("click " + ShownRoom(*c, "RoomK")->path);
    ExpectMessage(*c, "MultiLobbyScene 24");
    EXPECT_FALSE(c->Active(std::string(testsupport::kEntry) + "buttons/btn_joinRoom"));

    for (auto& game : games_) game->Quit();
}

}  // namespace
