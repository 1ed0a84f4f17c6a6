// The kick vote, the super host's kick and notice, and the report scene of
// the match against the loopback server, on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "0.Common/Murvale.h"
#include "0.Common/SuperHostManager.h"
#include "0.Common/UserData.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame_Report.h"
#include "3.Multi/1Multi_Ingame/Multi_UserKickManager.h"
#include "MatchFixture.h"
#include "Props/Multi_Option.h"
#include "engine/Prefs.h"
#include "engine/ui/Selectable.h"
#include "json/Json.h"
#include "net/WebSocket.h"

namespace {

using MurvaleCommon::Murvale;

// Gives the room rows that keep their placeholders visible. A text that was formatted shows its
// argument, "IS68 " and a nickname for instance, while one shown as it stands still ends in "{0}".
// The two scenes under test are registered here, since a match can only open scenes that the
// manager knows.
class RoomKickTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // rows that show every argument they were formatted with
        auto& rows = Murvale::IngameSceneText;
        // Without the reset the new rows would land behind those already in the list, and the code
        // would go on reading the old ones by index.
        rows.Reset();
        // Row 48 is the one text here with three arguments, the counts of a failed vote, so it
        // gets three separate places.
        for (int i = 0; i < 120; ++i)
            rows.Add(i == 48 ? "IS48 {0}/{1}/{2}" : "IS" + std::to_string(i) + " {0}");
        engine::SceneManager::Register(scenes::Multi_UserKick, Multi_UserKickManager::BuildScene);
        engine::SceneManager::Register(scenes::Multi_Ingame_Report, Multi_Ingame_Report::BuildScene);
    }

    static void GiveSuperHost() {
        MurvaleCommon::ConFuncElement superHost;
        superHost.ItemId = Murvale::kSuperHostItemId;
        UserData::Instance()->ConFunction.result.push_back(superHost);
    }
    // Null means that no question is open, which the tests use as their check. The load test comes
    // first, and the object belongs to its scene, so fetch it again after anything that may have
    // closed the vote.
    static Multi_UserKickManager* KickScene() {
        return engine::SceneManager::IsLoaded(scenes::Multi_UserKick)
                   ? engine::FindObjectOfType<Multi_UserKickManager>()
                   : nullptr;
    }
    // Target and sender are separate, which lets a test start a vote in the name of someone who is
    // not the host.
    static std::string ForceOut(std::int64_t target, std::int64_t sender) {
        return Envelope("FORCE_OUT", "{\"forceOutUserId\":" + std::to_string(target) + "}", sender);
    }
    // The result travels with sender 0, not in a member's name. The verdict is a field of its own
    // and is not worked out from the counts, so keep the two consistent when adding cases.
    static std::string KickEnd(std::int64_t target, int agree, int disagree, int clients, bool kicked) {
        return Envelope("SERVER_FORCE_OUT_END",
                        "{\"forceOutUserId\":" + std::to_string(target) + ",\"agree\":" + std::to_string(agree) +
                            ",\"disagree\":" + std::to_string(disagree) + ",\"clientsLength\":" +
                            std::to_string(clients) + ",\"kicked\":" + (kicked ? "true" : "false") + "}",
                        0);
    }
    // Both msg and extra are pasted into the JSON unescaped: msg must hold no quote or backslash,
    // and extra must start with a comma and be whole members, such as ,"isActive":true.
    static std::string Chat(const std::string& code2, const std::string& msg, std::int64_t sender,
                            const std::string& extra = "") {
        return Envelope("CHAT", "{\"code2\":\"" + code2 + "\",\"msg\":\"" + msg + "\"" + extra + "}", sender);
    }
    // Looks through everything Sent() returns and cannot tell a new message from an old one. A
    // check that something was not sent therefore has to come before the first time it is.
    bool SentContaining(const std::string& part) const {
        for (const auto& t : Sent())
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    bool ButtonsShown() const { return match->buttonGroupParent->activeSelf(); }
    // The talk's buttons that are on screen or take taps: the hint and
    // late-explanation buttons shown, the time buttons usable.
    static std::vector<std::string> RoundButtonsOn() {
        // The scene's root object bears the scene's own name, hence the same name twice. The
        // buttons are looked up by path below it, so renaming one in the scene breaks this helper.
        auto* root = engine::SceneManager::GetSceneByName(scenes::Multi_Ingame).Data()->Find(scenes::Multi_Ingame);
        std::vector<std::string> on;
        for (const char* name : {"roundButtons/btn_hint", "roundButtons/btn_lateExplain"})
            if (root->Find(std::string("ingamePanel/ButtonsDummy/") + name)->activeSelf()) on.push_back(name);
        for (const char* name : {"talkButtons/btn_timeMinus", "talkButtons/btn_timePlus"})
            if (root->Find(std::string("ingamePanel/ButtonsDummy/") + name)->GetComponent<engine::ui::Button>()->interactable)
                on.push_back(name);
        return on;
    }
    SuperHostManager& Notice() const { return *match->superHostManager.Get(); }
    bool NoticeOpen() const { return Notice().GO_HostNotice->activeSelf(); }
};

