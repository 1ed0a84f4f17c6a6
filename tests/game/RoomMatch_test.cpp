// The match controller's waiting room against the loopback server: the
// message layer, seating, the host, ready and start, and the countdowns, on
// the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "0.Common/Murvale.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/MultiChatManager.h"
#include "3.Multi/1Multi_Ingame/UpperSideManager.h"
#include "MatchFixture.h"
#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Prefs.h"
#include "net/WebSocket.h"

namespace {

using MurvaleCommon::Murvale;

// ---- seating ----------------------------------------------------------------------------

TEST_F(MatchTest, SeatsFollowTheIndexOrderPackedFromTheFirstSeatAndAJoinerTakesTheFirstEmptyOne) {
    // Seats() prints the eight seats in order: "*" marks a ready member, "o" an observer and "-"
    // an empty seat. The record is unsorted and has indices 0, 3 and 5, so neither its order nor
    // the gaps between the numbers may show in the seats.
    Room({{kCarol, "Carol", 5}, {kId, kNick, 0, true}, {kBob, "Bob", 3, false, true}});
    ASSERT_TRUE(Enter());
    EXPECT_EQ(Seats(), kNick + ",Bob*,Carol,-,-,-,-,-");
    EXPECT_EQ(HostSeat(), kNick);

    // Bob leaves, Dave joins into the gap he left
    Deliver(Envelope("DISCONNECT", "{\"clients\":[]}", kBob));
    // A leave empties the seat without moving anyone up, so Carol stays on the third one.
    EXPECT_EQ(Seats(), kNick + ",-,Carol,-,-,-,-,-");
    EXPECT_TRUE(HasLine("Bob IS14 {0}"));
    EXPECT_EQ(match->currentRoomData.clients.size(), 2u);
    // A join carries the whole member list and names the newcomer separately. Those already seated
    // keep their places, and just the named one is given a seat.
    Deliver(Join({{kId, kNick, 0, true}, {kCarol, "Carol", 5}, {kDave, "Da<i>ve", 1}}, kDave));
    EXPECT_EQ(Seats(), kNick + ",Da<i>ve,Carol,-,-,-,-,-");
    EXPECT_TRUE(HasLine("IS44 Da<noparse><</noparse>i>ve")) << "the nickname shows as typed";
    EXPECT_EQ(match->currentRoomData.clients.size(), 3u);

    // a repeated join keeps the member's seat; a leave of nobody, or of id 0, changes nothing
    Deliver({Join({{kId, kNick, 0, true}, {kCarol, "Carol", 5}, {kDave, "Da<i>ve", 1}}, kDave),
             Envelope("DISCONNECT", "{}", 0), Envelope("DISCONNECT", "{}", 777)});
    EXPECT_EQ(Seats(), kNick + ",Da<i>ve,Carol,-,-,-,-,-");
}

TEST_F(MatchTest, AJoinWithNoFreeSeatIsLoggedAndIgnored) {
    // This member and ids 3001 to 3007 fill the eight seats, so the ninth finds none. Being over
    // the limit must neither push someone out nor end the room.
    std::vector<Member> eight{{kId, kNick, 0, true}};
    for (int i = 1; i < 8; ++i) eight.push_back({3000 + i, "m" + std::to_string(i), i});
    Room(eight);
    ASSERT_TRUE(Enter());
    auto nine = eight;
    nine.push_back({3100, "ninth", 8});
    Deliver(Join(nine, 3100));
    EXPECT_EQ(Seats(), kNick + ",m1,m2,m3,m4,m5,m6,m7");
    EXPECT_TRUE(Logged("no free seat"));
}

TEST_F(MatchTest, EnteringARunningRoomWatchesItAsksForTheRoundOnceAndSeatsJoinersAsObservers) {
    // The status of a running round makes the newcomer a watcher. The extra field allows observers
    // to see the keyword, which the word checks further down depend on.
    Room({{kBob, "Bob", 0, true}, {kCarol, "Carol", 1}, {kId, kNick, 2, false, false, false}},
         "GAME_EXPLAIN", "", 2, ",\"isOpenObservPresentation\":true");
    ASSERT_TRUE(Enter());
    EXPECT_TRUE(match->isObserving);
    EXPECT_TRUE(match->isStart);
    EXPECT_FALSE(match->buttonGroupParent->activeSelf()) << "no ready or start while the round runs";
    EXPECT_EQ(Seats(), "Bob,Carol," + kNick + "o,-,-,-,-,-");
    // The round's data is not in the record, so the client asks for it. The exact list shows that
    // it asks once on entering and sends nothing else.
    ASSERT_TRUE(server.WaitForMessages(socketId, 1, 2));
    EXPECT_EQ(Sent(), std::vector<std::string>{R"({"code":"GET_GAME_INFO","payload":"","senderId":1001})"});

    // Counted first, so the later check sees just the growth.
    const auto lines = Lines().size();
    Deliver({Join({{kBob, "Bob", 0, true}, {kCarol, "Carol", 1}, {kId, kNick, 2}, {kDave, "Dave", 3}}, kDave),
             Envelope("GET_GAME_INFO",
                      R"({"gameMode":2,"gameSequence":4,"liarId":2002,"spyId":2003,)"
                      R"("presentInfo":{"subjectNm":"과일","presentNm":"사과"},)"
                      R"("baboPresentInfo":{"subjectNm":"과일","presentNm":"배"}})",
                      0)});
    // Dave's entry does not mark him as an observer. He gets the mark because he joined while the
    // round ran.
    EXPECT_EQ(Seats(), "Bob,Carol," + kNick + "o,Daveo,-,-,-,-");
    EXPECT_EQ(Lines().size(), lines + 1) << "no join line during a round, only the sentinel";
    // The message gives ids alone. The nicknames are looked up among the members, 2002 being Bob
    // and 2003 Carol.
    EXPECT_EQ(match->liarNick, "Bob");
    EXPECT_EQ(match->spyNick, "Carol");
    EXPECT_EQ(match->baboWord, "배");
    EXPECT_EQ(match->upperUIManager->etcSubject->text, "과일");
    EXPECT_EQ(match->upperUIManager->etcWordOrRole->text, "사과") << "this room shows the keyword to observers";
    // Switched off by hand, so that the same method has to withhold the keyword that it gave a
    // moment ago.
    match->currentRoomData.isOpenObservPresentation = false;
    EXPECT_EQ(match->GameInfoWordOrRole(true), "IS55 {0}");
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(MatchTest, AGameInfoShowsAPlayerTheWordOfHisRole) {
    struct Case {
        const char* what;
        int mode;
        std::int64_t liar, spy;
        std::string shown;
    };
    // One message shape, four views. In mode 1 the liar reads a text in place of the word; in mode
    // 3 he gets the second word, 배, with no sign of his role. The spy sees the real word with the
    // short name of the mode behind it, entry 2 of the list filled below.
    const std::vector<Case> cases{
        {"the liar", 1, kId, 0, "IS84 {0}"},
        {"the liar who is not told", 3, kId, 0, "배"},
        {"the spy", 2, kBob, kId, "사과 (Spy)"},
        {"anyone else", 2, kBob, kCarol, "사과"},
    };
    Murvale::shortMode.Reset();
    for (const char* s : {"N", "Normal", "Spy"}) Murvale::shortMode.Add(s);
    Room({{kBob, "Bob", 0, true}, {kCarol, "Carol", 1}, {kId, kNick, 2}}, "GAME_TALK");
    ASSERT_TRUE(Enter());
    // Whoever enters a running room starts as an observer. The flag is cleared by hand to get a
    // player's view of the message.
    match->isObserving = false;
    for (const auto& c : cases) {
        Deliver(Envelope("GET_GAME_INFO",
                         "{\"gameMode\":" + std::to_string(c.mode) + ",\"liarId\":" + std::to_string(c.liar) +
                             ",\"spyId\":" + std::to_string(c.spy) +
                             R"(,"presentInfo":{"subjectNm":"과일","presentNm":"사과"},"baboPresentInfo":{"presentNm":"배"}})",
                         0));
        EXPECT_EQ(match->upperUIManager->etcWordOrRole->text, c.shown) << c.what;
        EXPECT_EQ(match->mode, c.mode) << c.what;
    }
}

TEST_F(MatchTest, ARoundsClientsReseatEveryoneAsPlayersWithoutReadyMarks) {
    Room({{kId, kNick, 0, true, true}, {kBob, "Bob", 1, false, true}, {kCarol, "Carol", 2, false, true}});
    ASSERT_TRUE(Enter());
    EXPECT_EQ(Seats(), kNick + "*,Bob*,Carol*,-,-,-,-,-");
    // the record reload of the round start stays on its way while the seats are read
    auto gate = devserver::Gate::Make();
    // The held answer is an empty record. If it came in before the checks, they would no longer
    // read just the effect of the round's own client list.
    server.Answer("GET", 8080, "/hub/free/room/r-1", devserver::Response{200, "{}"}.Hold(gate));
    Deliver(Envelope("PHASE_START",
                     R"({"liarId":2002,"presentInfo":{"subjectNm":"과일","presentNm":"사과"},"clients":)" +
                         ClientsJson({{kCarol, "Carol", 0}, {kBob, "Bob", 2}, {kId, kNick, 1, true}}) + "}",
                     0));
    // The seats are dealt anew by the round's indices, 0 for Carol, 1 for this player and 2 for
    // Bob, and the ready marks from the waiting room are gone.
    EXPECT_EQ(Seats(), "Carol," + kNick + ",Bob,-,-,-,-,-");
    EXPECT_EQ(match->roundData.liarId, kBob);
    EXPECT_EQ(match->currentRoomData.clients[0].userNickname, "Carol");
    EXPECT_EQ(HostSeat(), kNick);
    // Let go at the end, so that no request is left hanging when the fixture tears down.
    gate->Release();
}

// ---- host -------------------------------------------------------------------------------

TEST_F(MatchTest, TheRecordsMasterHostsAndALeaveMasterNamingThisPlayerMakesItHost) {
    Room({{kBob, "Bob", 0, true}, {kId, kNick, 1}, {kCarol, "Carol", 2}});
    // Stored before entering, because the panel takes its height during the set-up.
    engine::PlayerPrefs::SetInt("IngamePanelHeight", -333);
    ASSERT_TRUE(Enter());
    EXPECT_EQ(match->ingamePanel->offsetMax().y, -333) << "the stored panel height";
    EXPECT_FALSE(match->isHost);
    // The list keeps one entry for each time the host question was settled: false on entering
    // here, and true once the room is handed over.
    EXPECT_EQ(becameHost, std::vector<bool>{false});
    EXPECT_EQ(HostSeat(), "Bob");
    EXPECT_TRUE(HasLine("IS12 <noparse><</noparse>b>방"));
    EXPECT_EQ(match->upperUIManager->txt_LP->text, "LP : 100");
    EXPECT_EQ(match->upperUIManager->etcModeText->text, "Mode1");

    // Bob's leave comes first and empties his seat. By the time the new host is named, this player
    // is the first entry of the client list, which the check on clients[0] counts on.
    Deliver({Envelope("DISCONNECT", "{}", kBob),
             Envelope("LEAVE_MASTER", R"({"lastMasterId":2002,"newMasterId":1001})", 0)});
    EXPECT_TRUE(match->isHost);
    EXPECT_EQ(becameHost, (std::vector<bool>{false, true}));
    EXPECT_EQ(HostSeat(), kNick);
    EXPECT_TRUE(match->currentRoomData.clients[0].isMaster);
    // the public room's idle countdown runs for the new host
    Idle(200);
    // The idle count starts at 300 seconds when the player becomes host, so 200 idle seconds leave
    // the 100 of this warning.
    EXPECT_TRUE(HasLine("IS43 100"));

    // naming another member moves only the mark
    Deliver(Envelope("LEAVE_MASTER", R"({"lastMasterId":1001,"newMasterId":2003})", 0));
    EXPECT_EQ(HostSeat(), "Carol");
    // Still two entries: a handover to someone else is not reported as a host set-up of this
    // client.
    EXPECT_EQ(becameHost.size(), 2u);
}

// ---- ready and start ----------------------------------------------------------------------

TEST_F(MatchTest, TheStartNeedsEveryoneReadyAndAtLeastThreeMembers) {
    struct Case {
        const char* what;
        std::vector<Member> members;
        bool usable;
    };
    // The first case fails on the number of members although both are ready, the second on Carol's
    // missing mark although there are three. Just the last one meets both conditions.
    const std::vector<Case> cases{
        {"two, both ready", {{kId, kNick, 0, true, true}, {kBob, "Bob", 1, false, true}}, false},
        {"three, one not ready",
         {{kId, kNick, 0, true, true}, {kBob, "Bob", 1, false, true}, {kCarol, "Carol", 2}},
         false},
        {"three, all ready",
         {{kId, kNick, 0, true, true}, {kBob, "Bob", 1, false, true}, {kCarol, "Carol", 2, false, true}},
         true},
    };
    Room({{kId, kNick, 0, true}});
    ASSERT_TRUE(Enter());
    EXPECT_TRUE(match->isHost);
    EXPECT_FALSE(StartUsable());
    for (const auto& c : cases) {
        // The join seats the newest member and the echo then sets the marks of the whole list. In
        // the last case Carol is seated already, so the repeated join changes no seat and the echo
        // alone makes the start usable.
        Deliver(Join(c.members, c.members.back().id));
        Deliver(ReadyEcho(c.members, kBob));
        EXPECT_EQ(StartUsable(), c.usable) << c.what;
    }
}

TEST_F(MatchTest, ReadySendsFromTheFlagAndTheEchoSetsMarksAndLabel) {
    Room({{kBob, "Bob", 0, true}, {kId, kNick, 1}, {kCarol, "Carol", 2}});
    ASSERT_TRUE(Enter());
    // Ready sends a message and changes nothing on screen. Marks and label wait for the server's
    // echo, so they never show a state the server has not confirmed.
    match->Ready();
    ASSERT_TRUE(server.WaitForMessages(socketId, 1, 2));
    EXPECT_EQ(Sent().back(), R"({"code":"READY","payload":{"user_id":1001,"clients":null},"senderId":1001})");
    EXPECT_EQ(Seats(), "Bob," + kNick + ",Carol,-,-,-,-,-") << "marks follow the echo";
    Deliver(ReadyEcho({{kBob, "Bob", 0, true}, {kId, kNick, 1, false, true}, {kCarol, "Carol", 2}}, kId));
    EXPECT_EQ(Seats(), "Bob," + kNick + "*,Carol,-,-,-,-,-");
    EXPECT_EQ(match->readyBtnText->text, "IS3 {0}");
    EXPECT_FALSE(StartUsable()) << "not the host";

    // The same call now sends the opposite, because the echo above has set this player's own ready
    // flag.
    match->Ready();
    ASSERT_TRUE(server.WaitForMessages(socketId, 2, 2));
    EXPECT_EQ(Sent().back(), R"({"code":"UNREADY","payload":{"user_id":1001,"clients":null},"senderId":1001})");
    Deliver(ReadyEcho({{kBob, "Bob", 0, true}, {kId, kNick, 1}, {kCarol, "Carol", 2}}, kId, false));
    EXPECT_EQ(match->readyBtnText->text, "IS2 {0}");

    // a relay without its list changes no mark; another member's echo leaves the label
    Deliver({Envelope("READY", R"({"user_id":2002})", kBob), ReadyEcho({{kBob, "Bob", 0, true, true}}, kBob)});
    EXPECT_EQ(Seats(), "Bob*," + kNick + ",Carol,-,-,-,-,-");
    EXPECT_EQ(match->readyBtnText->text, "IS2 {0}");

    // once all three are ready, ready again only says so
    Deliver(ReadyEcho({{kBob, "Bob", 0, true, true}, {kId, kNick, 1, false, true}, {kCarol, "Carol", 2, false, true}},
                      kCarol));
    // The number is taken before the press and compared after PumpAnswers, which gives a message
    // sent by mistake the time to reach the server.
    const auto sent = Sent().size();
    match->Ready();
    EXPECT_EQ(PopupText(), "IS83 {0}");
    PumpAnswers();
    EXPECT_EQ(Sent().size(), sent);
}

TEST_F(MatchTest, AReadyForAMemberWithoutASeatReloadsTheRecord) {
    Room({{kId, kNick, 0, true}});
    ASSERT_TRUE(Enter());
    // Changes the record on the server alone. The client still knows a room with one member, so
    // the echo for Bob finds no seat for him.
    Room({{kId, kNick, 0, true}, {kBob, "Bob", 1, false, true}});
    Deliver(ReadyEcho({{kBob, "Bob", 1, false, true}}, kBob));
    ASSERT_TRUE(Pump([&] { return Seats() == kNick + ",Bob*,-,-,-,-,-,-"; }));
    // One fetch on entering and one for the unknown member. A higher number would mean that the
    // reload repeats.
    EXPECT_EQ(Gets("/hub/free/room/r-1"), 2);
}

TEST_F(MatchTest, TheHostsStartSendsOnlyWithEnoughMembersForTheMode) {
    std::vector<Member> four{{kId, kNick, 0, true, true},
                             {kBob, "Bob", 1, false, true},
                             {kCarol, "Carol", 2, false, true},
                             {kDave, "Dave", 3, false, true}};
    Room(four);
    ASSERT_TRUE(Enter());
    EXPECT_TRUE(StartUsable());

    // spy mode wants five
    match->mode = 2;
    // Any value below the full time will do: it makes visible that even a refused start counts as
    // activity and sets the idle count back.
    match->publicRoomHostKickTimer = 120;
    match->StartGame();
    EXPECT_EQ(PopupText(), "IS18 {0}");
    EXPECT_EQ(match->publicRoomHostKickTimer, Multi_Ingame::kHostIdleSeconds);
    PumpAnswers();
    EXPECT_TRUE(Sent().empty());
    popup->PopupPanelClear();

    match->mode = 1;
    match->StartGame();
    // The button goes dead as soon as the start is sent, so a second tap cannot send another one
    // while the answer is on its way.
    EXPECT_FALSE(StartUsable());
    ASSERT_TRUE(server.WaitForMessages(socketId, 1, 2));
    EXPECT_EQ(Sent().back(), R"({"code":"GAME_START","payload":{"userId":1001},"senderId":1001})");
}

TEST_F(MatchTest, AnUpdateReloadsTheRecordReseatsAndNamesANewMode) {
    Room({{kId, kNick, 0, true}, {kBob, "Bob", 1}});
    ASSERT_TRUE(Enter());
    // Replaces the record after entering, with one more member, mode 2 and the open-book option.
    // The client learns of it through the update message below.
    Room({{kId, kNick, 0, true}, {kBob, "Bob", 1}, {kCarol, "Carol", 2}}, "GAME_NONE", "", 2, ",\"optionOpenBook\":true");
    Deliver(Envelope("UPDATE_ROOM", "\"\"", 0));
    // The update carries no data and merely triggers a fetch. Deliver can return before that
    // answer is in, so the test waits for the mode to change.
    ASSERT_TRUE(Pump([&] { return match->mode == 2; }));
    EXPECT_EQ(Seats(), kNick + ",Bob,Carol,-,-,-,-,-");
    EXPECT_TRUE(HasLine("IS42 Mode5"));
    EXPECT_EQ(match->upperUIManager->etcModeText->text, "Mode5") << "the open-book entry of the spy mode";
}

// ---- the message layer ------------------------------------------------------------------

TEST_F(MatchTest, MessagesBeforeTheSetUpAreDroppedNotQueued) {
    Room({{kId, kNick, 0, true}});
    // Holding back the record keeps the set-up unfinished while the socket is open already, which
    // is the gap this test is about.
    auto gate = devserver::Gate::Make();
    server.Answer("GET", 8080, "/hub/free/room/r-1",
                  devserver::Response{200, R"({"id":"r-1","gameStatus":"GAME_NONE","clients":)" +
                                               ClientsJson({{kId, kNick, 0, true}}) + "}"}
                      .Hold(gate));
    ASSERT_TRUE(Enter(false));
    // Pushed without Deliver, whose sentinel would be dropped as well and so never be seen. The
    // log line is the sign that the message arrived.
    server.Push(socketId, Join({{kId, kNick, 0, true}, {kBob, "Bob", 1}}, kBob));
    ASSERT_TRUE(Pump([] { return Logged("a message before the set-up, dropped"); }));
    EXPECT_FALSE(match->initComplete);
    gate->Release();
    ASSERT_TRUE(Pump([&] { return match->initComplete; }));
    // The sentinel gets through now that the set-up is done. Had the join been queued, Bob would
    // have been seated before it.
    Deliver(std::vector<std::string>{});
    EXPECT_EQ(Seats(), kNick + ",-,-,-,-,-,-,-");
}

TEST_F(MatchTest, UnknownCodesMalformedTextsAndStrangeChatSubCodesAreDropped) {
    Room({{kId, kNick, 0, true}, {kBob, "Bob", 1}});
    ASSERT_TRUE(Enter());
    const auto before = Seats();
    // Broken JSON, an unknown code, a text cut off in the middle, an unknown chat kind, a payload
    // of the wrong shape and a vote relayed by a member go out in one batch. Deliver's sentinel
    // comes behind them, so its arrival shows that none of them stopped the handling.
    Deliver({"not json", R"({"code":"NO_SUCH_CODE","payload":"","senderId":2002})",
             R"({"code":"JOIN","payload":{"clients":[)",
             Envelope("CHAT", R"({"code2":"DANCE","msg":"x"})", kBob), Envelope("GAME_OVER", "\"\"", 0),
             Envelope("VOTE_FORCE_OUT", R"({"agree":true})", kBob)});
    EXPECT_EQ(Seats(), before);
    EXPECT_EQ(match->currentRoomData.clients.size(), 2u);
    EXPECT_TRUE(Logged("unknown code"));
    EXPECT_TRUE(Logged("not an envelope"));
}

TEST_F(MatchTest, AnObserversChatShowsOnlyToObservers) {
    const std::string chat = Envelope("CHAT", R"({"code2":"CHAT","msg":"<b>hi"})", kDave);
    const std::string playerLine = Envelope("CHAT", R"({"code2":"CHAT","msg":"yo"})", kBob);
    for (bool observing : {false, true}) {
        SCOPED_TRACE(observing ? "observer" : "player");
        // The last flag of an entry says whether the member plays. This client's own follows the
        // pass, while Dave watches in both, so the same two messages are tried on a player and on
        // an observer.
        Room({{kBob, "Bob", 0, true}, {kId, kNick, 1, false, false, !observing}, {kDave, "Dave", 2, false, false, false}},
             "GAME_TALK");
        ASSERT_TRUE(Enter());
        EXPECT_TRUE(match->isObserving) << "whoever enters a running room watches first";
        // the reload during the round tells from the own entry whether this client plays
        Deliver(Envelope("UPDATE_ROOM", "\"\"", 0));
        ASSERT_TRUE(Pump([&] { return match->isObserving == observing; }));
        Deliver({chat, playerLine});
        EXPECT_EQ(HasLine("<b>hi"), observing);
        EXPECT_TRUE(HasLine("yo"));
        auto* log = match->multiChatManager->chatParent.Get();
        // Stays false when no row holds the text, so in the player's pass it confirms the absence,
        // and in the observer's pass it tests the alignment.
        bool observerLine = false;
        for (std::size_t i = 0; i < log->rowCount(); ++i)
            if (log->RowAt(i)->GetComponent<ChatPrefab>()->chatText->text == "<b>hi")
                observerLine = log->RowAt(i)->GetComponent<ChatPrefab>()->chatText->alignment ==
                               engine::ui::TextAnchor::UpperRight;
        EXPECT_EQ(observerLine, observing) << "an observer's line is right-aligned";
        // The room is taken down after each pass, so that the next one enters anew and starts as
        // an observer again.
        engine::SceneManager::UnloadSceneAsync(scenes::Multi_Ingame);
        engine.Tick(0);
    }
}

TEST_F(MatchTest, AChatLineNamesItsSenderAndAKnockIsARedLine) {
    Room({{kId, kNick, 0, true}, {kBob, "Bob", 1}});
    ASSERT_TRUE(Enter());
    Deliver(Envelope("CHAT", R"({"code2":"CHAT","msg":"hi"})", kBob));
    auto* log = match->multiChatManager->chatParent.Get();
    // The last row is the knock that Deliver sends as its sentinel, so the line under test is the
    // last but one.
    const auto* line = log->RowAt(log->rowCount() - 2)->GetComponent<ChatPrefab>();
    EXPECT_EQ(line->chatText->text, "hi");
    // The sender's id is part of the name but set in size 0, so it takes no room on screen and can
    // still be read from the text.
    EXPECT_EQ(line->idText->text, "0.Bob <size=0>[2002]</size>");
    const auto* knock = log->RowAt(log->rowCount() - 1)->GetComponent<ChatPrefab>();
    EXPECT_EQ(knock->chatText->color, engine::ui::Rgb(255, 0, 0));

    match->SendChat("hello");
    ASSERT_TRUE(server.WaitForMessages(socketId, 1, 2));
    EXPECT_EQ(Sent().back(), R"({"code":"CHAT","payload":{"code2":"CHAT","msg":"hello"},"senderId":1001})");
}

TEST_F(MatchTest, TheBaseSendsItsFourMessages) {
    Room({{kId, kNick, 0, true}, {kBob, "Bob", 1}});
    ASSERT_TRUE(Enter());
    // The spaces around the greeting must not be in the message sent, and a greeting of nothing
    // but spaces, set further down, must not be sent at all.
    engine::PlayerPrefs::SetString("SuperHostGreetingsMSG", "  어서 오세요  ");
    match->SendSuperHostNotice();
    match->StartUserKick(kBob);
    match->SendSuperKick(kBob);
    match->SendOpinion(true);
    engine::PlayerPrefs::SetString("SuperHostGreetingsMSG", "   ");
    match->SendSuperHostNotice();
    ASSERT_TRUE(server.WaitForMessages(socketId, 4, 2));
    // Four messages are awaited although five calls were made. This further wait gives a wrongly
    // sent fifth one the time to turn up before the exact comparison.
    PumpAnswers();
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          R"({"code":"CHAT","payload":{"code2":"SUPER_HOST_NOTICE","isActive":false,"msg":"어서 오세요"},"senderId":1001})",
                          R"({"code":"FORCE_OUT","payload":{"forceOutUserId":2002},"senderId":1001})",
                          R"({"code":"CHAT","payload":{"code2":"SUPER_KICK","msg":"2002"},"senderId":1001})",
                          R"({"code":"VOTE_FORCE_OUT","payload":{"agree":true},"senderId":1001})"}));
    // Starting a kick vote records its time, so the field no longer has its default value.
    EXPECT_NE(match->kickDateTime, engine::DateTime());

    // a member who is not the host kicks nobody
    match->isHost = false;
    match->StartUserKick(kBob);
    match->SendSuperKick(kBob);
    PumpAnswers();
    EXPECT_EQ(Sent().size(), 4u);
}

