// The in-match items played through the game executables against the
// development server executable: four players, each with a data folder of
// his own and items granted before the lobby loads them, in one round whose
// phases the server holds long enough for a loaded machine and the test ends
// early through its skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "net/WebSocket.h"
#include "support/MatchConsole.h"

namespace {

using nlohmann::json;
using testsupport::ConsoleGame;

class RoomItemsConsole : public testsupport::MatchConsoleTest {
protected:
    std::vector<std::string> ServerArguments() const override {
        // tokenless: the test's own requests stand for a player who bypasses his game
        return {"--new-account", "lp=100,tickets=3,tutorial=1", "--seed", "1", "--allow-tokenless",
                "--phase-seconds", "explain=30,talk=60,vote=30,liar=30,pause-scale=0.5"};
    }
    // The owned count of one item as the server keeps it.
    int OwnedOnServer(int64_t userId, int itemId) {
        auto list = DevAnswer(7005, "/dev/grant", {{"userid", userId}, {"itemid", itemId}, {"qty", 0}});
        for (const auto& item : list.is_array() ? list : json::array())
            if (item.value("ItemId", 0) == itemId) return item.value("Qty", 0);
        return 0;
    }
    json RoundOnServer(const std::string& roomId) {
        for (const auto& room : ServerRooms())
            if (room.value("id", "") == roomId) return room["round"];
        return json();
    }
    bool Until(const std::function<bool()>& holds) { return Together(games_, holds); }
    // Taps it once the boxes the round put up meanwhile are closed.
    void Tap(ConsoleGame& game, const std::string& path) {
        ClosePopups(game);
        game.Expect("click " + path);
    }
    // The outsider enters the room on a socket of his own, sends each frame
    // as it stands and stays until the server has noted them all.
    void SendInRoom(const Outsider& who, const std::string& roomId, const std::vector<std::string>& frames,
                    const std::string& noted) {
        engine::Engine engine{{.virtualClock = true}};
        net::WebSocket socket;
        bool joined = false;
        socket.OnMessage = [&](const std::string& text) { joined = joined || text.find("\"JOIN\"") != std::string::npos; };
        socket.Connect(server_->SocketBaseUrl() + ":8080/hub/free/room/" + roomId + "/ws?userId=" + std::to_string(who.id),
                       who.Bearer());
        ASSERT_TRUE(engine.RunUntil([&] { return joined; }, 10));
        const int before = server_->CountLog(noted);
        for (const auto& frame : frames) ASSERT_TRUE(socket.Send(frame));
        EXPECT_TRUE(engine.RunUntil([&] { return server_->CountLog(noted) >= before + static_cast<int>(frames.size()); }, 10))
            << noted;
        socket.Close();
        engine.RunUntil([&] { return socket.State() == net::SocketState::Closed; }, 5);
    }
    void EveryLogHolds(const std::string& part, int count = 1) {
        for (auto* g : games_)
            EXPECT_TRUE(Until([&] { return CountLines(*g, part) >= count; })) << g->name() << ": " << part;
    }