// ---- the kick vote ----------------------------------------------------------------------

TEST_F(RoomKickTest, AKickVoteIsShownToEveryoneAndItsResultReachesTheTargetTheHostAndTheOthers) {
    // One vote as this member lives it. Comparing host and target with kId makes it the target,
    // the host or a bystander; host is also the sender of the start message.
    struct Case {
        const char* name;
        std::int64_t host, target;
        bool vote;  // this member answers the question before the result
        bool kicked;
        int agree, disagree, clients;
        std::string line;  // the system line the result adds, "" for none
        bool leaves;
    };
    // The line of a failed vote also counts those who did not answer: 6 clients less 3 for and 1
    // against leaves 2, giving "3/1/2", and 5 less 1 and 4 leaves 0. A passed vote gives the host
    // a line with no name in it, and the kicked member gets none.
    const std::vector<Case> cases{
        {"the target, kicked", kBob, kId, true, true, 4, 1, 6, "", true},
        {"the host, passed", kId, kCarol, true, true, 4, 1, 6, "IS50 {0}!", false},
        {"another member, failed without voting", kBob, kCarol, false, false, 3, 1, 6, "IS48 3/1/2", false},
        {"the target, failed", kBob, kId, true, false, 1, 4, 5, "IS48 1/4/0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // After the kicked case the client may be out of the room already, after the others it is
        // still inside. Waiting for the unload makes the next case start from a fresh scene.
        if (engine::SceneManager::IsLoaded(scenes::Multi_Ingame)) {
            match->LeaveRoom();
            ASSERT_TRUE(Pump([] { return !engine::SceneManager::IsLoaded(scenes::Multi_Ingame); }));
        }
        // The passed vote leaves its popup up, and the next case would read that message as its
        // own.
        popup->PopupPanelClear();
        const std::vector<Member> members{{kId, kNick, 0, c.host == kId},
                                          {kBob, "Bob", 1, c.host == kBob},
                                          {kCarol, "Ca<b>rol", 2}};
        Room(members);
        ASSERT_TRUE(Enter());
        // Taken after entering, because entering fetches the record once itself and earlier cases
        // have added to the count.
        const int gets = Gets("/hub/free/room/r-1");

        // The buttons go as soon as the message is handled, while the question appears only after
        // the record has been fetched again. That is why the first check needs no wait and the
        // second does.
        Deliver(ForceOut(c.target, c.host));
        EXPECT_FALSE(ButtonsShown());
        ASSERT_TRUE(Pump([&] { return KickScene() != nullptr; }));
        engine.Tick(0);
        EXPECT_EQ(Gets("/hub/free/room/r-1"), gets + 1) << "the record is fetched at the start";
        auto* scene = KickScene();
        // Carol's nickname holds a tag that would turn the rest of the notice bold if it were
        // shown raw, so the expected text goes through the escape.
        const std::string nick = c.target == kId ? kNick : "Ca<b>rol";
        EXPECT_EQ(scene->kickVoteNoticePanel->text, "IS68 " + engine::ui::EscapeRichText(nick));
        EXPECT_EQ(scene->txt_agree->text, "IS70 {0}");
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), scenes::Multi_UserKick);
        // Answering closes the question on this client at once, before any result. In the case
        // without an answer it stays open, and the result further down has to close it.
        if (c.vote) {
            scene->SendKickVote(true);
            engine.Tick(0);
            EXPECT_EQ(KickScene(), nullptr);
            ASSERT_TRUE(Pump([&] { return SentContaining("VOTE_FORCE_OUT"); }));
            EXPECT_TRUE(SentContaining("\"agree\":true"));
        }

        // Pushed without Deliver, because the kicked member closes the socket on this message and
        // a sentinel sent behind it might never be handled.
        server.Push(socketId, KickEnd(c.target, c.agree, c.disagree, c.clients, c.kicked));
        if (c.leaves) {
            ASSERT_TRUE(Pump([&] { return !web->ingameWebSocket->IsOpen(); }));
            EXPECT_EQ(PopupText(), "") << "the kicked member leaves without a message";
            continue;
        }
        // With no messages of its own, Deliver just waits for its sentinel, so the result pushed
        // above has been dealt with when the checks run.
        Deliver(std::vector<std::string>{});
        EXPECT_EQ(KickScene(), nullptr) << "the result closes an open question";
        EXPECT_EQ(PopupText(), c.kicked ? "IS49 {0}" : "");
        if (!c.line.empty()) {
            EXPECT_TRUE(HasLine(c.line));
        }
        EXPECT_TRUE(ButtonsShown()) << "the waiting room comes back";
        EXPECT_EQ(RoundButtonsOn(), std::vector<std::string>{}) << "and no round's buttons with it";
        EXPECT_TRUE(web->ingameWebSocket->IsOpen());
    }
}