// ---- countdowns ---------------------------------------------------------------------------

TEST_F(MatchTest, AWaitingHostInAPublicRoomIsWarnedAndLeavesAfterFiveMinutesPausedByThePuzzle) {
    Room({{kId, kNick, 0, true}});
    ASSERT_TRUE(Enter());
    Idle(150);
    // The pause is tested by arithmetic: 150 and 20 seconds count, the 30 in between do not, which
    // makes 170. Had they counted, the total would be 200 and the warning for 100 seconds left
    // would be there already. The next 30 seconds bring it.
    match->isMiniGame = true;  // the block puzzle pauses the count
    Idle(30);
    match->isMiniGame = false;
    Idle(20);
    EXPECT_FALSE(HasLine("IS43 100"));
    Idle(30);
    EXPECT_TRUE(HasLine("IS43 100"));
    Idle(40);
    EXPECT_TRUE(HasLine("IS43 60"));
    Idle(50);
    // 200, 40 and 50 make 290 counted seconds of 300, so 10 are left.
    EXPECT_TRUE(HasLine("IS43 10"));
    EXPECT_TRUE(server.Socket(socketId)->open);
    // a second host set-up does not start a second count
    match->HostSet();
    Idle(9);
    EXPECT_TRUE(server.Socket(socketId)->open);
    Idle(1.5);
    ASSERT_TRUE(server.WaitForSocketClosed(socketId, 2));
    ASSERT_TRUE(Pump([&] { return !engine::SceneManager::IsLoaded(scenes::Multi_Ingame); }));
}

