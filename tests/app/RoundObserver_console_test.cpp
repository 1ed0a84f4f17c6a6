// Rounds of a liar room of five played through the game executables against
// the development server executable, the games' clocks moving in step while
// the server's messages come in: a player entering while a round runs
// watches it and plays the next one; a spy room whose caught spy falls below
// the LP floor and leaves, the fool's word the liar is shown instead of his
// role, and the open book.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/MatchConsole.h"

namespace {

using nlohmann::json;
using testsupport::ConsoleGame;

class RoundObserverConsole : public testsupport::MatchConsoleTest {
protected:
    // Pauses long enough for every narration, turns that end as soon as their
    // player acts or the test skips them.
    std::vector<std::string> ServerArguments() const override {
        return {"--new-account", "lp=100,tickets=3,tutorial=1", "--seed", "1", "--phase-seconds",
                "explain=30,talk=30,vote=30,liar=30,pause-scale=0.5"};
    }

    static constexpr const char* kKeyword = "김치찌개";
    static std::string InRoom(const std::string& path) { return std::string(testsupport::kRoom) + path; }
    static std::string WordOrRole() { return std::string(testsupport::kUpperPanel) + "etcWordOrRole"; }
    static std::string LPChange() { return std::string(testsupport::kUpperPanel) + "GO_lpChange/txt_LPChange"; }

