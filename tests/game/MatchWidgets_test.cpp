// The match screen's small widgets on the virtual clock: the upper panel and
// its tips, the help popups, the room-event buttons, the self-locking button
// and the reusable word button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "0.Common/Murvale.h"
#include "3.Multi/1Multi_Ingame/IngameButtons.h"
#include "3.Multi/1Multi_Ingame/IngamePopupManager.h"
#include "3.Multi/1Multi_Ingame/LastChanceButton.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/UpperSideManager.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/ui/Ui.h"

namespace {

using engine::GameObject;
using MurvaleCommon::Murvale;
using namespace engine::ui;

// Gives each test a running engine on a virtual clock, one canvas to build on and text lists with
// known words. The widgets are made by their own factory functions with no match screen behind
// them, so the tests drive them by direct calls or through the match's static events.
class MatchWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A help flag stored by one test would keep a popup shut in the next, so the preferences
        // start anew in memory here and again in TearDown.
        engine::PlayerPrefs::UseMemory();
        Murvale::ResetTextLists();
        // Each entry is named after its index, so a shown text tells which entry was read. The
        // lists are static and Add appends, so without the reset before it a second filling would
        // start at index 110.
        for (int i = 0; i < 6; ++i) Murvale::mode.Add("Mode" + std::to_string(i));
        for (int i = 0; i < 110; ++i) Murvale::IngameSceneText.Add("Ingame" + std::to_string(i));
        canvas = &MakeCanvas(nullptr, "Canvas")->gameObject();
    }
    void TearDown() override {
        Murvale::ResetTextLists();
        engine::PlayerPrefs::UseMemory();
    }

    // A tip is shown with its number, counted from 1, and a dot before it: the entry at index 0
    // appears as "1." and its text.
    static std::string Tip(int number, std::string_view text) { return std::to_string(number) + "." + std::string(text); }

    engine::Engine engine{{.virtualClock = true}};
    GameObject* canvas = nullptr;
};

// ---- upper panel ----------------------------------------------------------------

TEST_F(MatchWidgetsTest, TheUpperPanelKeepsWhatAnEmptyValueLeavesAndColoursTheMode) {
    auto* upper = MakeUpperSideManager(canvas, "upper", Place::Top(220));
    engine.Tick(0);
    upper->Set(1, "animals", "cat");
    // Mode 0 counts as no value, like the empty strings. The list does have a "Mode0", so a panel
    // that took the 0 at its word would show that.
    upper->Set(0, "", "");
    EXPECT_EQ(upper->etcModeText->text, "Mode1");
    EXPECT_EQ(upper->etcSubject->text, "animals");
    EXPECT_EQ(upper->etcWordOrRole->text, "cat");

    upper->Set(2, "food", "");
    EXPECT_EQ(upper->etcModeText->text, "Mode2");
    EXPECT_EQ(upper->etcSubject->text, "food");
    EXPECT_EQ(upper->etcWordOrRole->text, "cat") << "an empty word keeps the one shown";

    struct Case {
        int mode;
        engine::Color colour;
    };
    // Modes 1 and 4 share a colour, as do 2 and 5. Mode 3 comes last on purpose of the check after
    // the loop, which expects its colour to stay.
    const Case cases[] = {{1, Rgb(68, 165, 157)}, {4, Rgb(68, 165, 157)}, {2, Rgb(196, 0, 69)},
                          {5, Rgb(196, 0, 69)},   {3, Rgb(218, 164, 45)}};
    for (const auto& c : cases) {
        upper->ModeImageSet(c.mode);
        EXPECT_EQ(upper->modeImg->color, c.colour) << "mode " << c.mode;
    }
    upper->ModeImageSet(9);
    EXPECT_EQ(upper->modeImg->color, Rgb(218, 164, 45)) << "another value keeps the colour";

    // a mode the list does not have shows nothing rather than failing
    upper->Set(40, "", "");
    // The list ends at index 5. An index beyond it clears the text, while mode 0 above left it
    // standing.
    EXPECT_EQ(upper->etcModeText->text, "");
}