TEST_F(MatchTest, ThePrivateRoomShowsTheNoGameLineAfterTwoMinutesWithoutARound) {
    struct Case {
        const char* what;
        const char* password;
        bool adPass;
        bool line;
    };
    for (const Case& c : {Case{"public", "", false, false}, Case{"private", "*", false, true},
                          Case{"private with the ad pass", "*", true, false}}) {
        SCOPED_TRACE(c.what);
        // The account outlives the room, so an ad pass given in one pass of the loop would still
        // be there in the next.
        user->ConFunction.result.clear();
        if (c.adPass) {
            MurvaleCommon::ConFuncElement pass;
            pass.ItemId = Murvale::kAdPassItemId;
            user->ConFunction.result.push_back(pass);
        }
        Room({{kBob, "Bob", 0, true}, {kId, kNick, 1}}, "GAME_NONE", c.password);
        ASSERT_TRUE(Enter());
        // 119 seconds lie just before the two-minute mark, and the 2 that follow make 121 and pass
        // it.
        Idle(119);
        EXPECT_FALSE(HasLine("IS87 {0}"));
        Idle(2);
        EXPECT_EQ(HasLine("IS87 {0}"), c.line);
        // a restart while one runs does not count twice
        match->RestartNoGameAd();
        match->RestartNoGameAd();
        Idle(60);
        // From 120, one count leaves 60 after a minute, while two at once would leave 0. A private
        // room counts down even with the ad pass, which merely keeps the line away; in the public
        // room the timer stays at 120.
        EXPECT_EQ(match->noGameADTimer, std::string(c.password) == "*" ? 60 : 120);
        engine::SceneManager::UnloadSceneAsync(scenes::Multi_Ingame);
        engine.Tick(0);
    }
}