    // The players get ready, the host starts, and every game tells the round's start.
    void ReadyAndStart(const std::vector<ConsoleGame*>& games, ConsoleGame& host, const std::string& room) {
        // the server takes no ready before its room waits again
        ASSERT_TRUE(Together(games, [&] {
            for (const auto& r : ServerRooms())
                if (r.value("id", "") == room) return r.value("gameStatus", "") == "GAME_NONE";
            return false;
        }));
        for (auto* game : games) {
            ClosePopups(*game);
            ASSERT_TRUE(Together(games, [&] { return game->Interactable(testsupport::kReady); })) << game->name();
            game->Expect("click " + std::string(testsupport::kReady));
        }
        ASSERT_TRUE(Together(games, [&] { return host.Interactable(testsupport::kStart); })) << "no start";
        std::vector<int> before;
        for (auto* game : games) before.push_back(CountLines(*game, "IngameScene 19"));
        host.Expect("click " + std::string(testsupport::kStart));
        for (std::size_t i = 0; i < games.size(); ++i)
            ASSERT_TRUE(Together(games, [&] { return CountLines(*games[i], "IngameScene 19") == before[i] + 1; }))
                << games[i]->name();
    }
    // Every game's log comes to hold `count` lines containing `part`.
    void EveryLog(const std::vector<ConsoleGame*>& games, const std::string& part, int count = 1) {
        for (auto* game : games)
            EXPECT_TRUE(Together(games, [&] { return CountLines(*game, part) == count; }))
                << game->name() << ": " << CountLines(*game, part) << " lines with " << part;
    }
    // The explainer closes the box telling him it is his turn and explains.
    void Explain(const std::vector<ConsoleGame*>& games, ConsoleGame& game, const std::string& text) {
        ASSERT_TRUE(Together(games, [&] { return game.Message() == "IngameScene 28"; })) << game.name();
        ClosePopups(game);
        game.Expect("type " + std::string(testsupport::kChatInput) + " \"" + text + "\"");
        game.Expect("submit " + std::string(testsupport::kChatInput));
    }
    // The turns from the `first`-th on run out one after the other.
    void SkipTurns(ConsoleGame& game, const std::string& room, int first, int last) {
        for (int turn = first; turn <= last; ++turn) {
            ASSERT_TRUE(server_->WaitForLog("room " + room + ": SERVER_EXPLAIN", 20, turn)) << "turn " << turn;
            Skip(game, room);
        }
    }
    // The voter taps the seat's balloon, then the vote button.
    void VoteFor(const std::vector<ConsoleGame*>& games, ConsoleGame& voter, const std::string& nickname) {
        const int seat = SeatOf(voter, nickname);
        ASSERT_GE(seat, 0) << voter.name() << ": no seat of " << nickname;
        ASSERT_TRUE(Together(games, [&] { return voter.Active(InRoom("voteButton")); })) << voter.name();
        // the narrator's window lies over the seats until its line is over
        ASSERT_TRUE(Together(games, [&] { return !voter.Active(std::string(testsupport::kRoomPanel) + "portraitChatManager"); }));
        voter.Expect("click " + SeatPath(seat) + "/*P/explainBallon");
        voter.Expect("click " + PathOf(voter, "btn_vote", "Multi_Ingame"));
    }
    // The words the open book shows, in order.
    std::vector<std::string> OpenBookWords(ConsoleGame& game) {
        std::vector<std::string> words;
        const auto panel = game.Tree(InRoom("panel_OpenBook"));
        if (!testsupport::ActiveOf(&panel)) return words;
        std::function<void(const json&)> walk = [&](const json& node) {
            for (const auto& child : node.value("children", json::array())) {
                if (!child.value("active", false)) continue;
                const std::string name = child.value("name", "");
                if (name.size() > 4 && name.starts_with("word") && std::isdigit(static_cast<unsigned char>(name[4]))) {
                    std::function<std::string(const json&)> text = [&](const json& n) -> std::string {
                        if (n.contains("text") && n["text"].is_string() && !n["text"].get<std::string>().empty())
                            return n["text"].get<std::string>();
                        for (const auto& c : n.value("children", json::array()))
                            if (auto t = text(c); !t.empty()) return t;
                        return "";
                    };
                    words.push_back(text(child));
                } else {
                    walk(child);
                }
            }
        };
        walk(panel);
        return words;
    }
    int64_t LpOf(int64_t userId) { return DevAnswer(7005, "/dev/account", json{{"userid", userId}}).value("Lpoints", -1); }
};

TEST_F(RoundObserverConsole, APlayerEnteringMidRoundWatchesItAndPlaysTheNextOne) {
    auto a = Start("A"), b = Start("B"), c = Start("C"), d = Start("D"), e = Start("E");
    ASSERT_TRUE(a && b && c && d && e);
    const std::vector<ConsoleGame*> four{a.get(), b.get(), c.get(), d.get()};
    const std::vector<ConsoleGame*> five{a.get(), b.get(), c.get(), d.get(), e.get()};
    Meet(five, {"Alice", "Bobby", "Carol", "David", "Erin"});
    const std::string room = MakeRoom(*a, "Watch");
    ASSERT_FALSE(room.empty());
    for (auto* game : {b.get(), c.get(), d.get()}) EnterRoom(*game, "Watch");
    ASSERT_TRUE(server_->WaitForLog("room " + room + ": JOIN from 1004 to 4 members"));
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + room + "/next",
                  {{"liarId", 1002}, {"keyword", kKeyword}, {"order", {1001, 1002, 1003, 1004}}}),
              200);
    ReadyAndStart(four, *a, room);

    // Erin enters the running round: she watches, marked so on every screen,
    // told the subject but not the word, and nobody is told she came
    EnterRoom(*e, "Watch");
    EXPECT_TRUE(server_->WaitForLog("room " + room + ": GET_GAME_INFO from 1005 answered"));
    EXPECT_TRUE(Together(five, [&] { return e->Text(WordOrRole()) == "IngameScene 55"; })) << e->Text(WordOrRole());
    for (auto* game : five) {
        EXPECT_TRUE(Together(five, [&] { return SeatsOf(*game)[4].name == "Erin"; })) << game->name();
        EXPECT_TRUE(SeatsOf(*game)[4].observer) << game->name();
        EXPECT_FALSE(SeatsOf(*game)[0].observer) << game->name();
    }
    EXPECT_EQ(CountLines(*a, "IngameScene 44 Erin"), 0);
    EXPECT_FALSE(e->Active(testsupport::kReady)) << "no ready while the round runs";

    // she sees the explanations; her own line goes to no player
    Explain(five, *a, "빨간 국물");
    EveryLog(five, "[Alice] : 빨간 국물");
    SkipTurns(*a, room, 2, 4);
    ASSERT_TRUE(server_->WaitForLog("room " + room + ": PHASE_TALK", 20));
    ASSERT_TRUE(Together(five, [&] { return CountLines(*e, "IngameScene 30") == 1; }));
    e->Expect("type " + std::string(testsupport::kChatInput) + " psst");
    e->Expect("submit " + std::string(testsupport::kChatInput));
    ASSERT_TRUE(server_->WaitForLog("room " + room + ": CHAT from 1005 to 1 observers"));
    EXPECT_TRUE(Together(five, [&] { return CountLines(*e, "psst") == 1; }));
    Skip(*a, room);

    // the vote opens for the players only; nobody votes, so the liar's side wins
    ASSERT_TRUE(server_->WaitForLog("room " + room + ": PHASE_VOTE", 20));
    EXPECT_TRUE(Together(five, [&] { return CountLines(*e, "IngameScene 32") == 1; }));
    EXPECT_FALSE(e->Active(InRoom("voteButton")));
    EXPECT_TRUE(Together(five, [&] { return a->Active(InRoom("voteButton")); }));
    EXPECT_EQ(CountLines(*a, "IngameScene 32"), 0);
    Skip(*a, room);
    EveryLog(five, "IngameScene 92");
    for (auto* game : five) EXPECT_EQ(CountLines(*game, "[IngameScene 89]"), 0) << game->name();
    EXPECT_EQ(CountLines(*a, "psst"), 0);

    // after the round Erin is a player on every screen; the round gave her nothing
    for (auto* game : five)
        EXPECT_TRUE(Together(five, [&] { return !SeatsOf(*game)[4].observer && game->Active(testsupport::kReady); }))
            << game->name();
    EXPECT_TRUE(Together(five, [&] { return a->Text(LPChange()) == "-3" && b->Text(LPChange()) == "5"; }));
    EXPECT_EQ(e->Text(LPChange()), "0");
    EXPECT_EQ(LpOf(1005), 100);

    // the next round, five playing: Erin explains first
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + room + "/next",
                  {{"liarId", 1004}, {"keyword", kKeyword}, {"order", {1005, 1001, 1002, 1003, 1004}}}),
              200);
    ReadyAndStart(five, *a, room);
    EXPECT_TRUE(Together(five, [&] { return e->Text(WordOrRole()) == kKeyword; })) << e->Text(WordOrRole());
    EXPECT_TRUE(Together(five, [&] { return d->Text(WordOrRole()) == "IngameScene 84"; })) << d->Text(WordOrRole());
    for (auto* game : five) EXPECT_FALSE(SeatsOf(*game)[4].observer) << game->name();
    Explain(five, *e, "보글보글");
    EveryLog(five, "[Erin] : 보글보글");
    for (auto* game : five)
        EXPECT_TRUE(Together(five, [&] { return SeatsOf(*game)[4].explain == "1.보글보글"; }))
            << game->name() << ": " << SeatsOf(*game)[4].explain;
    SkipTurns(*a, room, 6, 9);
    ASSERT_TRUE(server_->WaitForLog("room " + room + ": PHASE_TALK", 20, 2));
    Skip(*a, room);

    // Erin votes with the others: the liar is caught, misses the word, and
    // the normal players, Erin among them, win
    for (auto* game : five) ClosePopups(*game);
    for (auto* game : {a.get(), b.get(), c.get(), e.get()}) VoteFor(five, *game, "David");
    VoteFor(five, *d, "Bobby");
    for (const char* voter : {"Alice", "Bobby", "Carol", "David", "Erin"})
        EveryLog(five, std::string("IngameScene 47 ") + voter);
    for (auto* game : five)
        EXPECT_TRUE(Together(five, [&] { return game->Text(InRoom("resultWindow/resultText")) == "David : 4\nBobby : 1\n"; }))
            << game->name() << ": " << game->Text(InRoom("resultWindow/resultText"));
    EveryLog(five, "IngameScene 35 David");
    ASSERT_TRUE(server_->WaitForLog("room " + room + ": PHASE_LIAR_SELECT", 30));
    Skip(*a, room);
    EveryLog(five, "IngameScene 91");
    // David lost the first round too
    EXPECT_TRUE(Together(five, [&] { return e->Text(LPChange()) == "3" && d->Text(LPChange()) == "-8"; }))
        << e->Text(LPChange()) << " " << d->Text(LPChange());
    EXPECT_EQ(LpOf(1005), 103);

    for (auto* game : five) game->Quit();
}

