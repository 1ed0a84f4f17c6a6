// The match's option scene against the loopback server on the virtual clock:
// the controls from the room record, the player-count bounds, OK's update
// and its refusals, closing without OK, and what a non-host sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "0.Common/SceneNames.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "3.Multi/1Multi_Ingame_RoomOption/Multi_Ingame_RoomOption.h"
#include "MatchFixture.h"
#include "engine/DateTime.h"
#include "engine/Object.h"
#include "engine/Scene.h"

namespace {

using Option = Multi_Ingame_RoomOption;

// `option` is set by Open() alone, and Subject() and SubjectBoxes() dereference it, so a test has
// to open the scene before it asks for boxes. CloseScene() leaves the pointer as it was; a test
// that goes on calls Open() again to get the new scene's object.
class RoomOptionTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        engine::SceneManager::Register(scenes::Multi_Ingame_RoomOption, Option::BuildScene);
        // The lobby's builder creates nothing but the SoundManager, so no lobby screen runs beside
        // the match.
        engine::SceneManager::Register(scenes::Multi_Lobby, [](engine::SceneData&) { SoundManager::Create(); });
        engine::SceneManager::LoadScene(scenes::Multi_Lobby, engine::LoadSceneMode::Additive);
        // A tick of zero length gives the engine a frame for the additive load without moving time
        // forward.
        engine.Tick(0);
        // SubjectBoxes() walks the ids 1 to 3 of this list, so a fourth subject needs a change
        // there too. The third name looks like an italic tag on purpose: the label has to show it
        // as plain characters.
        user->subjects.result = {{1, "과일"}, {2, "동물"}, {3, "<i>나라"}};
    }
    void TearDown() override {
        // The kick panel test freezes the clock. Undoing it here and not in that test also covers
        // a run that stops at a failed ASSERT.
        engine::Clock::UseSystem();
        MatchTest::TearDown();
    }

    // The room with these members and settings, entered.
    void EnterRoom(const std::vector<Member>& members, const std::string& password = "", int gameMode = 1,
                   const std::string& settings = R"(,"limit":6,"talkSec":15,"presentQty":12,"subjectList":[1,3],)"
                                                 R"("isObserved":true,"optionMinLP":0,"optionMaxLP":500)") {
        // `settings` is a run of JSON members that begins with a comma and ends without one. An
        // ASSERT in a helper returns from the helper alone, so the calling test still goes on to
        // its own ASSERT on Open().
        Room(members, "GAME_NONE", password, gameMode, settings);
        ASSERT_TRUE(Enter());
    }

    // Opens the scene through the match's option button; the reload answered.
    Option* Open() {
        // The scene is looked up after two frames, and the answers are pumped just when it was
        // found. The last tick lets the controls settle on the answered record. A scene that did
        // not open gives null, which the callers catch with ASSERT_TRUE.
        match->OpenRoomOptionScene();
        engine.Tick(0);
        engine.Tick(0);
        option = engine::FindObjectOfType<Option>();
        if (option) PumpAnswers();
        engine.Tick(0);
        return option;
    }
    // Unloading takes effect in a later frame, so tests tick or pump between CloseScene() and this
    // check.
    bool IsOpen() const { return engine::SceneManager::IsLoaded(scenes::Multi_Ingame_RoomOption); }

    // Null when the list has no box of that id. SubjectBoxes() checks for it; tests that set a box
    // directly count on the ids 1 to 3 from SetUp.
    engine::ui::Toggle* Subject(int id) const {
        auto* box = option->roomSubjectParent->Find("subject" + std::to_string(id));
        return box ? box->GetComponent<engine::ui::Toggle>() : nullptr;
    }
    // A missing box reads as false, the same as an unticked one. The record's list [1,3] gives
    // {true, false, true}.
    std::vector<bool> SubjectBoxes() const {
        std::vector<bool> out;
        for (int id = 1; id <= 3; ++id) out.push_back(Subject(id) && Subject(id)->isOn());
        return out;
    }

    const std::vector<Member> host{{kId, kNick, 0, true}, {kBob, "Bob", 1}};
    Option* option = nullptr;
};