TEST_F(RoomKickTest, AKickVoteFromAMemberWhoIsNotTheHostOrAgainstSomeoneGoneOpensNothing) {
    Room({{kId, kNick, 0}, {kBob, "Bob", 1, true}, {kCarol, "Carol", 2}});
    ASSERT_TRUE(Enter());
    const int gets = Gets("/hub/free/room/r-1");
    // Carol is not the host, so the start is dropped before the fetch. The idle second gives a
    // wrongly accepted vote the time to open its scene.
    Deliver(ForceOut(kId, kCarol));
    Idle(1);
    EXPECT_EQ(KickScene(), nullptr);
    EXPECT_TRUE(ButtonsShown());
    EXPECT_EQ(Gets("/hub/free/room/r-1"), gets) << "a forged start fetches nothing";

    // from the host, but the target left before the record came back
    Deliver(ForceOut(kDave, kBob));
    ASSERT_TRUE(Pump([&] { return Gets("/hub/free/room/r-1") == gets + 1; }));
    Idle(1);
    EXPECT_EQ(KickScene(), nullptr);
    // The result still comes for a question that never opened here. It must leave the waiting room
    // with its own buttons and none of the round's.
    Deliver(KickEnd(kDave, 0, 0, 3, false));
    EXPECT_TRUE(ButtonsShown());
    EXPECT_EQ(RoundButtonsOn(), std::vector<std::string>{});
}

// ---- the super kick ---------------------------------------------------------------------

TEST_F(RoomKickTest, ASuperKickFromTheHostRemovesItsTargetAndAForgedOneOrOneForAnotherDoesNothing) {
    Room({{kId, kNick, 0}, {kBob, "Bob", 1, true}, {kCarol, "Carol", 2}});
    ASSERT_TRUE(Enter());
    // The first message has the right target but not the host as sender, the second the host but
    // another target. Three idle seconds outlast the two-second delay of a real kick, so a leave
    // wrongly set going would show.
    Deliver({Chat("SUPER_KICK", std::to_string(kId), kCarol), Chat("SUPER_KICK", std::to_string(kCarol), kBob)});
    Idle(3);
    EXPECT_EQ(PopupText(), "");
    EXPECT_TRUE(web->ingameWebSocket->IsOpen());

    Deliver(Chat("SUPER_KICK", std::to_string(kId), kBob));
    EXPECT_EQ(PopupText(), "IS110 {0}");
    // 1.75 seconds lie before the two-second mark, and the further 0.5 makes 2.25 and passes it.
    Idle(1.75);
    EXPECT_TRUE(web->ingameWebSocket->IsOpen()) << "it leaves two seconds later";
    Idle(0.5);
    EXPECT_TRUE(Pump([&] { return !web->ingameWebSocket->IsOpen(); }));
}

// ---- the super host's notice ------------------------------------------------------------

