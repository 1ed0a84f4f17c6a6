// A match round against the loopback server on the virtual clock: the words
// and roles of every mode, the explanations, the talk and its time buttons,
// the vote and its counts, the liar's last guess, who won, a cancelled round,
// the reset after a round, the LP floor and the in-match items.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "0.Common/Murvale.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "3.Multi/1Multi_Ingame/IngamePopupManager.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "3.Multi/1Multi_Ingame/LastChanceButton.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame_UI.h"
#include "3.Multi/1Multi_Ingame/PortraitChatManager.h"
#include "3.Multi/1Multi_Ingame/UpperSideManager.h"
#include "MatchFixture.h"
#include "Props/Multi_Option.h"
#include "engine/Effects.h"
#include "engine/Prefs.h"
#include "json/Json.h"
#include "support/Settle.h"

namespace {

using MurvaleCommon::Murvale;

// Four members, this player first and host; the round's subject "과일",
// keyword "사과", fool's word "배", candidates 사과, 배, 감.
class RoundTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // rows that show their arguments; the two-argument ones both
        Murvale::IngameSceneText.Reset();
        // A row given its argument shows it, as in "IS23 " and the nick, while one shown without
        // an argument keeps its placeholder. That is why many expectations below end in "{0}".
        // Rows 22, 24 and 122 take two values.
        for (int i = 0; i < 124; ++i)
            Murvale::IngameSceneText.Add("IS" + std::to_string(i) +
                                         (i == 22 || i == 24 || i == 122 ? " {0} {1}" : " {0}"));
        for (int i = 0; i < 4; ++i) Murvale::shortMode.Add("short" + std::to_string(i));
        engine::SceneManager::Register(scenes::Multi_Lobby, [](engine::SceneData&) { SoundManager::Create(); });
        engine::SceneManager::LoadScene(scenes::Multi_Lobby, engine::LoadSceneMode::Additive);
        engine.Tick(0);
        AccountsAnswer(100);
    }

    // Every account the seats and the reload ask for, with `lp` for this player.
    void AccountsAnswer(int lp) {
        // The id is whatever follows the last slash, so one handler serves all seats: 1001 gets
        // `lp`, the others 50. Tests call this again in mid-match to change what the next account
        // reload finds.
        server.On("GET", 7004, "/user/*", [lp](const devserver::Request& r) {
            const std::string id = r.path.substr(r.path.rfind('/') + 1);
            return devserver::Response{200, "{\"Id\":" + id + ",\"Lpoints\":" + (id == "1001" ? std::to_string(lp) : "50") +
                                                ",\"LevelNo\":3,\"ExpNo\":40,\"GoalExp\":100}"};
        });
        server.Answer("GET", 7006, "/user/skin/*", devserver::Response{200, "[]"});
    }

    // The same four ids, nicks and positions are written out again in PhaseStart(), so a change
    // here has to be made there too.
    std::vector<Member> Members() const {
        return {{kId, kNick, 0, true}, {kBob, "Bob", 1}, {kCarol, "Carol", 2}, {kDave, "Dave", 3}};
    }

    // The room, entered, in `mode`.
    void EnterRoom(int mode = 1, bool openBook = false) {
        // Entering makes the seats ask for their accounts. Those answers are settled here so that
        // none arrives in the middle of a test. Callers wrap this in ASSERT_NO_FATAL_FAILURE
        // because an ASSERT in a helper does not end the test itself.
        Room(Members(), "GAME_NONE", "", mode, openBook ? ",\"optionOpenBook\":true" : "");
        ASSERT_TRUE(Enter());
        ASSERT_TRUE(SettleAnswers(engine));
    }

    // The roles appear twice in the message, as liarId and spyId and as flags on each player, both
    // derived from the same arguments. A spy of 0 matches no player, which makes a round without
    // one.
    static std::string PhaseStart(std::int64_t liar, std::int64_t spy = 0) {
        std::string players = "[";
        for (auto [id, nick] : std::vector<std::pair<std::int64_t, std::string>>{
                 {kId, kNick}, {kBob, "Bob"}, {kCarol, "Carol"}, {kDave, "Dave"}}) {
            // More than the opening bracket in the string means that a player came before, so a
            // comma is due.
            if (players.size() > 1) players += ",";
            players += "{\"userId\":" + std::to_string(id) + ",\"userNickname\":\"" + nick +
                       "\",\"isLiar\":" + (id == liar ? "true" : "false") + ",\"isSpy\":" + (id == spy ? "true" : "false") +
                       "}";
        }
        players += "]";
        return Envelope("PHASE_START",
                        "{\"liarId\":" + std::to_string(liar) + ",\"spyId\":" + std::to_string(spy) +
                            R"(,"presentInfo":{"subjectNm":"과일","presentNm":"사과"},"players":)" + players +
                            ",\"clients\":" +
                            ClientsJson({{kId, kNick, 0, true}, {kBob, "Bob", 1}, {kCarol, "Carol", 2}, {kDave, "Dave", 3}}) +
                            R"(,"baboPresentInfo":{"subjectNm":"과일","presentNm":"배"},"presents":["사과","배","감"]})",
                        0);
    }
    static std::string Tick(const char* name, int sec, std::int64_t userId = 0) {
        return Envelope("TICK",
                        "{\"name\":\"" + std::string(name) + "\",\"sec\":" + std::to_string(sec) +
                            ",\"userId\":" + std::to_string(userId) + "}",
                        0);
    }
    static std::string Bare(const char* code, std::int64_t sender = 0) { return Envelope(code, "\"\"", sender); }
    // The text goes between the quotes unescaped, so it must hold no quote or backslash. The
    // explanation test writes its own envelope with json::WriteFull for texts that may need
    // escaping.
    static std::string Explain(const std::string& text, std::int64_t sender) {
        return Envelope("EXPLAIN", "\"" + text + "\"", sender);
    }
    static std::string Basic(const char* code, std::int64_t userId) {
        return Envelope(code, "{\"userId\":" + std::to_string(userId) + "}", 0);
    }

    // A round started with `liar` (and `spy`), its words handed out.
    void StartRound(std::int64_t liar, std::int64_t spy = 0) {
        // A round opens with two narrator lines, played through here with holds of two and three
        // seconds, followed by the answers to the round start's requests. After this the words are
        // out and a test can deliver the next phase.
        Deliver(PhaseStart(liar, spy));
        Narration(2);
        Narration(3);
        ASSERT_TRUE(SettleAnswers(engine));
    }
    // A narrator line of `hold` seconds typed and held.
    void Narration(double hold) { engine.Advance(hold + 0.6); }

    std::string WordLine() const { return match->upperUIManager->etcWordOrRole->text; }
    // The narrator's line once typed.
    std::string Narrator() {
        // This moves the clock by half a second. A Narration() after it adds to that half second
        // and does not start from the line's beginning.
        engine.Advance(0.5);
        return match->portraitChatManager->contentsText->text;
    }
    // Empty when the help popup is closed, so a comparison with a text also proves that it is
    // open.
    std::string Help() const {
        const auto* help = match->popupManager.Get();
        return help->popup_help->activeSelf() ? help->txt_helpPopup->text : "";
    }
    std::string LastSent() const {
        const auto sent = Sent();
        return sent.empty() ? "" : sent.back();
    }
    // `count` is the total on this socket and not the number of new messages, so tests take
    // Sent().size() first and wait for `before + 1`.
    bool WaitSent(std::size_t count) { return server.WaitForMessages(socketId, count, 2); }
    std::string Status() const { return match->currentRoomData.gameStatus; }
    IngameUserSlot* SeatOf(std::int64_t id) const { return match->GetSlotDataByUserId(id); }
    // The seat is dereferenced, so ask for seated players only.
    std::string Balloon(std::int64_t id) const { return SeatOf(id)->explainBallonText->text; }
    void Type(const std::string& text) { match->IF_chat->SetTextFromUser(text); }
    // Out of the room, back to the lobby.
    void Leave() {
        // The match object goes away with its scene, so the pointer is dropped once the scene is
        // unloaded, and the popup is cleared as well. Tests that loop over cases end each one with
        // this before entering again.
        match->LeaveRoom();
        ASSERT_TRUE(Pump([] { return !engine::SceneManager::IsLoaded(scenes::Multi_Ingame); }));
        popup->PopupPanelClear();
        match = nullptr;
    }
    // Finds a part of a line. It serves the summaries and result lines, whose full text the tests
    // do not spell out, where HasLine() is given the entire line.
    bool LineContains(const std::string& part) const {
        for (const auto& l : Lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// ---- words and roles ----------------------------------------------------------------------

TEST_F(RoundTest, EachModeShowsTheLiarTheSpyAndTheOthersTheirWordOrRole) {
    // One case is one round seen by this player. `word` is the line at the top, `effect` the
    // sound, `help` the popup and `narrator` the spoken line; the four must agree on the role.
    struct Case {
        int mode;
        std::int64_t liar, spy;
        std::string word, effect, help, narrator;
    };
    const std::string nick = kNick;
    // In modes 1 and 2 the liar gets a role text in place of the word. The spy of mode 2 gets the
    // keyword with a mark after it and the liar's sound, but a help text and a narrator line of
    // its own.
    const Case cases[] = {
        {1, kId, 0, "IS84 {0}", "pickedLiar", "IS94 {0}", "IS23 " + nick},
        {1, kBob, 0, "사과", "pickedNormal", "IS93 {0}", "IS22 " + nick + " 사과"},
        {2, kId, kBob, "IS84 {0}", "pickedLiar", "IS94 {0}", "IS23 " + nick},
        {2, kBob, kId, "사과 (short2)", "pickedLiar", "IS95 {0}", "IS24 " + nick + " 사과"},
        {2, kBob, kCarol, "사과", "pickedNormal", "IS93 {0}", "IS22 " + nick + " 사과"},
        // the liar who is not told sees the fool's word like a normal player
        {3, kId, 0, "배", "pickedNormal", "IS93 {0}", "IS22 " + nick + " 배"},
        {3, kBob, 0, "사과", "pickedNormal", "IS93 {0}", "IS22 " + nick + " 사과"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", liar " + std::to_string(c.liar) + ", spy " +
                     std::to_string(c.spy));
        // Drops stored preferences so that nothing saved by one case changes what the next one
        // shows.
        engine::PlayerPrefs::DeleteAll();
        ASSERT_NO_FATAL_FAILURE(EnterRoom(c.mode));
        // The count is taken first because the check is for exactly one more sound, whatever was
        // played before.
        const int effects = Played(c.effect);
        Deliver(PhaseStart(c.liar, c.spy));
        EXPECT_TRUE(match->isStart);
        EXPECT_EQ(WordLine(), " ") << "blanked until the words come";
        EXPECT_EQ(match->upperUIManager->etcSubject->text, "과일");
        Narration(2);
        EXPECT_EQ(WordLine(), c.word);
        EXPECT_EQ(Played(c.effect), effects + 1);
        EXPECT_EQ(Help(), c.help);
        EXPECT_EQ(Narrator(), c.narrator);
        EXPECT_EQ(match->liarNick, c.liar == kId ? nick : "Bob");
        EXPECT_EQ(match->spyNick, c.spy == 0 ? "" : c.spy == kId ? nick : c.spy == kBob ? "Bob" : "Carol");
        // The fool's word is kept in all modes, also where nobody is shown it.
        EXPECT_EQ(match->baboWord, "배");
        ASSERT_NO_FATAL_FAILURE(Leave());
    }
}

// The button is there as soon as the round starts, but the panel opens by itself when the first
// narrator line ends. OpenOpenBookPanel() on an open panel closes it.
TEST_F(RoundTest, TheOpenBookShowsEveryoneTheCandidatesAndTheOneLetterSubjectItsHelp) {
    ASSERT_NO_FATAL_FAILURE(EnterRoom(1, true));
    Deliver(PhaseStart(kId));
    EXPECT_TRUE(match->btn_OpenBook->activeSelf());
    Narration(2);
    ASSERT_TRUE(match->panel_OpenBook->activeSelf()) << "the liar sees them too";
    std::vector<std::string> words;
    // Hidden buttons are skipped, so what remains must be exactly the round's three candidates in
    // their order.
    for (const auto& b : match->btns_OpenBook)
        if (b->gameObject().activeSelf()) words.push_back(b->gameObject().GetComponentInChildren<engine::ui::Text>()->text);
    EXPECT_EQ(words, (std::vector<std::string>{"사과", "배", "감"}));
    match->OpenOpenBookPanel();
    EXPECT_FALSE(match->panel_OpenBook->activeSelf());
}

// ---- explanations -------------------------------------------------------------------------

TEST_F(RoundTest, TheOwnExplanationGoesOutByTheButtonOrWhenTheTimerReachesZero) {
    // Runs one turn from the prompt to the message coming back. `how` picks between the player's
    // own press and the timer; both must send the same kind of message and close the turn.
    struct Case {
        const char* how;
        std::string typed;
        std::optional<std::string> sent;  // none: nothing goes out and the turn stays open
    };
    // Blanks around the text are trimmed, tags are sent as typed, and 120 letters are cut to 100.
    // A text of blanks alone counts as nothing typed.
    const Case cases[] = {
        {"button", "  빨갛고 둥글다  ", "빨갛고 둥글다"},
        {"timer", "<b>달다</b>", "<b>달다</b>"},
        {"timer", "   ", std::nullopt},
        {"button", std::string(120, 'a'), std::string(100, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " [" + c.typed + "]");
        ASSERT_NO_FATAL_FAILURE(EnterRoom());
        StartRound(kBob);
        Deliver(Basic("SERVER_EXPLAIN", kId));
        EXPECT_EQ(Status(), "GAME_EXPLAIN");
        EXPECT_TRUE(SeatOf(kId)->isExplaing);
        EXPECT_EQ(Narrator(), "IS26 " + std::string(kNick));
        // The turn opens with the end of the narrator's line. Half a second of it has already
        // passed in Narrator() above.
        Narration(2);
        EXPECT_EQ(PopupText(), "IS28 {0}");
        EXPECT_TRUE(match->isMyExplainTurn);
        popup->PopupPanelClear();

        Type(c.typed);
        const auto before = Sent().size();
        if (std::string(c.how) == "button") {
            match->SendExplain();
        } else {
            // The shown time runs two seconds ahead: 3 from the server shows as 1s, and 2 is
            // already zero. Zero is the moment the typed text is sent, so the first tick must send
            // nothing.
            Deliver(Tick("explain", 3, kId));
            EXPECT_EQ(match->ui->timerText->text, "1s") << "two seconds ahead of the server";
            EXPECT_EQ(Sent().size(), before);
            Deliver(Tick("explain", 2, kId));
            EXPECT_EQ(match->ui->timerText->text, "");
        }
        if (!c.sent) {
            // Gives a wrongly sent message time to reach the server; without it the unchanged
            // count would prove little.
            PumpAnswers();
            EXPECT_EQ(Sent().size(), before);
            EXPECT_TRUE(HasLine("IS102 {0}"));
            EXPECT_TRUE(match->isMyExplainTurn);
            ASSERT_NO_FATAL_FAILURE(Leave());
            continue;
        }
        ASSERT_TRUE(WaitSent(before + 1));
        // The expected text comes from the game's own message writer, so this checks what is sent
        // and by whom, not how the JSON is laid out.
        EXPECT_EQ(LastSent(), MurvaleCommon::WriteRoomMessage("EXPLAIN", *c.sent, kId));
        EXPECT_EQ(match->IF_chat->text(), "");
        EXPECT_FALSE(match->isMyExplainTurn);
        EXPECT_TRUE(match->isSentExplain);

        // shown when it comes back
        Deliver(Envelope("EXPLAIN", json::WriteFull(*c.sent), kId));
        EXPECT_FALSE(SeatOf(kId)->isExplaing);
        // The number in the balloon is the speaking order, which starts at 1 for the round, and
        // the next speaker's number moves on to 2.
        EXPECT_EQ(Balloon(kId), "1." + *c.sent);
        EXPECT_EQ(match->orderNum, 2);
        EXPECT_TRUE(HasLine("[" + engine::ui::EscapeRichText(kNick) + "] : " + engine::ui::EscapeRichText(*c.sent)));
        engine.Advance(0.5);
        // Half a second types part of the line, so just its beginning is compared. Three bytes are
        // one whole Korean syllable in UTF-8, and equally `<b>` or `aaa` in the other cases.
        EXPECT_EQ(match->portraitChatManager->contentsText->PlainText().substr(0, 3), c.sent->substr(0, 3))
            << "the speaker's own words";
        ASSERT_NO_FATAL_FAILURE(Leave());
    }
}

// The turn can be opened by the prompt or, when that was missed, by an explain tick that names
// this player. Once it has timed out, a late prompt must not open it again.
TEST_F(RoundTest, AMissedTurnIsGivenBackByItsTimerAndATimedOutOneIsToldSo) {
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    // not in a round: ignored
    Deliver(Basic("SERVER_EXPLAIN", kBob));
    // Without a round started the prompt changes nothing. The same kind of message does move the
    // status once a round runs.
    EXPECT_EQ(Status(), "GAME_NONE");
    StartRound(kBob);

    // the prompt was missed, the timer names this player: the turn is open
    Deliver(Tick("explain", 10, kId));
    EXPECT_TRUE(match->isMyExplainTurn);
    EXPECT_EQ(Status(), "GAME_EXPLAIN");
    // the turn times out: an empty explanation with its number
    Deliver(Basic("EXPLAIN_TIMEOUT", kId));
    EXPECT_TRUE(match->isOverMyTurn);
    EXPECT_FALSE(match->isMyExplainTurn);
    // A turn that timed out still uses up its number, so the balloon holds "1." with no text
    // behind it.
    EXPECT_EQ(Balloon(kId), "1.");
    // a late prompt for that turn only says it is over
    Deliver(Basic("SERVER_EXPLAIN", kId));
    Narration(2);
    EXPECT_EQ(PopupText(), "IS86 {0}");
    EXPECT_FALSE(match->isMyExplainTurn);
    popup->PopupPanelClear();

    // someone without a seat: the narrator says so instead
    Deliver(Explain("누구", 777));
    EXPECT_EQ(Narrator(), "IS27 {0}");
    // A speaker without a seat takes no number. The count stays at 2, and Bob gets that number
    // just below.
    EXPECT_EQ(match->orderNum, 2);
    Deliver(Explain("", kBob));
    EXPECT_EQ(Balloon(kBob), "2.") << "an empty explanation still takes its number";
}

TEST_F(RoundTest, AQuickTurnsClosingLineLeavesTheNextExplainersPromptAlone) {
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    StartRound(kCarol);
    // Bob explains at once and this player's turn comes before Bob's line is over
    Deliver({Basic("SERVER_EXPLAIN", kBob), Explain("빨강", kBob)});
    // The prompt for this player arrives one second into Bob's line. At 2.5 seconds Bob's line
    // would have ended, while the new prompt is just 1.5 seconds old.
    engine.Advance(1);
    Deliver(Basic("SERVER_EXPLAIN", kId));
    engine.Advance(1.5);
    EXPECT_TRUE(match->portraitChatManager->portraitChatWindow->activeSelf()) << "Bob's line's end leaves it open";
    EXPECT_EQ(match->portraitChatManager->contentsText->text, "IS26 " + std::string(kNick));
    EXPECT_EQ(PopupText(), "");
    const int prompts = Played("myTurn");
    // Brings the prompt's own age to 3.1 seconds, past its hold, so now the box, the sound and the
    // open turn must come, once.
    Narration(1);
    EXPECT_EQ(PopupText(), "IS28 {0}");
    EXPECT_EQ(Played("myTurn"), prompts + 1);
    EXPECT_TRUE(match->isMyExplainTurn);
    EXPECT_FALSE(match->portraitChatManager->portraitChatWindow->activeSelf()) << "its own end closes it";
}

TEST_F(RoundTest, ALateExplanationIsForAPlayerWithoutOneAndShowsStarred) {
    // Balloon, status and observing are the state the late explanation is judged by. `outcome`
    // starts with a marker that picks the check: "sent:" for a message, "box:" for the popup,
    // "line:" for a chat line.
    struct Case {
        const char* why;
        std::string balloon;  // the own balloon before
        std::string status;
        bool observing;
        std::string typed;
        std::string outcome;  // what is sent, or the box or line shown
    };
    // A balloon with a number and no text counts as not explained, so "1." may still send while
    // "1.빨강" may not. An empty field and a field of blanks are refused in different places: the
    // first by the popup, the second by a chat line.
    const Case cases[] = {
        {"no turn", "", "GAME_TALK", false, " 늦었다 ", "sent:늦었다"},
        {"empty turn", "1.", "GAME_TALK", false, "늦었다", "sent:늦었다"},
        {"explained", "1.빨강", "GAME_TALK", false, "늦었다", "box:IS58 {0}"},
        {"vote", "", "GAME_VOTE", false, "늦었다", "box:IS57 {0}"},
        {"observer", "", "GAME_TALK", true, "늦었다", "box:IS56 {0}"},
        {"nothing typed", "", "GAME_TALK", false, "", "box:IS59 {0}"},
        {"blanks", "", "GAME_TALK", false, "   ", "line:빈칸을 입력하셨습니다."},
    };
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    StartRound(kBob);
    SeatOf(kId)->orderNumber = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        popup->PopupPanelClear();
        // The state is written straight into the match, so all seven cases share one round and
        // none has to play up to its situation.
        SeatOf(kId)->explainBallonText->text = c.balloon;
        match->currentRoomData.gameStatus = c.status;
        match->isObserving = c.observing;
        Type(c.typed);
        const auto before = Sent().size();
        match->SendLateExplain();
        // rfind with position 0 looks at the start only, which makes it a prefix test. substr(5)
        // and substr(4) then cut the marker off.
        if (c.outcome.rfind("sent:", 0) == 0) {
            ASSERT_TRUE(WaitSent(before + 1));
            EXPECT_EQ(LastSent(), MurvaleCommon::WriteRoomMessage("LATE_EXPLAIN", c.outcome.substr(5), kId));
            EXPECT_EQ(match->IF_chat->text(), "");
            continue;
        }
        PumpAnswers();
        EXPECT_EQ(Sent().size(), before);
        if (c.outcome.rfind("box:", 0) == 0) {
            EXPECT_EQ(PopupText(), c.outcome.substr(4));
        } else {
            EXPECT_TRUE(HasLine(c.outcome.substr(5)));
        }
    }
    // Back to being a player, since the last part is about receiving.
    match->isObserving = false;

    // received: the sender's number with a star; one who never had a turn shows 0
    SeatOf(kBob)->ReceiveExplain("빨강", 2);
    Deliver({Envelope("LATE_EXPLAIN", "\"<i>덧붙임\"", kBob), Envelope("LATE_EXPLAIN", "\"처음\"", kCarol)});
    // Bob spoke second, so his late text replaces the balloon as "2*.". Carol never had a turn, so
    // her number is 0. The tag shows as typed in the balloon and escaped in the chat line.
    EXPECT_EQ(Balloon(kBob), "2*.<i>덧붙임");
    EXPECT_EQ(Balloon(kCarol), "0*.처음");
    EXPECT_TRUE(HasLine("[Bob]* : " + engine::ui::EscapeRichText("<i>덧붙임")));
}

// ---- talk ---------------------------------------------------------------------------------

TEST_F(RoundTest, TheTalkGivesPlayersOneFreeTimeChangeAndTellsEveryoneWhoChanged) {
    // Collects what INGAME_BTN_ONOFF announces. The first flag says whether the two time buttons
    // are usable. The second stays true after the free change is spent and turns false when the
    // talk ends.
    std::vector<std::pair<bool, bool>> buttons;
    // The event is static and the handler writes to a local of this test, so the subscription has
    // to be ended before that local goes away.
    const auto sub = Multi_Ingame::INGAME_BTN_ONOFF.Subscribe([&](bool t, bool h) { buttons.emplace_back(t, h); });
    ASSERT_NO_FATAL_FAILURE(EnterRoom(1, true));
    StartRound(kBob);
    Deliver(Bare("PHASE_TALK"));
    EXPECT_EQ(Status(), "GAME_TALK");
    EXPECT_EQ(Narrator(), "IS29 {0}");
    // Emptied first, so that the comparison after the narration shows a single announcement made
    // when the talk opens.
    buttons.clear();
    Narration(2);
    EXPECT_EQ(buttons, (std::vector<std::pair<bool, bool>>{{true, true}}));
    EXPECT_FALSE(match->panel_OpenBook->activeSelf());
    EXPECT_TRUE(HasLine("IS30 {0}"));
    Deliver(Tick("talk", 2));
    EXPECT_EQ(match->ui->timerText->text, "2s") << "the talk timer has no offset";

    const auto before = Sent().size();
    // True asks for more time and false for less: TIME_EXTEND here, TIME_REDUCE in the item test.
    match->RequestExtraTime(true);
    ASSERT_TRUE(WaitSent(before + 1));
    EXPECT_EQ(LastSent(), R"({"code":"TIME_EXTEND","payload":"","senderId":1001})");
    EXPECT_TRUE(match->btn_2xTimer->interactable) << "the item may buy another";
    EXPECT_EQ(buttons.back(), std::make_pair(false, true));
    // The other direction draws on the same free change, so it sends nothing either.
    match->RequestExtraTime(false);
    PumpAnswers();
    EXPECT_EQ(Sent().size(), before + 1) << "the second press waits for the item";

    Deliver({Bare("TIME_EXTEND", kCarol), Bare("TIME_REDUCE", kDave)});
    EXPECT_TRUE(HasLine("IS45 Carol"));
    EXPECT_TRUE(HasLine("IS46 Dave"));

    Deliver(Bare("SERVER_TALK_END"));
    // The status already moves to the vote when the talk ends. PHASE_VOTE, which opens the actual
    // voting, is a separate message.
    EXPECT_EQ(Status(), "GAME_VOTE");
    EXPECT_FALSE(match->btn_2xTimer->interactable);
    EXPECT_EQ(buttons.back(), std::make_pair(false, false));
    EXPECT_EQ(match->ui->timerText->text, "");
    Multi_Ingame::INGAME_BTN_ONOFF.Unsubscribe(sub);
}

// ---- the vote -----------------------------------------------------------------------------

TEST_F(RoundTest, AVoteNeedsAChoiceWhileTimeIsLeftAndTellsOnlyWhoVoted) {
    // A vote is a choice on a seat followed by SendVote(false). Until the send, the choice can be
    // moved; after it the vote is closed and a second send does nothing.
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    StartRound(kBob);
    Deliver(Bare("PHASE_VOTE"));
    EXPECT_TRUE(match->isVoteTime);
    EXPECT_TRUE(match->voteButton->activeSelf());
    EXPECT_TRUE(SeatOf(kBob)->explainBallon->activeSelf());
    EXPECT_TRUE(SeatOf(kBob)->thisButton->interactable) << "balloons are the vote targets";

    const auto before = Sent().size();
    // With time left and nobody chosen the press is refused with a box and the vote stays open, so
    // the player can still choose.
    match->SendVote(false);
    EXPECT_EQ(PopupText(), "IS33 {0}") << "nobody chosen yet";
    EXPECT_TRUE(match->isVoteTime);
    popup->PopupPanelClear();

    SeatOf(kCarol)->thisButton->Press();
    SeatOf(kBob)->thisButton->Press();
    EXPECT_EQ(match->votedUserID, kBob) << "the choice can change";
    // The mark is a single object that is hung under the chosen seat, so choosing Bob takes it
    // away from Carol.
    EXPECT_EQ(match->voteMark->parent(), &SeatOf(kBob)->gameObject());
    match->SendVote(false);
    ASSERT_TRUE(WaitSent(before + 1));
    EXPECT_EQ(LastSent(), R"({"code":"VOTE","payload":{"userId":1001,"voteUserId":2002},"senderId":1001})");
    EXPECT_TRUE(HasLine("💙IS80 Bob💙"));
    EXPECT_FALSE(match->isVoteTime);
    EXPECT_FALSE(match->voteMark->activeSelf());
    match->SendVote(false);
    PumpAnswers();
    EXPECT_EQ(Sent().size(), before + 1) << "one vote";

    // The line names the voter. Whom they voted for must not be given away while others are still
    // voting.
    Deliver(Envelope("VOTE", R"({"userId":2003,"voteUserId":0})", kCarol));
    EXPECT_TRUE(HasLine("IS47 Carol"));
}

// Two ways to the same end: an explicit abstention, and the vote button pressed with no time left.
// Neither sends anything; both write the abstention line and close the vote.
TEST_F(RoundTest, AtTheTimersEndTheVoteButtonAbstainsAndAnAbstentionSendsNothing) {
    for (bool abstain : {false, true}) {
        SCOPED_TRACE(abstain ? "abstain" : "vote button at 0");
        ASSERT_NO_FATAL_FAILURE(EnterRoom());
        StartRound(kBob);
        Deliver(Bare("PHASE_VOTE"));
        // The vote timer is ahead of the server like the explain timer, so a tick of 2 means zero,
        // and the press that would otherwise ask for a choice abstains.
        if (!abstain) Deliver(Tick("vote", 2));
        const auto before = Sent().size();
        match->SendVote(abstain);
        PumpAnswers();
        EXPECT_EQ(Sent().size(), before);
        EXPECT_TRUE(HasLine("💙IS7 {0}💙"));
        EXPECT_FALSE(match->isVoteTime);
        EXPECT_EQ(match->votedUserID, 0);
        ASSERT_NO_FATAL_FAILURE(Leave());
    }
}

TEST_F(RoundTest, TheCountsListMostVotesFirstWithAbstentionsAndALeftPlayer) {
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    StartRound(kBob);
    Deliver(Bare("PHASE_VOTE"));
    // The counts come unsorted as 1, 3, 3, 2. The id -1 stands for abstentions, and 9999 has no
    // seat and is listed as a left user. Bob and the abstentions tie at 3 and appear in the order
    // they came.
    Deliver(Envelope("SERVER_VOTE_END",
                     R"({"status":"x","liarArrested":false,"spyArrested":false,"voteResult":[)"
                     R"({"userId":2003,"qty":1},{"userId":2002,"qty":3},{"userId":-1,"qty":3},{"userId":9999,"qty":2}]})",
                     0));
    // The status changes as soon as the message is handled, while the window with the counts waits
    // for the narrator's line to end.
    EXPECT_EQ(Status(), "GAME_RESULT");
    EXPECT_FALSE(match->isVoteTime);
    EXPECT_EQ(Narrator(), "IS34 {0}");
    Narration(2);
    EXPECT_TRUE(match->resultWindow->activeSelf());
    EXPECT_EQ(match->resultText->text, "Bob : 3\nIS7 {0} : 3\nLeft User : 2\nCarol : 1\n");
}

// ---- outcomes -----------------------------------------------------------------------------

TEST_F(RoundTest, TheWinnerFollowsTheArrestsAndTheLiarsPick) {
    // `pick` is the word the server announces for a caught liar; it must be set in each case with
    // liarArrested, because the test dereferences it there. `liarWins` is the expected outcome.
    struct Case {
        const char* what;
        int mode;
        std::int64_t liar, spy;
        bool liarArrested, spyArrested;
        std::optional<std::string> pick;  // the announced pick; none: no last guess
        bool liarWins;
    };
    // A caught liar wins by naming the keyword, even if the spy was caught too. A liar who is not
    // caught wins, unless the spy was caught.
    const Case cases[] = {
        {"caught liar picks the keyword", 1, kBob, 0, true, false, "사과", true},
        {"caught liar picks another word", 1, kBob, 0, true, false, "배", false},
        {"caught liar picks nothing", 1, kBob, 0, true, false, "", false},
        {"liar not caught", 1, kBob, 0, false, false, std::nullopt, true},
        {"spy caught, liar free", 2, kBob, kCarol, false, true, std::nullopt, false},
        {"both caught, liar right", 2, kBob, kCarol, true, true, "사과", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(EnterRoom(c.mode));
        StartRound(c.liar, c.spy);
        Deliver(Bare("PHASE_VOTE"));
        Deliver(Envelope("SERVER_VOTE_END",
                         std::string(R"({"status":"x","liarArrested":)") + (c.liarArrested ? "true" : "false") +
                             ",\"spyArrested\":" + (c.spyArrested ? "true" : "false") +
                             R"(,"voteResult":[{"userId":2002,"qty":3}]})",
                         0));
        Narration(2);
        // Time for the whole result narration. Without an arrest the round is over after this;
        // with one, the last guess has still to come.
        engine.Advance(12);  // the result narration
        if (c.liarArrested) {
            EXPECT_TRUE(HasLine("IS35 Bob"));
            EXPECT_TRUE(HasLine("IS36 {0}")) << "told to everyone but the liar";
            EXPECT_TRUE(match->isStart) << "the round goes on with the last guess";
            Deliver(Envelope("PHASE_LIAR_SELECT", R"({"liarId":2002,"presents":["사과","배","감"]})", 0));
            EXPECT_EQ(Status(), "GAME_LIAR_SELECT");
            EXPECT_TRUE(match->lastChancePanel->activeSelf());
            const auto before = Sent().size();
            // This player is not the liar but sees the panel with its words, so the press has to
            // be swallowed by the client and not merely hidden.
            match->btns_LastChance[0]->Press();
            PumpAnswers();
            EXPECT_EQ(Sent().size(), before) << "only the liar's buttons pick";
            // isLiarWin is false in each case, also where the pick is the keyword and the liar is
            // expected to win. The winner is therefore worked out from the announced word and not
            // from the flag.
            Deliver(Envelope("SERVER_LIAR_SELECT_END",
                             "{\"isLiarWin\":false,\"selectedWord\":\"" + *c.pick + "\"}", 0));
            EXPECT_FALSE(match->lastChancePanel->activeSelf());
            Narration(3);
            EXPECT_TRUE(LineContains(c.pick->empty() ? "IS41" : *c.pick));
        }
        // IS92 is the line for a win of the liar and IS91 for a loss.
        EXPECT_TRUE(LineContains(c.liarWins ? "IS92" : "IS91"));
        EXPECT_EQ(match->confetiParticle->playCount(), c.liarWins ? 1 : 0);
        int seatBursts = 0;
        for (const auto& seat : match->userSlots) seatBursts += seat->particleMaker->playCount();
        // Four seats less the liar's give three bursts, and their target hangs under the liar's
        // seat. When the liar loses there is neither confetti nor a burst.
        EXPECT_EQ(seatBursts, c.liarWins ? 3 : 0) << "every seat but the liar's";
        if (c.liarWins) {
            EXPECT_EQ(match->particleTarget->parent(), &SeatOf(kBob)->gameObject());
        }
        // the end of the round
        EXPECT_EQ(Status(), "GAME_NONE");
        // The reset puts back what the next round counts on: not started, numbering from 1, no
        // liar on record, and the button group shown again.
        EXPECT_FALSE(match->isStart);
        EXPECT_EQ(match->orderNum, 1);
        EXPECT_EQ(match->roundData.liarId, 0);
        EXPECT_TRUE(match->buttonGroupParent->activeSelf());
        ASSERT_NO_FATAL_FAILURE(Leave());
    }
}

// The caught liar owes the server exactly one pick. A press sends the word; otherwise the timer's
// end sends an empty one.
TEST_F(RoundTest, TheCaughtLiarPicksOnceByButtonOrEmptyWhenTimeRunsOut) {
    for (bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "button" : "timer");
        ASSERT_NO_FATAL_FAILURE(EnterRoom());
        StartRound(kId);
        const int myTurn = Played("myTurn"), timeLimit = Played("timeLimit");
        Deliver(Envelope("PHASE_LIAR_SELECT", R"({"liarId":1001,"presents":["사과","배","감"]})", 0));
        EXPECT_EQ(Played("myTurn"), myTurn + 1);
        const auto before = Sent().size();
        if (byButton) {
            match->btns_LastChance[1]->Press();
            ASSERT_TRUE(WaitSent(before + 1));
            EXPECT_EQ(LastSent(), R"({"code":"LIAR_SELECT","payload":{"userId":1001,"selectedWord":"배"},"senderId":1001})");
            EXPECT_FALSE(match->lastChancePanel->activeSelf());
        }
        // The ticks run in both passes. After a press they must not send a second, empty pick, and
        // over the two ticks the time limit sound plays once.
        Deliver(Tick("liar", 5, kId));
        Deliver(Tick("liar", 0, kId));
        if (!byButton) {
            ASSERT_TRUE(WaitSent(before + 1));
            EXPECT_EQ(LastSent(), R"({"code":"LIAR_SELECT","payload":{"userId":1001,"selectedWord":""},"senderId":1001})");
        }
        PumpAnswers();
        EXPECT_EQ(Sent().size(), before + 1) << "never a second pick";
        EXPECT_EQ(Played("timeLimit"), timeLimit + 1);
        ASSERT_NO_FATAL_FAILURE(Leave());
    }
}

// A cancelled round goes through the usual end, with the summary, the reset and the account
// reload, but names no winner.
TEST_F(RoundTest, ACancelledRoundEndsWithTheBoxOfItsReason) {
    struct Case {
        int mode, reason;
        std::string box;
    };
    // The box depends on the reason and, for reason 1, on the mode: IS15 in mode 2 and IS16 in
    // mode 1. Reason 3 shows no box at all.
    const Case cases[] = {{2, 1, "IS15 {0}"}, {1, 1, "IS16 {0}"}, {1, 2, "IS17 {0}"}, {1, 3, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " reason " + std::to_string(c.reason));
        ASSERT_NO_FATAL_FAILURE(EnterRoom(c.mode));
        StartRound(kBob, c.mode == 2 ? kCarol : 0);
        // Forgets the account requests made on entering and at the round's start, so that the GET
        // counted below is the one caused by the cancel.
        server.ClearRequests();
        Deliver(Envelope("GAME_CANCEL", "{\"reason\":" + std::to_string(c.reason) + "}", 0));
        EXPECT_EQ(PopupText(), c.box);
        EXPECT_FALSE(LineContains("IS91") || LineContains("IS92")) << "no winner";
        EXPECT_TRUE(LineContains("사과")) << "the summary names the keyword";
        EXPECT_EQ(Status(), "GAME_NONE");
        EXPECT_FALSE(match->isStart);
        ASSERT_TRUE(Pump([&] { return Gets("/user/1001") >= 1; })) << "the account reloads";
        popup->PopupPanelClear();
        ASSERT_NO_FATAL_FAILURE(Leave());
    }
}

// Steps of the round are tied to the ends of narrator lines, and a following phase can replace a
// line before it ends. Those steps, handing out the words and closing the round, still have to
// happen.
TEST_F(RoundTest, ANarrationCutShortByTheNextPhaseStillHandsOutTheWordsAndEndsTheRound) {
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    // The served record names the same phase as the turn delivered next, so the status check does
    // not depend on which of the two is handled last.
    Room(Members(), "GAME_EXPLAIN");  // what the round start's reload reads
    // the first turn comes before the round start's line is over
    Deliver({PhaseStart(kBob), Basic("SERVER_EXPLAIN", kCarol)});
    Narration(2);
    EXPECT_EQ(WordLine(), "사과");
    EXPECT_EQ(Status(), "GAME_EXPLAIN");
    Narration(3);

    // the vote is over before the talk's closing line is
    Deliver({Bare("SERVER_TALK_END"), Bare("PHASE_VOTE"),
             Envelope("SERVER_VOTE_END",
                      R"({"status":"x","liarArrested":false,"spyArrested":false,"voteResult":[]})", 0)});
    EXPECT_EQ(Status(), "GAME_RESULT") << "at once, whatever the narrator shows";
    Narration(2);
    engine.Advance(12);
    // No talk or vote line ran to its end here, yet the round is closed, and with nobody arrested
    // the liar is the winner.
    EXPECT_EQ(Status(), "GAME_NONE");
    EXPECT_FALSE(match->isStart);
    EXPECT_TRUE(LineContains("IS92"));
}

TEST_F(RoundTest, TheResultLineQuotesThePlayersWordsAndTheHelpShowsTheSummary) {
    using Flag = Multi_Option::Flag;
    // These options outlive the test, so their values are kept and written back at the end.
    const bool extra = Multi_Option::isExtraResultLog(), help = Multi_Option::isGameResultHelpPopupOn();
    Multi_Option::Set(Flag::isExtraResultLog, true);
    Multi_Option::Set(Flag::isGameResultHelpPopupOn, true);
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    StartRound(kBob);
    // Bob speaks first and Carol second, which gives the 1. and 2. in the result line.
    Deliver({Explain("<b>빨강", kBob), Explain("둥글다", kCarol)});
    Deliver(Bare("PHASE_VOTE"));
    Deliver(Envelope("SERVER_VOTE_END",
                     R"({"status":"x","liarArrested":false,"spyArrested":false,"voteResult":[{"userId":2003,"qty":2}]})",
                     0));
    Narration(2);
    engine.Advance(12);
    const std::string quoted = engine::ui::EscapeRichText("<b>빨강");
    EXPECT_TRUE(LineContains("Bob : 1." + quoted + "\n")) << "the explanations, as written";
    EXPECT_TRUE(LineContains("Carol : 2.둥글다\n"));
    // The trailing line break tells the two apart: "Carol : 2" is her two votes, while "Carol :
    // 2." begins her explanation.
    EXPECT_TRUE(LineContains("Carol : 2\n")) << "and the counts";
    EXPECT_TRUE(match->popup_gameResult->activeSelf());
    EXPECT_NE(match->txt_resultHelpPopup->text.find("IS92"), std::string::npos);
    Multi_Option::Set(Flag::isExtraResultLog, extra);
    Multi_Option::Set(Flag::isGameResultHelpPopupOn, help);
}

// ---- the account after a round ----------------------------------------------------------------

TEST_F(RoundTest, TheReloadShowsTheLPChangeAndBelowTwentyLPThePlayerLeaves) {
    // The change shown after a round is the difference between the LP held and the LP reloaded, so
    // both start from 25 here.
    user->info.Lpoints = 25;
    AccountsAnswer(25);
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    StartRound(kBob);
    // Set after the round has started, so the new amount is first seen by the reload that the
    // cancel triggers: 25 to 22 is the -3 below.
    AccountsAnswer(22);
    Deliver(Envelope("GAME_CANCEL", "{\"reason\":3}", 0));
    ASSERT_TRUE(Pump([&] { return user->info.Lpoints == 22; }));
    EXPECT_EQ(match->upperUIManager->txt_LPChange->text, "-3");
    EXPECT_EQ(match->losingLP, 3);
    EXPECT_TRUE(match->btn_lpRecovery->interactable);

    StartRound(kBob);
    // 22 to 19 falls below the floor of 20. The player is taken out of the room without calling
    // LeaveRoom() here, and the box tells why.
    AccountsAnswer(19);
    Deliver(Envelope("GAME_CANCEL", "{\"reason\":3}", 0));
    ASSERT_TRUE(Pump([&] { return !engine::SceneManager::IsLoaded(scenes::Multi_Ingame); }));
    EXPECT_EQ(PopupText(), "Lobby17");
    EXPECT_EQ(user->info.Lpoints, 19);
}

// ---- watching -----------------------------------------------------------------------------

TEST_F(RoundTest, AnObserverWatchesTheVoteAndTheConfettiAndPlaysFromTheNextRound) {
    // The room is already in its talk when this player enters, which makes them an observer until
    // the round is over.
    Room({{kBob, "Bob", 0, true}, {kCarol, "Carol", 1}, {kDave, "Dave", 2}, {kId, kNick, 3, false, false, false}},
         "GAME_TALK", "", 1, "");
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(SettleAnswers(engine));
    EXPECT_TRUE(match->isObserving);
    Deliver(Envelope("GET_GAME_INFO",
                     R"({"gameMode":1,"gameSequence":4,"liarId":2002,"spyId":0,)"
                     R"("presentInfo":{"subjectNm":"과일","presentNm":"사과"},)"
                     R"("baboPresentInfo":{"subjectNm":"과일","presentNm":""}})",
                     0));
    match->roundData.liarId = kBob;  // the seat the winners' particles would fly to
    Deliver(Tick("talk", 5));
    EXPECT_EQ(match->ui->timerText->text, "5s") << "the timer shows for observers too";
    // The vote phase reaches an observer as a chat line, and isVoteTime stays false, so there is
    // no vote to cast.
    Deliver(Bare("PHASE_VOTE"));
    EXPECT_TRUE(HasLine("IS32 {0}"));
    EXPECT_FALSE(match->isVoteTime);
    Deliver(Envelope("SERVER_VOTE_END",
                     R"({"status":"x","liarArrested":false,"spyArrested":false,"voteResult":[]})", 0));
    Narration(2);
    engine.Advance(12);
    // Nobody was arrested, so the liar wins and the confetti plays for observers too. The seat
    // bursts do not, although a liar's seat is known.
    EXPECT_EQ(match->confetiParticle->playCount(), 1);
    int seatBursts = 0;
    for (const auto& seat : match->userSlots) seatBursts += seat->particleMaker->playCount();
    EXPECT_EQ(seatBursts, 0) << "no seat particles for an observer";
    EXPECT_FALSE(match->isObserving) << "a player from the next round on";
    EXPECT_FALSE(SeatOf(kId)->isObserver);
    EXPECT_TRUE(match->buttonGroupParent->activeSelf()) << "and may get ready";
}

// ---- in-match items -----------------------------------------------------------------------

class ItemsTest : public RoundTest {
protected:
    static constexpr const char* kItemUse = "/users/ingameitemuse";
    static constexpr const char* kRecovery = "/items/lprecovery";

    // Puts the item straight into the player's list, without asking the server. It adds a new
    // entry and does not raise an existing one, so call it once for an item.
    void Own(int itemId, int qty) {
        MurvaleCommon::UserOwnItemDataElement item;
        item.ItemId = itemId;
        item.Qty = qty;
        user->items.push_back(item);
    }
    int Qty(int itemId) const { return user->Item(itemId).Qty; }
    // The in-match item endpoint answers these statuses in turn.
    void ItemUseAnswers(std::vector<int> statuses) {
        // One status for one use, in this order. A 400 followed by a 200 gives a refused try and
        // then an accepted one.
        std::vector<devserver::Response> answers;
        for (int s : statuses) answers.emplace_back(s, "");
        server.AnswerInOrder("POST", 7006, kItemUse, std::move(answers));
    }
    // The exact body of one use: quantity 1, this player's id and the item. Tests compare the
    // whole string.
    static std::string ItemUseBody(int itemId) {
        return R"({"qty":1,"userid":1001,"itemid":)" + std::to_string(itemId) + R"(,"value":0})";
    }
};

// The item works in two steps. Pressing btn_2xTimer makes the time buttons usable again, and the
// next time change is what posts the use. The quantity drops and the change goes out once the
// server accepts.
TEST_F(ItemsTest, TheTimeChangeItemBuysOneMoreChangeAfterTheServerTakesIt) {
    std::vector<std::pair<bool, bool>> buttons;
    const auto sub = Multi_Ingame::INGAME_BTN_ONOFF.Subscribe([&](bool t, bool h) { buttons.emplace_back(t, h); });
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    StartRound(kBob);
    Deliver(Bare("PHASE_TALK"));
    Narration(2);
    const auto before = Sent().size();
    // Spends the free change first, because the item is for a further one.
    match->RequestExtraTime(true);
    ASSERT_TRUE(WaitSent(before + 1));
    ASSERT_TRUE(match->btn_2xTimer->interactable);

    // without the item the button only says so
    match->btn_2xTimer->Press();
    EXPECT_EQ(PopupText(), "E9");
    EXPECT_TRUE(match->btn_2xTimer->interactable);
    popup->PopupPanelClear();

    Own(Multi_Ingame::kTimeChangeItemId, 2);
    buttons.clear();
    match->btn_2xTimer->Press();
    EXPECT_EQ(buttons, (std::vector<std::pair<bool, bool>>{{true, true}})) << "the time buttons are usable again";
    // Off while a bought change is waiting, so the item cannot be started twice. Nothing has been
    // posted yet.
    EXPECT_FALSE(match->btn_2xTimer->interactable);

    // a refused use changes nothing and leaves the buttons for another try
    ItemUseAnswers({400, 200});
    match->RequestExtraTime(false);
    ASSERT_TRUE(Pump([&] { return PopupText() == "E9"; }));
    PumpAnswers();
    EXPECT_EQ(Sent().size(), before + 1);
    // After the refusal the quantity, the sent messages and the button state are as before. The
    // change is still pending, so the retry below needs no new press of btn_2xTimer.
    EXPECT_EQ(Qty(Multi_Ingame::kTimeChangeItemId), 2);
    EXPECT_EQ(buttons.size(), 1u);
    popup->PopupPanelClear();

    match->RequestExtraTime(false);
    // Two posts in all, the refused one and this one; the TIME_REDUCE may follow only after the
    // second answer.
    ASSERT_TRUE(Pump([&] { return Posts(kItemUse).size() == 2; })) << Status() << " " << PopupText();
    PumpAnswers();
    ASSERT_TRUE(WaitSent(before + 2)) << PopupText();
    EXPECT_EQ(LastSent(), R"({"code":"TIME_REDUCE","payload":"","senderId":1001})");
    EXPECT_EQ(Qty(Multi_Ingame::kTimeChangeItemId), 1);
    EXPECT_EQ(buttons.back(), std::make_pair(false, true));
    const auto posts = Posts(kItemUse);
    ASSERT_EQ(posts.size(), 2u);
    for (const auto& post : posts) EXPECT_EQ(post.body, ItemUseBody(Multi_Ingame::kTimeChangeItemId));

    // once the talk is over a press uses nothing
    Deliver(Bare("SERVER_TALK_END"));
    // The talk's end also closes this way: neither a use of the item nor a time change may go out.
    match->RequestExtraTime(true);
    PumpAnswers();
    EXPECT_EQ(Posts(kItemUse).size(), 2u);
    EXPECT_EQ(Sent().size(), before + 2);
    Multi_Ingame::INGAME_BTN_ONOFF.Unsubscribe(sub);
}

TEST_F(ItemsTest, TheEraserDisablesAQuarterOfTheWrongWordsNeverTheKeyword) {
    // The expected numbers are the length of the list divided by four, rounded down: 20 gives 5, 8
    // gives 2 and 3 gives 0.
    const struct {
        int quantity;
        int erased;
    } cases[] = {{20, 5}, {8, 2}, {3, 0}};
    Own(Multi_Ingame::kEraserItemId, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        // presentQty has to agree with the number of words delivered below, so both come from the
        // case.
        Room(Members(), "GAME_NONE", "", 1, ",\"presentQty\":" + std::to_string(c.quantity));
        ASSERT_TRUE(Enter());
        ASSERT_TRUE(SettleAnswers(engine));
        StartRound(kId);
        std::string presents = "[";
        // The keyword is put last and the others are w0, w1 and so on, so no wrong word can be
        // mistaken for it.
        for (int i = 0; i < c.quantity; ++i)
            presents += std::string(i ? "," : "") + "\"" + (i == c.quantity - 1 ? "사과" : "w" + std::to_string(i)) + "\"";
        Deliver(Envelope("PHASE_LIAR_SELECT", R"({"liarId":1001,"presents":)" + presents + "]}", 0));
        ASSERT_TRUE(match->btn_eraser->interactable);
        const int owned = Qty(Multi_Ingame::kEraserItemId);
        const auto posts = Posts(kItemUse).size();
        ItemUseAnswers({200});

        // The second press comes before the first one's answer, so the limit of one use has to
        // hold while the request is still running.
        match->btn_eraser->Press();
        match->btn_eraser->Press();
        // The owned quantity falling by one is the sign that the accepted answer was handled. With
        // three words this happens as well, though nothing is erased.
        ASSERT_TRUE(Pump([&] { return Qty(Multi_Ingame::kEraserItemId) == owned - 1; }));
        PumpAnswers();
        ASSERT_EQ(Posts(kItemUse).size(), posts + 1) << "one use a round";
        EXPECT_EQ(Posts(kItemUse).back().body, ItemUseBody(Multi_Ingame::kEraserItemId));
        EXPECT_FALSE(match->btn_eraser->interactable);
        int erased = 0;
        for (int i = 0; i < c.quantity; ++i) {
            const auto* word = match->btns_LastChance[static_cast<std::size_t>(i)].Get();
            // An erased word stays in its place and is merely disabled, so the count goes over the
            // interactable flags.
            if (!word->interactable) ++erased;
            if (word->wordText->text == "사과") {
                EXPECT_TRUE(word->interactable);
            }
        }
        EXPECT_EQ(erased, c.erased);
        ASSERT_NO_FATAL_FAILURE(Leave());
    }
}

TEST_F(ItemsTest, ARefusedEraserShowsTheErrorAndSpendsTheRoundsChance) {
    Own(Multi_Ingame::kEraserItemId, 1);
    Room(Members(), "GAME_NONE", "", 1, ",\"presentQty\":8");
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(SettleAnswers(engine));
    StartRound(kId);
    Deliver(Envelope("PHASE_LIAR_SELECT", R"({"liarId":1001,"presents":["a","b","c","d","e","f","g","사과"]})", 0));
    // The 200 waits behind the refusal so that a second use would succeed and be noticed; the test
    // expects that it is never asked for.
    ItemUseAnswers({400, 200});
    match->btn_eraser->Press();
    ASSERT_TRUE(Pump([&] { return PopupText() == "E9"; }));
    EXPECT_TRUE(match->btn_eraser->interactable) << "the button stays as it is";
    // The button still looks usable but the round's one try is gone, even though the item was not
    // taken.
    match->btn_eraser->Press();
    PumpAnswers();
    EXPECT_EQ(Posts(kItemUse).size(), 1u) << "further presses send nothing this round";
    EXPECT_EQ(Qty(Multi_Ingame::kEraserItemId), 1);
    for (const auto& word : match->btns_LastChance) EXPECT_TRUE(word->interactable);
}

TEST_F(ItemsTest, OnlyTheCaughtLiarMayErase) {
    Own(Multi_Ingame::kEraserItemId, 1);
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    StartRound(kBob);
    Deliver(Envelope("PHASE_LIAR_SELECT", R"({"liarId":2002,"presents":["사과","배","감"]})", 0));
    EXPECT_FALSE(match->btn_eraser->interactable);
    // Starts the routine directly, past the disabled button, to show that it checks the liar
    // itself.
    match->RunTask(match->Eraser(), "test");
    PumpAnswers();
    EXPECT_TRUE(Posts(kItemUse).empty());
}

TEST(LPRecoveryAmount, HalfTheLossWithTheSmallLossesGivenBackWhole) {
    // From 4 up the amount is half, rounded down: 7 gives 3 and 9 gives 4. Below that 1 and 2 come
    // back whole, and 3 gives 2 where plain halving would give 1.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {7, 3}, {9, 4}, {20, 10}};
    for (auto [lost, back] : cases) EXPECT_EQ(Multi_Ingame::LPRecoveryAmount(lost), back) << lost;
}

// The conditions are tried one after another: no loss, no item, a running round, a refusal by the
// server, and then the recovery itself.
TEST_F(ItemsTest, LPRecoveryNeedsALossNoRoundAndTheItemAndGivesBackAfterTheServersYes) {
    user->info.Lpoints = 100;
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    match->AskLPRecovery();
    EXPECT_EQ(PopupText(), "IS119 {0}") << "nothing lost";
    popup->PopupPanelClear();

    StartRound(kBob);
    // The account falls from 100 to 93, so losingLP becomes 7 and the amount offered later is
    // LPRecoveryAmount(7), which is 3.
    AccountsAnswer(93);
    Deliver(Envelope("GAME_CANCEL", "{\"reason\":3}", 0));
    ASSERT_TRUE(Pump([&] { return match->losingLP == 7; }));
    ASSERT_TRUE(match->btn_lpRecovery->interactable);
    match->btn_lpRecovery->Press();
    EXPECT_EQ(PopupText(), "E9") << "no item";
    popup->PopupPanelClear();

    Own(Multi_Ingame::kLPRecoveryItemId, 2);
    // Set by hand, so that the running round is the only thing in the way: the loss and the item
    // are both there.
    match->isStart = true;
    match->AskLPRecovery();
    EXPECT_EQ(PopupText(), "IS120 {0}") << "a round runs";
    match->isStart = false;
    popup->PopupPanelClear();

    // refused: the error and nothing else
    server.AnswerInOrder("POST", 7006, kRecovery, {devserver::Response{400, ""}, devserver::Response{200, ""}});
    match->btn_lpRecovery->Press();
    // The 3 at the end is the amount to be given back. The question sends nothing; the request
    // goes out with the press on OkBtn.
    EXPECT_EQ(PopupText(), "IS121 2<size=35>IS122 2 3");
    EXPECT_TRUE(match->isLPRecoveryPopupOn);
    popup->OkBtn->Press();
    ASSERT_TRUE(Pump([&] { return PopupText() == "E9"; }));
    EXPECT_FALSE(match->isLPRecoveryPopupOn);
    // A refusal keeps the loss, the item and the button, so the player can ask again, as happens
    // next.
    EXPECT_EQ(match->losingLP, 7);
    EXPECT_EQ(Qty(Multi_Ingame::kLPRecoveryItemId), 2);
    EXPECT_TRUE(match->btn_lpRecovery->interactable);
    popup->PopupPanelClear();

    // What the account reload reads after the recovery: 93 and the 3 given back.
    AccountsAnswer(96);
    match->btn_lpRecovery->Press();
    popup->OkBtn->Press();
    ASSERT_TRUE(Pump([&] { return user->info.Lpoints == 96; }));
    EXPECT_EQ(PopupText(), "IS123 3");
    // The loss is cleared entirely although 3 of the 7 came back, so it cannot be recovered a
    // second time. The shown change keeps the difference: -7 and 3 make -4.
    EXPECT_EQ(match->losingLP, 0);
    EXPECT_FALSE(match->btn_lpRecovery->interactable);
    EXPECT_EQ(Qty(Multi_Ingame::kLPRecoveryItemId), 1);
    EXPECT_EQ(match->upperUIManager->txt_LPChange->text, "-4");
    const auto posts = Posts(kRecovery);
    ASSERT_EQ(posts.size(), 2u);
    // Both the refused and the accepted request ask for the same 3, since the refusal left the
    // loss untouched.
    for (const auto& post : posts) EXPECT_EQ(post.body, R"({"userid":1001,"lpAmount":3})");
}

TEST_F(ItemsTest, ARoundStartClearsAnOpenRecoveryQuestion) {
    Own(Multi_Ingame::kLPRecoveryItemId, 1);
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    // Set directly, as the question needs a loss and no earlier round was played here.
    match->losingLP = 4;
    match->AskLPRecovery();
    ASSERT_TRUE(popup->IsShown());
    // The new round must take the open question with it: its box, the flag that says it is open
    // and the recovery button.
    StartRound(kBob);
    EXPECT_FALSE(popup->IsShown());
    EXPECT_FALSE(match->isLPRecoveryPopupOn);
    EXPECT_FALSE(match->btn_lpRecovery->gameObject().activeSelf());
    // OkBtn is pressed after the box is gone. An answer left attached to it would post a recovery
    // in the middle of a round.
    popup->OkBtn->Press();
    PumpAnswers();
    EXPECT_TRUE(Posts(kRecovery).empty()) << "the question's answer is gone with it";
}

}  // namespace