TEST_F(MatchTest, ClosingTheOptionSceneOrThePuzzleGivesTheRoomBackItsButtonsAndItsActiveScene) {
    // Empty scenes are enough, as the test watches how the room reacts to their opening and
    // closing and not what they contain.
    RegisterEmpty({scenes::Multi_Ingame_RoomOption, scenes::MINIGAME_2020});
    Room({{kId, kNick, 0, true, true}, {kBob, "Bob", 1, false, true}, {kCarol, "Carol", 2, false, true}});
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(StartUsable());
    match->OpenRoomOptionScene();
    engine.Tick(0);
    ASSERT_TRUE(engine::SceneManager::IsLoaded(scenes::Multi_Ingame_RoomOption));
    // An empty scene does not make itself the active one. It is done here, or the check that the
    // room becomes active again would pass without testing anything.
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName(scenes::Multi_Ingame_RoomOption));
    // Lowered so that the return to the full idle time can be seen.
    match->publicRoomHostKickTimer = 50;
    engine::SceneManager::UnloadSceneAsync(scenes::Multi_Ingame_RoomOption);
    engine.Tick(0);
    EXPECT_EQ(match->publicRoomHostKickTimer, Multi_Ingame::kHostIdleSeconds);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), scenes::Multi_Ingame);
    // 2.75 seconds fall short of the three-second lock and the 0.5 after it makes 3.25. Members
    // are ready all along, so the lock alone keeps the start unusable.
    Idle(2.75);
    EXPECT_FALSE(match->optionBtn->interactable);
    EXPECT_FALSE(StartUsable());
    Idle(0.5);
    EXPECT_TRUE(match->optionBtn->interactable) << "three seconds after the option scene closed";
    EXPECT_TRUE(StartUsable());

    match->Open2020Scene();
    engine.Tick(0);
    ASSERT_TRUE(match->isMiniGame);
    engine::SceneManager::UnloadSceneAsync(scenes::MINIGAME_2020);
    engine.Tick(0);
    EXPECT_FALSE(match->isMiniGame);
    EXPECT_FALSE(match->minigameBoard->activeSelf());
}