TEST_F(RoomOptionTest, TheHostsSceneShowsTheRoomRecord) {
    // Mode 2 together with optionOpenBook is one entry of the scene's mode list, the fifth, hence
    // modeInt 5 below. The update test goes the other way and sends mode 5 as gameMode 2 with
    // optionOpenBook true.
    EnterRoom(host, "pw12", 2, R"(,"limit":6,"talkSec":15,"presentQty":12,"subjectList":[1,3],"optionOpenBook":true,)"
                               R"("isObserved":true,"optionFriendlyMatch":true,"optionMinLP":30,"optionMaxLP":500)");
    ASSERT_TRUE(Open());
    EXPECT_TRUE(option->isHost);
    EXPECT_FALSE(option->blocker_NoHost->activeSelf());
    EXPECT_TRUE(option->panel->activeSelf());
    EXPECT_EQ(option->if_roomName->text(), "<b>방");
    EXPECT_TRUE(option->tg_roomPW->isOn());
    EXPECT_EQ(option->if_roomPW->text(), "pw12") << "the host sees and re-sends the password";
    EXPECT_EQ(option->countText->text, "6");
    EXPECT_EQ(option->modeInt, 5);
    EXPECT_EQ(option->txt_mode->text, "Mode5");
    EXPECT_EQ(option->modeBG->color, engine::ui::Rgb(196, 0, 69));
    EXPECT_EQ(option->txt_talkTime->text, "15");
    EXPECT_EQ(option->txt_lcWordCount->text, "12");
    EXPECT_EQ(option->if_minLP->text(), "30");
    EXPECT_EQ(option->if_maxLP->text(), "500");
    EXPECT_TRUE(option->toggle_observer->isOn());
    // The settings above leave this flag out, and an absent flag reads as off.
    EXPECT_FALSE(option->toggle_obsPresent->isOn());
    EXPECT_TRUE(option->tg_friendlyMatch->isOn());
    EXPECT_EQ(SubjectBoxes(), (std::vector<bool>{true, false, true}));
    // PlainText() is compared with the raw subject name, so a label that took `<i>` as markup
    // would fail here.
    EXPECT_EQ(option->roomSubjectParent->Find("subject3/Label")->GetComponent<engine::ui::Text>()->PlainText(),
              "<i>나라");
    EXPECT_EQ(option->txt_title->text, "IS5 {0}");
    EXPECT_EQ(option->txt_subject->text, "Option20");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), scenes::Multi_Ingame_RoomOption);
    // a kick vote was never started: the kick button is usable
    EXPECT_TRUE(option->kickBtn->interactable);
}

// The lower bound is the larger of four and the number of members, the upper bound is eight. A
// step past a bound leaves the count where it is.
TEST_F(RoomOptionTest, ThePlayerCountStaysBetweenTheSeatedMembersOrFourAndEight) {
    // `limit` is the count the scene opens with. The downs are applied first and the ups continue
    // from where they ended.
    struct Case {
        int members;
        int limit;
        int downs;
        int ups;
        std::vector<std::string> shown;  // after the downs, then after the ups
    };
    // First row: four downs take 6 to 5, then 4, and stay there; six ups reach 8 after four and
    // stay. Second row: three downs from 6 stop at 5 because five members are seated, and one up
    // gives 6.
    const std::vector<Case> cases{
        {2, 6, 4, 6, {"4", "8"}},  // never below four
        {5, 6, 3, 1, {"5", "6"}},  // never below the seated members
        {2, 8, 0, 2, {"8", "8"}},  // never above eight
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("members " + std::to_string(c.members) + ", limit " + std::to_string(c.limit));
        std::vector<Member> members{{kId, kNick, 0, true}};
        for (int i = 1; i < c.members; ++i) members.push_back({3000 + i, "m" + std::to_string(i), i});
        EnterRoom(members, "", 1, ",\"limit\":" + std::to_string(c.limit) + ",\"subjectList\":[1]");
        ASSERT_TRUE(Open());
        // The argument is a code and not an amount: -2 lowers the count by one and -1 raises it by
        // one.
        for (int i = 0; i < c.downs; ++i) option->ChangeCount(-2);
        EXPECT_EQ(option->countText->text, c.shown[0]);
        for (int i = 0; i < c.ups; ++i) option->ChangeCount(-1);
        EXPECT_EQ(option->countText->text, c.shown[1]);
        option->ChangeCount(0);
        EXPECT_EQ(option->countText->text, c.shown[1]) << "another value changes nothing";
        option->CloseScene();
        match->LeaveRoom();
        // Leaving finishes over several frames. Both scenes must be gone before the next case
        // enters, or its checks could find the previous case's objects.
        ASSERT_TRUE(Pump([&] { return !engine::SceneManager::IsLoaded(scenes::Multi_Ingame); }));
        ASSERT_TRUE(Pump([&] { return !IsOpen(); }));
    }
}