TEST_F(MatchWidgetsTest, TheUpperPanelShowsLevelExperienceAndLpChange) {
    auto* upper = MakeUpperSideManager(canvas, "upper", Place::Top(220));
    engine.Tick(0);
    upper->UserDataSetting(1234, 7, 30, 120, -15);
    EXPECT_EQ(upper->txt_LP->text, "LP : 1234");
    EXPECT_EQ(upper->txt_Lv->text, "Lv 7");
    EXPECT_EQ(upper->txt_Exp->text, "30/120");
    // 30 of 120 points fill a quarter of the bar.
    EXPECT_FLOAT_EQ(upper->img_levelSlider->fillAmount, 0.25f);
    EXPECT_EQ(upper->txt_LPChange->text, "-15");

    // With a goal of 0 the share cannot be divided out, so the bar is empty, while the label still
    // shows both numbers as they came.
    upper->UserDataSetting(10, 99, 5, 0, 0);
    EXPECT_FLOAT_EQ(upper->img_levelSlider->fillAmount, 0.0f) << "no goal, nothing to fill";
    EXPECT_EQ(upper->txt_Exp->text, "5/0");
}

TEST_F(MatchWidgetsTest, TipsRotateEveryFiveSecondsAndTheWaitingTipsResumeAfterTheExplanations) {
    auto* upper = MakeUpperSideManager(canvas, "upper", Place::Top(220));
    engine.Tick(0);
    const auto& waiting = Murvale::NoticeWaiting;
    // The first waiting tip is up after one frame, without any phase having been announced.
    EXPECT_EQ(upper->noticeText->text, Tip(1, waiting[0]));
    engine.Advance(UpperSideManager::kTipSeconds);
    EXPECT_EQ(upper->noticeText->text, Tip(2, waiting[1]));
    engine.Advance(UpperSideManager::kTipSeconds);
    EXPECT_EQ(upper->noticeText->text, Tip(3, waiting[2]));

    upper->NextPhaseNotice(3);
    EXPECT_EQ(upper->noticeText->text, Tip(1, Murvale::NoticeExplain[0]));
    upper->NextPhaseNotice(3);  // the same phase changes nothing
    // Runs one step past the last tip. There the remainder is 0, so the first tip must return:
    // with four tips, i = 4 gives index 0. The repeated call above must not have restarted the
    // count or added a second rotation, or these steps would be off.
    for (std::size_t i = 1; i <= Murvale::NoticeExplain.size(); ++i) {
        engine.Advance(UpperSideManager::kTipSeconds);
        const std::size_t at = i % Murvale::NoticeExplain.size();
        EXPECT_EQ(upper->noticeText->text, Tip(static_cast<int>(at) + 1, Murvale::NoticeExplain[at]))
            << "after the last tip comes the first";
    }

    // Tips 1 to 3 were shown before the explanations, so the waiting list goes on with index 3 and
    // does not repeat the third. The explanation tips, in contrast, began at their first.
    upper->NextPhaseNotice(1);
    EXPECT_EQ(upper->noticeText->text, Tip(4, waiting[3])) << "the waiting tips go on where they stopped";
    engine.Advance(UpperSideManager::kTipSeconds);
    EXPECT_EQ(upper->noticeText->text, Tip(5, waiting[4]));

    upper->NextPhaseNotice(5);  // a phase without tips stops the rotation
    // Time for three more tips passes, and the text must still be the last one shown.
    engine.Advance(3 * UpperSideManager::kTipSeconds);
    EXPECT_EQ(upper->noticeText->text, Tip(5, waiting[4]));
}

TEST_F(MatchWidgetsTest, SwitchingPhasesBackAndForthLeavesOneRotation) {
    auto* upper = MakeUpperSideManager(canvas, "upper", Place::Top(220));
    engine.Tick(0);
    // Phase 4 is entered twice. If the first rotation were still running beside the second, five
    // seconds would move two tips on and show the third in place of the second.
    upper->NextPhaseNotice(4);
    upper->NextPhaseNotice(7);
    upper->NextPhaseNotice(4);
    EXPECT_EQ(upper->noticeText->text, Tip(1, Murvale::NoticeDebate[0]));
    engine.Advance(UpperSideManager::kTipSeconds);
    EXPECT_EQ(upper->noticeText->text, Tip(2, Murvale::NoticeDebate[1])) << "one step per five seconds";
    engine.Advance(UpperSideManager::kTipSeconds);
    EXPECT_EQ(upper->noticeText->text, Tip(3, Murvale::NoticeDebate[2]));
}