TEST_F(RoundObserverConsole, ASpyRoomLosesItsCaughtSpyBelowTheFloorThenPlaysAFoolsWordAndAnOpenBookRound) {
    auto a = Start("A"), b = Start("B"), c = Start("C"), d = Start("D"), e = Start("E");
    ASSERT_TRUE(a && b && c && d && e);
    const std::vector<ConsoleGame*> five{a.get(), b.get(), c.get(), d.get(), e.get()};
    Meet(five, {"Alice", "Bobby", "Carol", "David", "Erin"});
    const std::string room = MakeRoom(*a, "Spies", 2);
    ASSERT_FALSE(room.empty());
    for (auto* game : {b.get(), c.get(), d.get(), e.get()}) EnterRoom(*game, "Spies");
    ASSERT_TRUE(server_->WaitForLog("room " + room + ": JOIN from 1005 to 5 members"));
    // David has 21 LP when the round starts: losing it takes him under 20
    DevAnswer(7005, "/dev/account", json{{"userid", 1004}, {"Lpoints", 21}});
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + room + "/next",
                  {{"liarId", 1002}, {"spyId", 1004}, {"keyword", kKeyword}, {"order", {1001, 1002, 1003, 1004, 1005}}}),
              200);
    ReadyAndStart(five, *a, room);

    // the liar is told his role, the spy the word and his role, the others the word
    const std::vector<std::string> words{kKeyword, "IngameScene 84", kKeyword, std::string(kKeyword) + " (ShortMode 2)", kKeyword};
    for (std::size_t i = 0; i < five.size(); ++i)
        EXPECT_TRUE(Together(five, [&] { return five[i]->Text(WordOrRole()) == words[i]; }))
            << five[i]->name() << ": " << five[i]->Text(WordOrRole());
    SkipTurns(*a, room, 1, 5);
    ASSERT_TRUE(server_->WaitForLog("room " + room + ": PHASE_TALK", 20));
    Skip(*a, room);

    // three catch the spy, the liar goes free: the normal players win
    for (auto* game : five) ClosePopups(*game);
    for (auto* game : {a.get(), c.get(), e.get()}) VoteFor(five, *game, "David");
    for (auto* game : {b.get(), d.get()}) VoteFor(five, *game, "Bobby");
    for (auto* game : five)
        EXPECT_TRUE(Together(five, [&] { return game->Text(InRoom("resultWindow/resultText")) == "David : 3\nBobby : 2\n"; }))
            << game->name() << ": " << game->Text(InRoom("resultWindow/resultText"));
    // (David's own log goes with his room, below)
    const std::vector<ConsoleGame*> four{a.get(), b.get(), c.get(), e.get()};
    EveryLog(four, "IngameScene 84 & ShortMode 2 IngameScene 91");
    for (auto* game : four) EXPECT_EQ(CountLines(*game, "[ShortMode 2] : David"), 1) << game->name();
    EXPECT_EQ(server_->CountLog("room " + room + ": PHASE_LIAR_SELECT"), 0);

    // the reload takes David, now at 18 LP, out of the room into the lobby
    EXPECT_TRUE(Together(five, [&] { return !InScene(*d, "Multi_Ingame"); }));
    EXPECT_TRUE(InScene(*d, "Multi_Lobby"));
    EXPECT_EQ(d->Message(), "MultiLobbyScene 17");
    EXPECT_EQ(LpOf(1004), 18);
    EveryLog(four, "David IngameScene 14");
    EXPECT_TRUE(Together(four, [&] { return a->Text(LPChange()) == "3" && b->Text(LPChange()) == "-5"; }))
        << a->Text(LPChange()) << " " << b->Text(LPChange());

    // the host turns the room to the fool's word; the liar is shown another word of the subject
    for (auto* game : four) ClosePopups(*game);
    OpenOptions(*a);
    const std::string options = "Multi_Ingame_RoomOption/panel/Options/";
    EXPECT_EQ(a->Text(options + "Mode/modeBG/txt_mode"), "Mode 2");
    a->Expect("click " + options + "Mode/btn_ModeNext");
    EXPECT_EQ(a->Text(options + "Mode/modeBG/txt_mode"), "Mode 3");
    a->Expect("click Multi_Ingame_RoomOption/panel/Buttons/btn_OK");
    EveryLog(four, "IngameScene 42 Mode 3");
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + room + "/next",
                  {{"liarId", 1003}, {"keyword", kKeyword}, {"foolWord", "된장찌개"}, {"order", {1001, 1002, 1003, 1005}}}),
              200);
    ReadyAndStart(four, *a, room);
    for (auto* game : four) {
        const std::string word = game == c.get() ? "된장찌개" : kKeyword;
        EXPECT_TRUE(Together(four, [&] { return game->Text(WordOrRole()) == word; }))
            << game->name() << ": " << game->Text(WordOrRole());
    }
    // nobody votes: the fooled liar's side wins, and the result names his word
    SkipTurns(*a, room, 6, 9);
    ASSERT_TRUE(server_->WaitForLog("room " + room + ": PHASE_TALK", 20, 2));
    Skip(*a, room);
    ASSERT_TRUE(server_->WaitForLog("room " + room + ": PHASE_VOTE", 20, 2));
    Skip(*a, room);
    EveryLog(four, "IngameScene 92");
    for (auto* game : four) {
        EXPECT_EQ(CountLines(*game, "[ShortMode 3] : Carol"), 1) << game->name();
        EXPECT_EQ(CountLines(*game, "[IngameScene 90] : 된장찌개"), 1) << game->name();
    }

    // the room turns to the open book: every player has the candidates from
    // the round's start; the liar leaving then cancels the round
    for (auto* game : four) ClosePopups(*game);
    OpenOptions(*a);
    a->Expect("click " + options + "Mode/btn_ModeNext");
    EXPECT_EQ(a->Text(options + "Mode/modeBG/txt_mode"), "Mode 4");
    a->Expect("click Multi_Ingame_RoomOption/panel/Buttons/btn_OK");
    EveryLog(four, "IngameScene 42 Mode 4");
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + room + "/next",
                  {{"liarId", 1005}, {"keyword", kKeyword}, {"order", {1001, 1002, 1003, 1005}}}),
              200);
    ReadyAndStart(four, *a, room);
    for (auto* game : four) {
        EXPECT_TRUE(Together(four, [&] {
            const auto words = OpenBookWords(*game);
            return words.size() == 20 && std::count(words.begin(), words.end(), kKeyword) == 1;
        })) << game->name() << ": " << OpenBookWords(*game).size() << " words";
        EXPECT_TRUE(game->Active(InRoom("btn_OpenBook"))) << game->name();
    }
    ClosePopups(*e);
    e->Expect("click " + InRoom("btn_LeaveRoom"));
    const std::vector<ConsoleGame*> three{a.get(), b.get(), c.get()};
    for (auto* game : three) {
        EXPECT_TRUE(Together(three, [&] { return game->Message() == "IngameScene 16"; })) << game->name() << ": " << game->Message();
        EXPECT_EQ(CountLines(*game, "[IngameScene 84] : Erin"), 1) << game->name();
        EXPECT_EQ(CountLines(*game, "IngameScene 91") + CountLines(*game, "IngameScene 92"), 2) << game->name();
        EXPECT_TRUE(Together(three, [&] { return game->Active(testsupport::kReady); })) << game->name();
        EXPECT_EQ(game->Text(testsupport::kReadyText), "IngameScene 2") << game->name();
    }

    for (auto* game : five) game->Quit();
}

}  // namespace