    std::vector<ConsoleGame*> games_;
};

// Carol buys a second talk-time change that everyone is told of and David,
// without the item, cannot; the caught liar Bobby erases a quarter of the
// wrong words; Alice gets part of her loss back once, and David's open
// question goes when the next round starts.
TEST_F(RoomItemsConsole, TheTimeChangeTheEraserAndTheLPRecoveryWorkForEveryoneOnce) {
    auto a = Start("A"), b = Start("B"), c = Start("C"), d = Start("D");
    ASSERT_TRUE(a && b && c && d);
    games_ = {a.get(), b.get(), c.get(), d.get()};
    const std::vector<std::string> nicks{"Alice", "Bobby", "Carol", "David"};
    // the lobby reads the items when it starts
    const std::map<int64_t, int> items{{1001, 30}, {1002, 32}, {1003, 31}, {1004, 30}};
    Meet(games_, nicks, [&](ConsoleGame&, int64_t id) {
        ASSERT_EQ(Dev(7005, "/dev/grant", {{"userid", id}, {"itemid", items.at(id)}, {"qty", 1}}), 200);
    });

    const std::string id = MakeRoom(*a, "Items");
    ASSERT_FALSE(id.empty());
    for (auto* g : {b.get(), c.get(), d.get()}) EnterRoom(*g, "Items");
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": JOIN from 1004 to 4 members"));
    const std::string keyword = "김치찌개";
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + id + "/next",
                  {{"liarId", 1002}, {"keyword", keyword}, {"order", {1001, 1002, 1003, 1004}}}),
              200);
    for (auto* g : games_) {
        ASSERT_TRUE(Until([&] { return g->Interactable(Ingame(*g, "btn_Ready")); })) << g->name();
        g->Expect("click " + Ingame(*g, "btn_Ready"));
    }
    ASSERT_TRUE(Until([&] { return a->Interactable(Ingame(*a, "btn_Start")); }));
    a->Expect("click " + Ingame(*a, "btn_Start"));
    for (auto* g : games_) {
        const std::string help = PathOf(*g, "btn_helpPopupOK", "popupManager");
        EXPECT_TRUE(Until([&] { return g->Active(help); })) << g->name();
        g->Expect("click " + help);
    }
    // nobody explains: each turn is cut short once every game has been told of it
    for (int turn = 1; turn <= 4; ++turn) {
        ASSERT_TRUE(Until([&] { return server_->CountLog("room " + id + ": SERVER_EXPLAIN") >= turn; }));
        Skip(*a, id);
    }

    // ---- the talk: the free change, then the paid one --------------------------------
    const auto plus = [&](ConsoleGame& g) { return Ingame(g, "btn_timePlus"); };
    const auto minus = [&](ConsoleGame& g) { return Ingame(g, "btn_timeMinus"); };
    const auto timer = [&](ConsoleGame& g) { return Ingame(g, "btn_2xTimer"); };
    for (auto* g : {c.get(), d.get()}) {
        ClosePopups(*g);
        ASSERT_TRUE(Until([&] { return g->Interactable(plus(*g)); })) << g->name();
        EXPECT_FALSE(g->Interactable(timer(*g))) << g->name() << ": the item waits for the free change";
    }
    Tap(*d, plus(*d));
    EveryLogHolds("IngameScene 45 David");
    EXPECT_FALSE(d->Interactable(plus(*d)));
    EXPECT_FALSE(d->Interactable(minus(*d)));
    ASSERT_TRUE(d->Interactable(timer(*d)));
    // David owns no time change
    Tap(*d, timer(*d));
    ExpectMessage(*d, "CommonErrorText 9");
    EXPECT_FALSE(d->Interactable(plus(*d)));

    Tap(*c, plus(*c));
    EveryLogHolds("IngameScene 45 Carol");
    ASSERT_TRUE(c->Interactable(timer(*c)));
    Tap(*c, timer(*c));
    EXPECT_TRUE(c->Message().empty()) << c->Message();
    EXPECT_TRUE(c->Interactable(plus(*c)));
    EXPECT_TRUE(c->Interactable(minus(*c)));
    EXPECT_FALSE(c->Interactable(timer(*c)));
    const int before = RoundOnServer(id).value("sec", 0);
    Tap(*c, plus(*c));
    EXPECT_TRUE(server_->WaitForLog("POST :7006/users/ingameitemuse -> 200"));
    EveryLogHolds("IngameScene 45 Carol", 2);
    EXPECT_GT(RoundOnServer(id).value("sec", 0), before + 10) << "the talk runs longer for everyone";
    // and every game's talk timer counts from the longer time
    const auto shown = [&](ConsoleGame& g) { return std::atoi(g.Text(Ingame(g, "timerText")).c_str()); };
    for (auto* g : games_)
        EXPECT_TRUE(Until([&] { return shown(*g) > before + 5; })) << g->name() << ": " << shown(*g) << " after " << before;
    EXPECT_EQ(OwnedOnServer(1003, 31), 0);
    // spent: the time buttons are off again and a third press sends nothing
    EXPECT_FALSE(c->Interactable(plus(*c)));
    EXPECT_EQ(c->Ask("click " + plus(*c))["ok"], false);
    EXPECT_EQ(server_->CountLog("POST :7006/users/ingameitemuse"), 1);
    for (auto* g : games_) EXPECT_EQ(CountLines(*g, "IngameScene 45 Carol"), 2) << g->name();
    Skip(*a, id);

    // ---- the vote: three for Bobby, his for David ------------------------------------
    const auto balloon = [&](ConsoleGame& g, int seat) {
        return Ingame(g, "Slot" + std::to_string(seat)) + "/*P/explainBallon";
    };
    for (std::size_t i = 0; i < games_.size(); ++i) {
        auto& g = *games_[i];
        ClosePopups(g);
        ASSERT_TRUE(Until([&] { return g.Active(Ingame(g, "btn_vote")); })) << g.name();
        ASSERT_TRUE(Until([&] { return !g.Active(Ingame(g, "portraitChatManager")); })) << g.name();
        Tap(g, balloon(g, i == 1 ? 3 : 1));
        Tap(g, Ingame(g, "btn_vote"));
    }
    EveryLogHolds("IngameScene 35 Bobby");

    // ---- the last guess: the eraser takes 5 of the 20 wrong words, once --------------
    ASSERT_TRUE(Until([&] { return b->Active(Ingame(*b, "lastChancePanel")); }));
    const std::string panel = Ingame(*b, "lastChancePanel");
    const auto word = [&](int i) {
        return panel + "/words/row" + std::to_string(i / 4) + "/word" + std::to_string(i);
    };
    // the words whose buttons take a tap
    const auto usable = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < 20; ++i) {
            auto tree = b->Tree(word(i));
            if (tree.value("interactable", false))
                out.push_back(testsupport::TextOf(testsupport::Descendant(tree, "wordText")));
        }
        return out;
    };
    ASSERT_TRUE(Until([&] { return b->Interactable(Ingame(*b, "btn_eraser")); }));
    ASSERT_EQ(usable().size(), 20u);
    Tap(*b, Ingame(*b, "btn_eraser"));
    EXPECT_TRUE(Until([&] { return usable().size() == 15u; })) << usable().size();
    EXPECT_TRUE(server_->WaitForLog("POST :7006/users/ingameitemuse -> 200", 10, 2));
    const auto left = usable();
    EXPECT_NE(std::find(left.begin(), left.end(), keyword), left.end()) << "the keyword is never erased";
    EXPECT_FALSE(b->Interactable(Ingame(*b, "btn_eraser")));
    EXPECT_EQ(b->Ask("click " + Ingame(*b, "btn_eraser"))["ok"], false);
    EXPECT_EQ(OwnedOnServer(1002, 32), 0);
    EXPECT_EQ(server_->CountLog("POST :7006/users/ingameitemuse"), 2);
    // the liar finds the keyword: everyone else loses 3
    std::string pick;
    for (int i = 0; i < 20 && pick.empty(); ++i)
        if (b->Text(word(i) + "/wordText") == keyword) pick = word(i);
    ASSERT_FALSE(pick.empty());
    Tap(*b, pick);
    EveryLogHolds("IngameScene 92");
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": GAME_NONE", 30));
    const std::vector<std::string> change{"-3", "5", "-3", "-3"};
    for (std::size_t i = 0; i < games_.size(); ++i) {
        auto& g = *games_[i];
        EXPECT_TRUE(Until([&] { return g.Text(Ingame(g, "txt_LPChange")) == change[i]; }))
            << g.name() << ": " << g.Text(Ingame(g, "txt_LPChange"));
    }

    // ---- the LP recovery: 2 of the 3 lost, once ---------------------------------------
    const auto recovery = [&](ConsoleGame& g) { return Ingame(g, "btn_lpRecovery"); };
    for (auto* g : games_) ClosePopups(*g);
    EXPECT_TRUE(b->Active(recovery(*b)));
    EXPECT_FALSE(b->Interactable(recovery(*b))) << "the winner lost nothing";
    ASSERT_TRUE(Until([&] { return a->Interactable(recovery(*a)); }));
    Tap(*a, recovery(*a));
    // the box's second line is set smaller; its visible text
    EXPECT_EQ(a->Message(), "IngameScene 121IngameScene 122 1 2");
    ASSERT_TRUE(a->CloseMessage());
    EXPECT_TRUE(Until([&] { return a->Message() == "IngameScene 123 2"; })) << a->Message();
    EXPECT_TRUE(server_->WaitForLog("POST :7006/items/lprecovery -> 200"));
    EXPECT_TRUE(Until([&] { return a->Text(Ingame(*a, "txt_LP")) == "LP : 99"; })) << a->Text(Ingame(*a, "txt_LP"));
    EXPECT_EQ(a->Text(Ingame(*a, "txt_LPChange")), "-1");
    EXPECT_FALSE(a->Interactable(recovery(*a)));
    EXPECT_EQ(OwnedOnServer(1001, 30), 0);
    EXPECT_EQ(DevAnswer(7005, "/dev/account", {{"userid", 1001}}).value("Lpoints", 0), 99);
    ClosePopups(*a);
    // asked again by hand, past the game: the loss is made good already
    ASSERT_EQ(Dev(7006, "/items/lprecovery", {{"userid", 1001}, {"lpAmount", 2}}), 400);
    EXPECT_TRUE(server_->WaitForLog("POST :7006/items/lprecovery -> 400"));
    ASSERT_EQ(Dev(7005, "/dev/grant", {{"userid", 1001}, {"itemid", 30}, {"qty", 1}}), 200);
    EXPECT_EQ(Dev(7006, "/items/lprecovery", {{"userid", 1001}, {"lpAmount", 1}}), 400) << "not even with an item";
    EXPECT_EQ(DevAnswer(7005, "/dev/account", {{"userid", 1001}}).value("Lpoints", 0), 99);

    // David asks and does not answer; the next round's start takes the question away
    for (auto* g : {b.get(), c.get(), d.get(), a.get()}) {
        ASSERT_TRUE(Until([&] { return g->Interactable(Ingame(*g, "btn_Ready")); })) << g->name();
        Tap(*g, Ingame(*g, "btn_Ready"));
    }
    ASSERT_TRUE(d->Interactable(recovery(*d)));
    Tap(*d, recovery(*d));
    EXPECT_EQ(d->Message(), "IngameScene 121IngameScene 122 1 2");
    ASSERT_TRUE(Until([&] { return a->Interactable(Ingame(*a, "btn_Start")); }));
    Tap(*a, Ingame(*a, "btn_Start"));
    EXPECT_TRUE(Until([&] { return d->Message().empty(); })) << d->Message();
    for (auto* g : games_) EXPECT_TRUE(Until([&] { return !g->Active(recovery(*g)); })) << g->name();
    EXPECT_EQ(server_->CountLog("POST :7006/items/lprecovery"), 3);
    EXPECT_EQ(OwnedOnServer(1004, 30), 1);
    for (auto* g : games_) g->Quit();
}