TEST_F(RoomKickTest, TheHostsNoticeOpensReadOnlyForANewcomerAndOnlyRetextsItAfterwards) {
    Room({{kId, kNick, 0}, {kBob, "Bob", 1, true}});
    ASSERT_TRUE(Enter());
    // The viewer's own greeting, stored so that closing someone else's notice can be seen not to
    // overwrite it.
    engine::PlayerPrefs::SetString(SuperHostManager::kGreetingKey, "mine");
    EXPECT_FALSE(Notice().IsButtonShown());

    // a member's forgery is not shown
    Deliver(Chat("SUPER_HOST_NOTICE", "fake", 4242, ",\"isActive\":true"));
    // The sender 4242 is not the host and has no seat. The message is otherwise complete, so the
    // sender alone keeps it from opening.
    EXPECT_FALSE(Notice().IsButtonShown());
    EXPECT_FALSE(NoticeOpen());

    Deliver(Chat("SUPER_HOST_NOTICE", "<size=200>hi</size>", kBob, ",\"isActive\":true"));
    EXPECT_TRUE(Notice().IsButtonShown());
    EXPECT_TRUE(NoticeOpen());
    EXPECT_TRUE(Notice().GO_Blocker->activeSelf()) << "read-only";
    EXPECT_FALSE(Notice().if_HostNotice->gameObject().activeSelf());
    EXPECT_EQ(Notice().txt_HostNotice->text, "<size=200>hi</size>");
    // The label has rich text off, so the size tag shows as plain characters. That is why this
    // text is kept unescaped.
    EXPECT_FALSE(Notice().txt_HostNotice->richText);

    Notice().CloseHostNotice();
    EXPECT_FALSE(NoticeOpen());
    EXPECT_EQ(engine::PlayerPrefs::GetString(SuperHostManager::kGreetingKey, ""), "mine")
        << "a viewer's OK keeps the own stored greeting";

    Deliver(Chat("SUPER_HOST_NOTICE", "second", kBob, ",\"isActive\":true"));
    EXPECT_FALSE(NoticeOpen()) << "a member who has the button only gets the text";
    EXPECT_EQ(Notice().txt_HostNotice->text, "second");

    // the host's leave hides the button
    Deliver(Envelope("LEAVE_MASTER", "{\"lastMasterId\":2002,\"newMasterId\":1001}", 0));
    // This member is the new host but owns no super-host item, so it gets no button of its own
    // either.
    EXPECT_FALSE(Notice().IsButtonShown());
}

TEST_F(RoomKickTest, ASuperHostHostEditsAndStoresTheGreetingAndSendsItToEachJoinerUnlessBlank) {
    // The item is granted before entering, as the button is expected to be there right after the
    // set-up.
    GiveSuperHost();
    engine::PlayerPrefs::SetString(SuperHostManager::kGreetingKey, "  ");
    Room({{kId, kNick, 0, true}, {kBob, "Bob", 1}});
    ASSERT_TRUE(Enter());
    EXPECT_TRUE(Notice().IsButtonShown());

    Deliver(Join({{kId, kNick, 0, true}, {kBob, "Bob", 1}, {kCarol, "Carol", 2}}, kCarol));
    // One second is well past the half second after which a greeting goes out, so its absence
    // comes from the blank text and not from the delay.
    Idle(1);
    EXPECT_FALSE(SentContaining("SUPER_HOST_NOTICE")) << "a blank greeting is not sent";

    match->OpenHostNotice();
    EXPECT_TRUE(NoticeOpen());
    // The same panel serves both sides: a viewer gets the blocker and the label, the super host
    // the input field without the blocker.
    EXPECT_FALSE(Notice().GO_Blocker->activeSelf());
    EXPECT_TRUE(Notice().if_HostNotice->gameObject().activeSelf());
    Notice().tgl_ActiveGreetings->SetIsOn(true);
    EXPECT_TRUE(Multi_Option::isSuperHostGreetingsOn());
    // The stored value is inverted, 0 for on. The default of -1 tells a stored 0 from a key that
    // was never written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isSuperHostGreetingsOn", -1), 0);
    Notice().if_HostNotice->SetText("  welcome  ");
    Notice().CloseHostNotice();
    // Stored as typed, spaces included. The trimming happens when it is sent, which the last check
    // sees as "welcome".
    EXPECT_EQ(engine::PlayerPrefs::GetString(SuperHostManager::kGreetingKey, ""), "  welcome  ");

    Deliver(Join({{kId, kNick, 0, true}, {kBob, "Bob", 1}, {kCarol, "Carol", 2}, {kDave, "Dave", 3}}, kDave));
    Idle(0.25);
    EXPECT_FALSE(SentContaining("SUPER_HOST_NOTICE")) << "half a second after the join";
    // 0.25 and 0.5 make 0.75 seconds since the join, past the half second.
    Idle(0.5);
    ASSERT_TRUE(Pump([&] { return SentContaining("SUPER_HOST_NOTICE"); }));
    EXPECT_TRUE(SentContaining("\"isActive\":true"));
    EXPECT_TRUE(SentContaining("\"msg\":\"welcome\""));
}

// ---- the report -------------------------------------------------------------------------

class RoomReportTest : public RoomKickTest {
protected:
    // Goes through the match's own loader, then runs one frame so that the scene is there. The
    // object belongs to that scene, so call this again after a report has closed it.
    Multi_Ingame_Report* OpenReport() {
        match->LoadSceneBystring(scenes::Multi_Ingame_Report);
        engine.Tick(0);
        return engine::FindObjectOfType<Multi_Ingame_Report>();
    }
};