TEST_F(RoomOptionTest, OkSendsOneUpdateWithTheEditedSettingsAndCloses) {
    EnterRoom(host, "pw12");
    ASSERT_TRUE(Open());
    // The name is cut to 20 characters, not bytes: the 14 Korean letters and then `abcdef`, which
    // is what the message below carries.
    option->if_roomName->SetText("가나다라마바사아자차카타파하abcdefghijk");  // 25 characters
    // The toggle decides over the field: with it off the password goes out as an empty string
    // although the field still holds pw12.
    option->tg_roomPW->SetIsOn(false);                                         // the field keeps its text
    option->ChangeCount(-1);
    option->ModeChange(-2);  // mode 1 back to the last: 5, spy with open book
    // -1 raises the talk time, as it does the count. The three calls starting at 15 end at 25, the
    // value sent as talkSec.
    option->TalkTimeChange(-1);
    option->TalkTimeChange(-1);
    option->TalkTimeChange(-1);  // stops at 25
    option->WordCountUp();
    // The order matters for the expected list. Ticking 2 appends it to [1,3], and unticking 1 then
    // leaves [3,2], which is sent in that order.
    Subject(2)->SetIsOn(true);
    Subject(1)->SetIsOn(false);
    option->toggle_obsPresent->SetIsOn(true);
    // Empty bounds are accepted and stand for the widest range: the message has optionMinLP 0 and
    // optionMaxLP 9999999.
    option->if_minLP->SetText("");
    option->if_maxLP->SetText("");
    EXPECT_EQ(option->txt_mode->text, "Mode5");
    option->SendOK();
    ASSERT_TRUE(server.WaitForMessages(socketId, 1, 2));
    EXPECT_EQ(Sent().back(),
              R"({"code":"UPDATE_ROOM","payload":{"limit":7,"roomName":"가나다라마바사아자차카타파하abcdef",)"
              R"("password":"","userId":0,"isObserved":true,"isOpenObservPresentation":true,"talkSec":25,)"
              R"("presentQty":16,"subjectList":[3,2],"gameMode":2,"optionOpenBook":true,"optionMaxLP":9999999,)"
              R"("optionMinLP":0,"optionFriendlyMatch":false},"senderId":1001})");
    engine.Tick(0);
    EXPECT_FALSE(IsOpen());
    // The talk time, word count and subject changes add no button sound, so three is the exact
    // count.
    EXPECT_EQ(Played("button"), 1 + 1 + 1) << "the count, the mode and OK";
}