// Alice holds the super host function: her stored greeting opens read-only
// for Bobby when he joins, and her super kick takes him out, while a
// member's forged ones are dropped; David reports
// the room with his one ticket, then has none; his settings panel hides the
// seats' badges on his screen only and keeps what he chose.
TEST_F(RoomItemsConsole, TheSuperHostGreetsAndRemovesAReportCostsATicketAndTheSettingsAreKept) {
    auto a = Start("A"), b = Start("B"), d = Start("D");
    ASSERT_TRUE(a && b && d);
    games_ = {a.get(), b.get(), d.get()};
    Meet(games_, {"Alice", "Bobby", "David"}, [&](ConsoleGame&, int64_t id) {
        if (id == 1003) {
            ASSERT_EQ(Dev(7005, "/dev/account", {{"userid", id}, {"Tickets", 1}}), 200);
        }
    });
    // the functions are read at sign-in
    ASSERT_EQ(Dev(7005, "/dev/grant", {{"userid", 1001}, {"itemid", 18}, {"days", 1}}), 200);
    a->Quit();
    a = Start("A");
    ASSERT_TRUE(a);
    a->SignInAgain("Alice");
    a->Expect("wait text " + std::string(testsupport::kCard) + "idText Alice 20");
    games_.front() = a.get();
    const std::string id = MakeRoom(*a, "Greet");
    ASSERT_FALSE(id.empty());

    // ---- the greeting, stored and open for newcomers ---------------------------------
    const std::string greeting = "Welcome, newcomers!";
    ASSERT_TRUE(Until([&] { return a->Active(Ingame(*a, "Btn_HostNotice")); }));
    a->Expect("click " + Ingame(*a, "Btn_HostNotice"));
    ASSERT_TRUE(a->Active(Ingame(*a, "GO_HostNotice")));
    EXPECT_FALSE(a->Active(Ingame(*a, "GO_Blocker")));
    a->Expect("type " + Ingame(*a, "if_HostNotice") + " \"" + greeting + "\"");
    a->Expect("toggle " + Ingame(*a, "tgl_ActiveGreetings") + " on");
    a->Expect("click " + Ingame(*a, "btn_CloseHostNotice"));
    EXPECT_FALSE(a->Active(Ingame(*a, "GO_HostNotice")));
    EXPECT_EQ(a->Ask("pref get SuperHostGreetingsMSG")["value"], greeting);
    EXPECT_EQ(a->Ask("pref get isSuperHostGreetingsOn")["value"], 0);

    EnterRoom(*b, "Greet");
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": JOIN from 1002 to 2 members"));
    // the host's game sends it half a second after the join
    EXPECT_TRUE(Until([&] { return b->Active(Ingame(*b, "GO_HostNotice")); }));
    EXPECT_EQ(b->Text(Ingame(*b, "txt_HostNotice")), greeting);
    EXPECT_TRUE(b->Active(Ingame(*b, "GO_Blocker")));
    EXPECT_FALSE(b->Active(Ingame(*b, "if_HostNotice")));
    EXPECT_TRUE(b->Active(Ingame(*b, "Btn_HostNotice")));
    b->Expect("click " + Ingame(*b, "btn_CloseHostNotice"));
    EXPECT_EQ(b->Ask("pref get SuperHostGreetingsMSG")["value"], nullptr) << "a viewer keeps no greeting";

    // ---- the super kick: the target's game leaves by itself --------------------------
    a->Expect("click " + Ingame(*a, "optionBtn"));
    a->Expect("wait scene Multi_Ingame_RoomOption 20");
    const std::string superKick = PathOf(*a, "btn_superKick", "Multi_Ingame_RoomOption");
    // shown once the room's record is read again
    ASSERT_TRUE(Until([&] { return a->Active(superKick); }));
    a->Expect("click " + superKick);
    const std::string kickList = PathOf(*a, "kickButtons", "Multi_Ingame_RoomOption");
    std::string bobby;
    const auto listed = a->Tree(kickList);
    for (const auto& row : listed["children"])
        if (testsupport::ActiveOf(&row)) {
            EXPECT_EQ(testsupport::TextOf(testsupport::Descendant(row, "Text")), "Bobby") << "Alice is not listed";
            bobby = kickList + "/" + row.value("name", "");
        }
    ASSERT_FALSE(bobby.empty());
    a->Expect("click " + bobby);
    EXPECT_TRUE(Until([&] { return b->Message() == "IngameScene 110"; })) << b->Message();
    EXPECT_TRUE(InScene(*b, "Multi_Ingame")) << "he leaves 2 s later";
    b->Expect("advance 2.1");
    EXPECT_TRUE(Until([&] { return !InScene(*b, "Multi_Ingame"); }));
    EXPECT_TRUE(server_->WaitForLog("room " + id + ": DISCONNECT from 1002 to 1 members"));

    // ---- a member's forged super kick and notice go nowhere ---------------------------
    EnterRoom(*d, "Greet");
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": JOIN from 1003 to 2 members"));
    EXPECT_TRUE(Until([&] { return d->Active(Ingame(*d, "GO_HostNotice")); }));
    d->Expect("click " + Ingame(*d, "btn_CloseHostNotice"));
    const auto mallory = SignInOutsider(4'321'000'000'000'779, "Mallory");
    const auto chat = [&](const std::string& code2, const std::string& msg) {
        return json{{"code", "CHAT"}, {"payload", {{"code2", code2}, {"msg", msg}, {"isActive", true}}}, {"senderId", 1001}}
            .dump();
    };
    SendInRoom(mallory, id, {chat("SUPER_KICK", "1003"), chat("SUPER_HOST_NOTICE", "forged")},
               "room " + id + ": CHAT from " + std::to_string(mallory.id) + " (SUPER_");
    EXPECT_EQ(server_->CountLog("CHAT from " + std::to_string(mallory.id) + " (SUPER_KICK) dropped, not the host"), 1);
    EXPECT_EQ(server_->CountLog("CHAT from " + std::to_string(mallory.id) + " (SUPER_HOST_NOTICE) dropped, not the host"), 1);
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": DISCONNECT from " + std::to_string(mallory.id)));
    d->Expect("advance 3");
    EXPECT_TRUE(d->Message().empty()) << d->Message();
    EXPECT_TRUE(InScene(*d, "Multi_Ingame"));
    EXPECT_EQ(d->Text(Ingame(*d, "txt_HostNotice")), greeting);

    // ---- the report: one ticket, then none -------------------------------------------
    a->Expect("type " + Ingame(*a, "IF_chat") + " \"rude words\"");
    a->Expect("submit " + Ingame(*a, "IF_chat"));
    ASSERT_TRUE(Until([&] { return CountLines(*d, "rude words") == 1; }));
    const auto report = [&](const std::string& name) { return PathOf(*d, name, "Multi_Ingame_Report"); };
    d->Expect("click " + Ingame(*d, "btn_report"));
    d->Expect("wait scene Multi_Ingame_Report 20");
    EXPECT_EQ(d->Text(report("noticeText")), "IngameScene 64 : 1");
    d->Expect("click " + report("btn_ReportUser"));
    EXPECT_TRUE(Until([&] { return d->Message() == "IngameScene 66"; })) << d->Message();
    EXPECT_TRUE(Until([&] { return !InScene(*d, "Multi_Ingame_Report"); }));
    ASSERT_TRUE(d->CloseMessage());
    EXPECT_EQ(DevAnswer(7005, "/dev/account", {{"userid", 1003}}).value("Tickets", -1), 0);
    std::ifstream reports(root_ / "devserver" / "reports.log");
    std::string line;
    ASSERT_TRUE(std::getline(reports, line));
    const auto kept = json::parse(line, nullptr, false);
    EXPECT_EQ(kept.value("roomid", ""), id);
    EXPECT_EQ(kept.value("userid", 0), 1003);
    const std::string comment = kept.value("comment", "");
    EXPECT_NE(comment.find("rude words"), std::string::npos) << comment;
    EXPECT_NE(comment.find("1001"), std::string::npos) << "the operators see who said it: " << comment;
    EXPECT_FALSE(std::getline(reports, line));
    // no ticket left: told so, and nothing is sent
    d->Expect("click " + Ingame(*d, "btn_report"));
    d->Expect("wait scene Multi_Ingame_Report 20");
    EXPECT_EQ(d->Text(report("noticeText")), "IngameScene 64 : 0");
    d->Expect("click " + report("btn_ReportUser"));
    EXPECT_TRUE(Until([&] { return !d->Message().empty(); }));
    EXPECT_TRUE(d->Message().starts_with("Goods 3")) << d->Message();
    EXPECT_TRUE(d->Message().ends_with("IngameScene 65")) << d->Message();
    ASSERT_TRUE(d->CloseMessage());
    EXPECT_EQ(server_->CountLog("POST :7005/roomcomplain"), 1);
    d->Expect("click " + report("btn_CloseScene"));
    EXPECT_TRUE(Until([&] { return !InScene(*d, "Multi_Ingame_Report"); }));

    // ---- the settings panel -----------------------------------------------------------
    const auto badges = [&](ConsoleGame& g) {
        int shown = 0;
        for (int seat = 0; seat < 2; ++seat)
            shown += testsupport::ActiveOf(testsupport::Descendant(g.Tree(SeatPath(seat)), "badge")) ? 1 : 0;
        return shown;
    };
    for (auto* g : {a.get(), d.get()}) EXPECT_EQ(badges(*g), 2) << g->name();
    d->Expect("click " + Ingame(*d, "btn_config"));
    ASSERT_TRUE(d->Active(Ingame(*d, "panel_config")));
    d->Expect("toggle " + Ingame(*d, "toggle_showTier") + " off");
    EXPECT_EQ(badges(*d), 0);
    EXPECT_EQ(badges(*a), 2) << "only on his own screen";
    EXPECT_EQ(d->Ask("pref get isShowTier")["value"], 1);
    d->Expect("click " + Ingame(*d, "btn_BGColor2"));
    EXPECT_EQ(d->Ask("pref get ingamebgcolor")["value"], 2);
    // below level 30 the custom colour lies under its cover
    const auto custom = d->Ask("click " + Ingame(*d, "btn_ChangeCustomBGColor"));
    EXPECT_EQ(custom["covered"], true) << custom.dump();
    EXPECT_TRUE(d->Message().empty());
    d->Expect("click " + Ingame(*d, "btn_CloseConfig"));
    for (auto* g : games_) g->Quit();
}

}  // namespace