TEST_F(RoomReportTest, AReportSpendsATicketAndCarriesTheLogAndTheRoundAndWithoutTicketsSendsNothing) {
    // FillTexts does not fill this list. The refusal at the end reads index 3, which gives "G3",
    // followed by common error 5 and row 65.
    Murvale::GoodsText.Add("G0");
    Murvale::GoodsText.Add("G1");
    Murvale::GoodsText.Add("G2");
    Murvale::GoodsText.Add("G3");
    server.Answer("POST", 7005, "/roomcomplain", devserver::Response{200, "{}"});
    user->info.Tickets = 1;
    Room({{kId, kNick, 0, true}, {kBob, "Bob", 1}});
    ASSERT_TRUE(Enter());
    Deliver({Chat("CHAT", "first", kBob), Chat("CHAT", "<size=0>[1]</size>", kBob)});
    // The round is written in by hand, and the report reads these fields when it builds its text.
    // A spyId of 0 means no spy, so the text must have no spy line.
    match->roundData.presentInfo.presentNm = "사과";
    match->roundData.liarId = kBob;
    match->liarNick = "Bob";
    match->roundData.spyId = 0;

    auto* report = OpenReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->noticeText->text, "IS64 {0} : 1");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), scenes::Multi_Ingame_Report);
    const std::string comment = report->ChatContentString();
    EXPECT_NE(comment.find("Bob <size=0>[2002]</size> first\n"), std::string::npos) << comment;
    EXPECT_EQ(comment.find("\n \n"), std::string::npos) << "no spacer lines";
    // After the talk come the keyword, the liar's id and nickname and the room title, which keeps
    // its tag as typed.
    EXPECT_NE(comment.find("\n라운드제시어 : 사과\n라이어 : 2002 Bob\n방제 : <b>방\n"), std::string::npos) << comment;
    EXPECT_EQ(comment.find("스파이"), std::string::npos);

    // Both presses come before the answer can arrive. The single ticket would also stop a second
    // report later on, so it is the one request on record that proves the press was ignored.
    report->ReportUser();
    report->ReportUser();
    ASSERT_TRUE(Pump([&] { return !engine::SceneManager::IsLoaded(scenes::Multi_Ingame_Report); }));
    const auto posts = Posts("/roomcomplain");
    ASSERT_EQ(posts.size(), 1u) << "a second press on the way spends nothing";
    EXPECT_EQ(posts[0].port, 7005);
    Multi_Ingame_Report::ReportC sent;
    // The body is read back into the report's own type, so the comment is compared as text,
    // whatever escapes the JSON used.
    ASSERT_TRUE(json::ReadSimple(posts[0].body, sent).ok);
    EXPECT_EQ(sent.channelid, 2);
    EXPECT_EQ(sent.type, 1);
    EXPECT_EQ(sent.roomid, "r-1");
    EXPECT_EQ(sent.userid, kId);
    EXPECT_EQ(sent.comment, comment);
    EXPECT_EQ(PopupText(), "IS66 {0}");
    EXPECT_EQ(user->info.Tickets, 0);

    // The first report left 0 tickets. This one is refused on the client, so the server's count
    // stays at 1 and the scene stays open.
    report = OpenReport();
    report->ReportUser();
    Idle(1);
    EXPECT_EQ(Posts("/roomcomplain").size(), 1u);
    EXPECT_EQ(PopupText(), "G3E5\nIS65 {0}");
    EXPECT_TRUE(engine::SceneManager::IsLoaded(scenes::Multi_Ingame_Report));
}

TEST_F(RoomReportTest, AFailedReportIsSilentKeepsTheTicketAndTheSceneOpen) {
    server.Answer("POST", 7005, "/roomcomplain", devserver::Response{500, ""});
    user->info.Tickets = 2;
    Room({{kId, kNick, 0, true}, {kBob, "Bob", 1}});
    ASSERT_TRUE(Enter());
    auto* report = OpenReport();
    report->ReportUser();
    ASSERT_TRUE(Pump([&] { return Posts("/roomcomplain").size() == 1; }));
    // The request on record only shows that the server was reached. The 500 has to come back
    // before the checks, or they would pass without testing how it is handled.
    PumpAnswers();
    EXPECT_EQ(PopupText(), "");
    EXPECT_EQ(user->info.Tickets, 2);
    EXPECT_TRUE(engine::SceneManager::IsLoaded(scenes::Multi_Ingame_Report));
    EXPECT_EQ(report->ChatContentString().find("라운드제시어"), std::string::npos) << "no round, no keyword";
}

}  // namespace