// The room is entered once and the scene reopened for each case, so a case starts from the record
// again and not from the refused edits of the one before.
TEST_F(RoomOptionTest, AnUpdateTheRoomCannotTakeIsRefusedWithItsMessageAndTheSceneStays) {
    struct Case {
        const char* what;
        bool noSubject;
        std::string minLP, maxLP;
        std::string message;
    };
    // The minimum has to be strictly below the maximum, so 100 and 100 is refused like 200 and
    // 100. A number of eleven digits gets the same message as letters.
    const std::vector<Case> cases{
        {"no subject", true, "0", "500", "Option23"},
        {"equal bounds", false, "100", "100", "Option14"},
        {"minimum above maximum", false, "200", "100", "Option14"},
        {"eleven digits", false, "0", "99999999999", "Option13"},
        {"letters", false, "abc", "100", "Option13"},
    };
    EnterRoom(host);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Open());
        if (c.noSubject) option->DeselectAllSubject();
        // For the cases after the first this also shows that the emptied selection was not kept:
        // the reopened scene has its subjects back.
        EXPECT_EQ(option->subjectList.empty(), c.noSubject);
        option->if_minLP->SetText(c.minLP);
        option->if_maxLP->SetText(c.maxLP);
        option->SendOK();
        EXPECT_EQ(PopupText(), c.message);
        // Cleared so that the next case cannot pass on this case's message.
        popup->PopupPanelClear();
        engine.Tick(0);
        EXPECT_TRUE(IsOpen());
        option->CloseScene();
        engine.Tick(0);
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RoomOptionTest, ClosingWithoutOkLeavesTheRoomRecordAlsoWhenTheReloadFailed) {
    EnterRoom(host);
    // With the room request failing, the scene has to fill its controls from the record the match
    // already holds.
    server.Answer("GET", 8080, "/hub/free/room/r-1", devserver::Response{500, ""});
    ASSERT_TRUE(Open());
    option->DeselectAllSubject();
    Subject(2)->SetIsOn(true);
    EXPECT_EQ(option->subjectList, std::vector<int>{2});
    option->CloseScene();
    engine.Tick(0);
    // The scene edits its own list. The match's record keeps [1,3] although the scene held just
    // {2} when it closed.
    EXPECT_EQ(match->currentRoomData.subjectList, (std::vector<std::int32_t>{1, 3}));

    ASSERT_TRUE(Open());
    EXPECT_EQ(SubjectBoxes(), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(Sent().empty());
}

// Someone who is not the host gets the same controls behind a blocker, and SendOK() then works as
// a plain close: no message, no popup.
TEST_F(RoomOptionTest, ANonHostReadsTheSettingsNeverThePasswordAndOkSendsNothing) {
    // an older server may still send the real text to everybody
    EnterRoom({{kBob, "Bob", 0, true}, {kId, kNick, 1}}, "secret");
    ASSERT_TRUE(Open());
    EXPECT_FALSE(option->isHost);
    EXPECT_TRUE(option->blocker_NoHost->activeSelf());
    EXPECT_TRUE(option->tg_roomPW->isOn());
    EXPECT_EQ(option->if_roomPW->text(), "*");
    // The text object under the field is checked as well, since masking the field's value alone
    // could still leave the real password on screen.
    EXPECT_EQ(option->if_roomPW->gameObject().Find("Text")->GetComponent<engine::ui::Text>()->text.find("secret"),
              std::string::npos);
    EXPECT_FALSE(option->btn_superKick->activeSelf());
    option->SendOK();
    engine.Tick(0);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(PopupText(), "");
    EXPECT_TRUE(Sent().empty());
}

// ---- the kick panel ----------------------------------------------------------------------

TEST_F(RoomOptionTest, TheKickPanelListsTheOtherMembersRefusesTheOperatorAndStartsOneVote) {
    // A fixed clock makes the two Advance calls below exact: 100 after the vote the kick button is
    // still off, and at 121 it is usable again.
    engine::Clock::SetFixed(engine::Clock::UtcNow());
    EnterRoom({{kBob, "Bob", 1}, {kId, kNick, 0, true}, {1, "운영자", 2}, {kCarol, "Ca<b>rol", 3}});
    ASSERT_TRUE(Open());
    option->OpenUserKickScene();
    EXPECT_TRUE(option->panel_Kick->activeSelf());
    EXPECT_FALSE(option->kickBtn->interactable);
    // Gives "-" for a hidden button, so the comparison below covers which buttons show and what
    // they say at once.
    auto label = [&](int i) {
        auto* button = option->kickButtons[static_cast<std::size_t>(i)].Get();
        return button->gameObject().activeSelf() ? button->gameObject().Find("Text")->GetComponent<engine::ui::Text>()->PlainText()
                                                 : std::string("-");
    };
    // by position in the record's list, the own entry left out
    EXPECT_EQ((std::vector<std::string>{label(0), label(1), label(2), label(3), label(4)}),
              (std::vector<std::string>{"Bob", "-", "운영자", "Ca<b>rol", "-"}));
    // Opening the panel disabled the kick button. Cancelling has to give it back, as no vote was
    // started.
    option->CancelKick();
    EXPECT_FALSE(option->panel_Kick->activeSelf());
    EXPECT_TRUE(option->kickBtn->interactable);

    option->OpenUserKickScene();
    // Index 2 is the member with id 1, the operator. The later check on Sent() finds the one vote
    // against 2003, so this press sent nothing.
    option->kickButtons[2]->onClick.Invoke();
    EXPECT_EQ(PopupText(), "운영자는 강퇴할 수 없습니다.^^");
    EXPECT_TRUE(IsOpen());
    option->kickButtons[3]->onClick.Invoke();
    ASSERT_TRUE(server.WaitForMessages(socketId, 1, 2));
    EXPECT_EQ(Sent(), std::vector<std::string>{R"({"code":"FORCE_OUT","payload":{"forceOutUserId":2003},"senderId":1001})"});
    engine.Tick(0);
    EXPECT_FALSE(IsOpen());

    // the pause between two kick votes holds across openings
    engine::Clock::Advance(100);
    ASSERT_TRUE(Open());
    EXPECT_FALSE(option->kickBtn->interactable);
    option->CloseScene();
    engine::Clock::Advance(21);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(option->kickBtn->interactable);
}

// The super kick shares the panel and its button order with the kick vote but sends another
// message: a CHAT carrying a SUPER_KICK code and the id as text, where the vote sends FORCE_OUT
// with a number.
TEST_F(RoomOptionTest, TheSuperKickPanelRefusesTheOperatorAndSendsOneSuperKick) {
    EnterRoom({{kBob, "Bob", 1}, {kId, kNick, 0, true}, {1, "운영자", 2}, {kCarol, "Carol", 3}});
    ASSERT_TRUE(Open());
    option->OpenSuperKickPanel();
    EXPECT_TRUE(option->panel_Kick->activeSelf());
    option->kickButtons[2]->onClick.Invoke();
    EXPECT_EQ(PopupText(), "운영자는 강퇴할 수 없습니다.^^");
    EXPECT_TRUE(IsOpen());
    option->kickButtons[3]->onClick.Invoke();
    ASSERT_TRUE(server.WaitForMessages(socketId, 1, 2));
    EXPECT_EQ(Sent(), std::vector<std::string>{R"({"code":"CHAT","payload":{"code2":"SUPER_KICK","msg":"2003"},"senderId":1001})"});
    engine.Tick(0);
    EXPECT_FALSE(IsOpen());
}

TEST_F(RoomOptionTest, NoKickIsOfferedDuringARoundAndMoreMembersThanButtonsFillOnlyTheButtons) {
    std::vector<Member> crowd{{kId, kNick, 0, true}};
    for (int i = 1; i < 10; ++i) crowd.push_back({3000 + i, "m" + std::to_string(i), i});
    // A running round blocks the kick twice: the button is off, and KickSetting(), called directly
    // past the button, still leaves the panel closed.
    Room(crowd, "GAME_EXPLAIN", "", 1, ",\"subjectList\":[1]");
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(Open());
    EXPECT_FALSE(option->kickBtn->interactable);
    option->KickSetting();
    EXPECT_FALSE(option->panel_Kick->activeSelf());
    option->CloseScene();
    engine.Tick(0);

    // The match is not entered again. Room() changes the record, and Open() brings it into the
    // scene through its reload.
    Room(crowd, "GAME_NONE", "", 1, ",\"subjectList\":[1]");
    ASSERT_TRUE(Open());
    option->KickSetting();
    int shown = 0;
    for (const auto& button : option->kickButtons) shown += button->gameObject().activeSelf() ? 1 : 0;
    // Ten members meet eight buttons. Button 0 belongs to this player and stays hidden, 1 to 7
    // show, and the last two members get none.
    EXPECT_EQ(shown, 7) << "eight buttons, the own entry first";
}

// The match is left with the option scene still open; nothing here calls CloseScene(), so the
// scene has to go by itself.
TEST_F(RoomOptionTest, TheOptionSceneUnloadsWithItsMatch) {
    EnterRoom(host);
    ASSERT_TRUE(Open());
    match->LeaveRoom();
    ASSERT_TRUE(Pump([&] { return !engine::SceneManager::IsLoaded(scenes::Multi_Ingame); }));
    ASSERT_TRUE(Pump([&] { return !IsOpen(); }));
}

}  // namespace