// ---- help popups ------------------------------------------------------------------

class HelpPopupTest : public MatchWidgetsTest {
protected:
    // The base set-up runs first, because it fills the lists from which the help texts are taken.
    void SetUp() override {
        MatchWidgetsTest::SetUp();
        popup = MakeIngamePopupManager(nullptr, "popup", 10);
        engine.Tick(0);
    }
    bool Shown() const { return popup->popup_help->activeSelf(); }
    // The toggle is set before the press, since OK stores the toggle's state at that moment under
    // the keyword of the help on show.
    void PressOk(bool noMoreHelp) {
        popup->toggle_noMoreHelp->SetIsOn(noMoreHelp);
        popup->btn_helpPopupOK->Press();
    }

    IngamePopupManager* popup = nullptr;
};

TEST_F(HelpPopupTest, EachKeywordShowsItsTextUntilThePlayerAsksNotToSeeItAgain) {
    struct Case {
        const char* keyword;
        std::string text;
    };
    // Most keywords stand for one entry of the list, while "oneWord" joins two into one text.
    const Case cases[] = {{"noLiar", "Ingame93"},
                          {"liar", "Ingame94"},
                          {"spy", "Ingame95"},
                          {"oneWord", "Ingame97Ingame98"},
                          {"userInfo", "Ingame99"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        popup->ShowHelpPopup(c.keyword);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(popup->txt_helpPopup->text, c.text);

        PressOk(false);
        EXPECT_FALSE(Shown());
        // The default of -1 tells a stored 0 from nothing stored at all: closing with the toggle
        // off does write a value.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(std::string("help_") + c.keyword, -1), 0);
        popup->ShowHelpPopup(c.keyword);
        EXPECT_TRUE(Shown()) << "closed with the toggle off, it comes back";

        PressOk(true);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(std::string("help_") + c.keyword, -1), 1);
        popup->ShowHelpPopup(c.keyword);
        EXPECT_FALSE(Shown()) << "asked not to show again";
    }
}

TEST_F(HelpPopupTest, OkClosesWithTheKeywordOfTheHelpOnShowAndAnUnknownKeywordShowsNothing) {
    popup->ShowHelpPopup("liar");
    // The first help is still open here. If its OK action were added to and not replaced, one
    // press would store both keywords.
    popup->ShowHelpPopup("spy");  // replaces the OK's action
    PressOk(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("help_spy", -1), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("help_liar", -1), -1) << "the earlier keyword is not stored";

    popup->ShowHelpPopup("nothing");
    // The press above closed the popup, so this shows that an unknown keyword does not open it
    // again. It has no key either, so nothing could be stored for it.
    EXPECT_FALSE(Shown());
    EXPECT_EQ(IngamePopupManager::StoredKey("nothing"), std::nullopt);
}

// ---- buttons --------------------------------------------------------------------------

TEST_F(MatchWidgetsTest, TimeButtonsFollowTheFirstFlagAndHintButtonsTheSecond) {
    // The flag given to Attach picks the kind: true makes a time button, which follows the event's
    // first value, and false a hint button, which follows the second.
    auto* time = IngameBtn::Attach(MakeButton(canvas, "time", "+", Place::Centered({100, 100})), true);
    auto* hintButton = MakeButton(canvas, "hint", "?", Place::Centered({100, 100}));
    hintButton->gameObject().SetActive(false);  // built hidden, it still hears the event
    IngameBtn::Attach(hintButton, false);
    engine.Tick(0);

    struct Case {
        bool timeButtons, hintButtons;
    };
    // All four combinations, so that neither button can be following the other's flag. The last
    // one leaves the hint button hidden, which the check after the loop needs.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        Multi_Ingame::INGAME_BTN_ONOFF.Invoke(c.timeButtons, c.hintButtons);
        EXPECT_EQ(time->btn->interactable, c.timeButtons);
        EXPECT_TRUE(time->gameObject().activeSelf()) << "a time button is never hidden";
        EXPECT_EQ(hintButton->gameObject().activeSelf(), c.hintButtons);
        EXPECT_TRUE(hintButton->interactable) << "a hint button ignores the time flag";
    }

    // The event is static and outlives the buttons, so a destroyed one has to leave it, or the
    // next Invoke would reach an object that is gone. The tick lets the destruction finish.
    GameObject::Destroy(&time->gameObject());
    engine.Tick(0);
    Multi_Ingame::INGAME_BTN_ONOFF.Invoke(true, true);  // a destroyed button no longer listens
    // It was hidden by the last case, so being visible now proves that the event still reaches the
    // remaining listeners.
    EXPECT_TRUE(hintButton->gameObject().activeSelf());
}