TEST_F(MatchTest, EnteringTellsOfAKickVoteAndOfFoolsDayAndASuperHostGreetsEveryJoiner) {
    engine::Clock::SetFixed(*engine::DateTime::FromParts(2027, 4, 1, 12, 0, 0, 0));
    // The fixed clock is shared by the whole process. A destructor puts the system clock back even
    // if a failed assertion leaves the test early.
    struct SystemClockAfter {
        ~SystemClockAfter() { engine::Clock::UseSystem(); }
    } restore;
    MurvaleCommon::ConFuncElement superHost;
    superHost.ItemId = Murvale::kSuperHostItemId;
    user->ConFunction.result.push_back(superHost);
    engine::PlayerPrefs::SetString("SuperHostGreetingsMSG", "hello");
    // The extra field marks a vote that was under way before this player came in, which is what
    // the popup on entering reports.
    Room({{kBob, "Bob", 0, true}, {kId, kNick, 1}}, "GAME_NONE", "", 1, ",\"roomStatus\":\"KICKING\"");
    ASSERT_TRUE(Enter());
    EXPECT_EQ(PopupText(), "IS85 {0}");
    EXPECT_TRUE(HasLine("만우절을 맞아 티어뱃지가 매판 무작위로 선정됩니다."));
    popup->PopupPanelClear();

    // handed the room, the super host says so and greets at once, then every joiner half a second after
    Deliver({Envelope("DISCONNECT", "{}", kBob), Envelope("LEAVE_MASTER", R"({"lastMasterId":2002,"newMasterId":1001})", 0)});
    EXPECT_TRUE(HasLine("IS111 {0}"));
    const std::string notice = R"({"code":"CHAT","payload":{"code2":"SUPER_HOST_NOTICE","isActive":false,"msg":"hello"},"senderId":1001})";
    // Taking over the room sends the greeting without a join, so the count is already 1 when Carol
    // comes in.
    ASSERT_TRUE(server.WaitForMessages(socketId, 1, 2));
    EXPECT_EQ(Sent().back(), notice);
    Deliver(Join({{kId, kNick, 1, true}, {kCarol, "Carol", 0}}, kCarol));
    Idle(0.25);
    // Still the one from the handover: 0.25 seconds after the join is too early, and 0.75 in total
    // is past the half second.
    EXPECT_EQ(Sent().size(), 1u);
    Idle(0.5);
    ASSERT_TRUE(server.WaitForMessages(socketId, 2, 2));
    EXPECT_EQ(Sent().back(), notice);
}

}  // namespace