TEST_F(MatchWidgetsTest, AHostButtonIsShownAndUsableExactlyForTheHost) {
    auto* start = MakeButton(canvas, "start", "", Place::Centered({100, 100}));
    start->gameObject().SetActive(false);
    // Attached while the button is hidden: it has to hear the event in that state, or it could
    // never be shown.
    MultiHostBtn::Attach(&start->gameObject());
    engine.Tick(0);
    Multi_Ingame::BECOME_HOST.Invoke(true);
    EXPECT_TRUE(start->gameObject().activeSelf());
    EXPECT_TRUE(start->interactable);
    Multi_Ingame::BECOME_HOST.Invoke(false);
    EXPECT_FALSE(start->gameObject().activeSelf());
    EXPECT_FALSE(start->interactable);
}

TEST_F(MatchWidgetsTest, ALockedButtonComesBackAfterItsSecondsOrAtOnceWhenSwitchedOff) {
    auto* button = MakeButton(canvas, "locked", "", Place::Centered({100, 100}));
    int presses = 0;
    button->onClick.AddListener([&] { ++presses; });
    // The lock starts with a press and holds for the given three seconds, so a second press within
    // them does not reach the listener.
    InteractableController::Attach(&button->gameObject(), 3);
    engine.Tick(0);

    button->Press();
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(button->interactable);
    button->Press();
    EXPECT_EQ(presses, 1) << "locked";
    // Just short of the three seconds, and the next step passes them at 3.1.
    engine.Advance(2.9);
    EXPECT_FALSE(button->interactable);
    engine.Advance(0.2);
    EXPECT_TRUE(button->interactable);

    button->Press();
    // Switched off in the middle of a fresh lock, with no time passing. The button must be freed
    // right then, as its wait might not go on while the object is off.
    button->gameObject().SetActive(false);
    EXPECT_TRUE(button->interactable) << "a switched-off lock never stays locked";
}

TEST_F(MatchWidgetsTest, AWordButtonReusedForANewWordNeverFiresAnOldChoice) {
    auto* word = MakeLastChanceButton(canvas, "word0", Place::Centered({300, 100}));
    word->gameObject().SetActive(false);
    engine.Tick(0);
    std::vector<std::string> picked;

    // Set shows the button, makes it usable and drops the listeners of the word before. A choice
    // therefore has to be added after Set, since one added earlier would be lost.
    word->Set("apple");
    word->onClick.AddListener([&] { picked.push_back("apple"); });
    EXPECT_TRUE(word->gameObject().activeSelf());
    EXPECT_EQ(word->wordText->text, "apple");
    word->interactable = false;
    word->Press();
    EXPECT_TRUE(picked.empty()) << "not usable, no click";

    word->Set("<b>pear</b>");
    word->onClick.AddListener([&] { picked.push_back("pear"); });
    EXPECT_TRUE(word->interactable);
    // Tags in a word are not read as formatting, so the player sees exactly the characters that
    // came.
    EXPECT_EQ(word->wordText->PlainText(), "<b>pear</b>") << "the word is shown as it came";
    word->Press();
    // Had the first listener survived the second Set, this press would have picked "apple" as
    // well.
    EXPECT_EQ(picked, std::vector<std::string>{"pear"});
}

}  // namespace
