// The room's settings panel inside the match, on the virtual clock: each
// option taken from the store without raising anything, then stored and
// applied when changed; the mutes, the font step, the background colours,
// the heights and the chat log's moves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "0.Common/Base_GameManager.h"
#include "0.Common/Common.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "3.Multi/1Multi_Ingame/ConfigPanelManager.h"
#include "MatchFixture.h"
#include "Props/Multi_Option.h"
#include "engine/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ListView.h"

namespace {

using engine::PlayerPrefs;
using engine::ui::Rgb;
using Flag = Multi_Option::Flag;

// Opens the settings panel in a running match and checks three things for a change: what the room
// shows, what the option holds in memory, and what is written to PlayerPrefs. Stored values are
// set before EnterWithPanel, as that is when they are read.
class RoomSettingsTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        MurvaleCommon::Murvale::MyInfoSceneText.Reset();
        for (int i = 0; i < 4; ++i) MurvaleCommon::Murvale::MyInfoSceneText.Add("MyInfo" + std::to_string(i));
        // The lobby scene is reduced to creating the SoundManager, which the mute toggles and the
        // button sounds need.
        engine::SceneManager::Register(scenes::Multi_Lobby, [](engine::SceneData&) { SoundManager::Create(); });
        engine::SceneManager::LoadScene(scenes::Multi_Lobby, engine::LoadSceneMode::Additive);
        engine.Tick(0);
        // The chat height is kept in static memory besides the store. It is forgotten before and
        // after each test, so that a height from one test does not reach the next.
        MurvaleCommon::Common::ForgetChatWindowHeight();
    }
    void TearDown() override {
        MurvaleCommon::Common::ForgetChatWindowHeight();
        // Options are cached in static memory too, so they are read anew once the test is done.
        Multi_Option::Reload();
        MatchTest::TearDown();
    }

    // The stored options read again, the room entered, its panel opened.
    void EnterWithPanel(int level = 10) {
        // Must come before the room is entered: the options are cached, and values a test has just
        // put into PlayerPrefs would otherwise go unnoticed.
        Multi_Option::Reload();
        user->info.LevelNo = level;
        Room({{kId, kNick, 0, true}, {kBob, "Bob", 1}, {kCarol, "Carol", 2}});
        ASSERT_TRUE(Enter());
        settings = engine::FindObjectOfType<ConfigPanelManager>();
        ASSERT_TRUE(settings);
        // The panel is opened with a click through the event system, so the button has to be
        // reachable and wired up, not merely present.
        ASSERT_TRUE(engine::ui::EventSystem::Click(match->gameObject().Find("topButtons/btn_config")).clicked);
        engine.Tick(0);
        ASSERT_TRUE(match->panel_config->activeInHierarchy());
    }

    engine::Color Background() const {
        return match->ingamePanel->gameObject().GetComponent<engine::ui::Image>()->color;
    }
    // Lists occupied seats only, in seat order; the three members of the room give three entries.
    std::vector<bool> Badges() const {
        std::vector<bool> out;
        for (const auto& seat : match->userSlots)
            if (!seat->IsEmpty()) out.push_back(seat->badge->gameObject().activeSelf());
        return out;
    }

    ConfigPanelManager* settings = nullptr;
};

TEST_F(RoomSettingsTest, EachOptionStartsFromTheStoreAndIsStoredAndAppliedWhenSwitched) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop walk over toggles that are separate fields of the
        // panel.
        engine::Ref<engine::ui::Toggle> ConfigPanelManager::*toggle;
        Flag flag;
    };
    const std::vector<Case> cases{
        {"chat balloon", &ConfigPanelManager::ballonToggle, Flag::chatBallonOn},
        {"LP change", &ConfigPanelManager::lpNoticeToggle, Flag::lpVariance},
        {"result log", &ConfigPanelManager::resultLogToggle, Flag::isExtraResultLog},
        {"result help", &ConfigPanelManager::toggle_helpPopup, Flag::isGameResultHelpPopupOn},
        {"tier badges", &ConfigPanelManager::toggle_showTier, Flag::isShowTier},
    };
    // every option stored off but the result log
    for (const auto& c : cases) PlayerPrefs::SetInt(Multi_Option::StoredKey(c.flag), c.flag == Flag::isExtraResultLog ? 0 : 1);
    EnterWithPanel();
    // Sounds from opening the panel are already included, so the loop compares against this
    // running count.
    int sounds = Played("button");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto key = Multi_Option::StoredKey(c.flag);
        auto* toggle = (settings->*c.toggle).Get();
        const bool stored = c.flag == Flag::isExtraResultLog;
        EXPECT_EQ(toggle->isOn(), stored);
        EXPECT_EQ(Played("button"), sounds) << "taking the stored value raises nothing";
        // The result log goes from on to off and the other four from off to on, so both directions
        // are covered.
        toggle->SetIsOn(!stored);
        EXPECT_EQ(Multi_Option::Get(c.flag), !stored);
        // The store is inverted: 0 means on and 1 means off. An option that was on and has just
        // been switched off is therefore stored as 1.
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), stored ? 1 : 0);
        EXPECT_EQ(Played("button"), ++sounds);
    }
    // the tier option was switched on: every seat shows its badge again
    EXPECT_EQ(Badges(), (std::vector<bool>{true, true, true}));
    settings->toggle_showTier->SetIsOn(false);
    EXPECT_EQ(Badges(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(PlayerPrefs::GetInt("isShowTier", -1), 1);
}

TEST_F(RoomSettingsTest, TheMuteTogglesSwitchTheSoundAndTheFontStepIsStored) {
    EnterWithPanel();
    auto* sound = SoundManager::instance.Get();
    EXPECT_TRUE(settings->bgmToggle->isOn());
    EXPECT_TRUE(settings->sfxToggle->isOn());
    // The toggles say "sound on" while the manager keeps "muted", so switching one off sets the
    // flag. Music and effects have to stay independent of each other.
    settings->bgmToggle->SetIsOn(false);
    EXPECT_TRUE(sound->isMute);
    EXPECT_FALSE(sound->isMuteSFX);
    settings->sfxToggle->SetIsOn(false);
    EXPECT_TRUE(sound->isMuteSFX);
    settings->bgmToggle->SetIsOn(true);
    EXPECT_FALSE(sound->isMute);

    EXPECT_TRUE(settings->fontSizeToggle[0]->isOn());
    // The toggles exclude one another, and the stored step is the index plus one: the third
    // toggle, index 2, stores 3.
    settings->fontSizeToggle[2]->SetIsOn(true);
    EXPECT_FALSE(settings->fontSizeToggle[0]->isOn());
    EXPECT_EQ(Multi_Option::chatFontSize(), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("chatFontSize", -1), 3);
}

TEST_F(RoomSettingsTest, TheStoredBackgroundPaintsTheRoomAndEachChoiceIsStored) {
    PlayerPrefs::SetInt("ingamebgcolor", 1);
    EnterWithPanel();
    EXPECT_EQ(Background(), Rgb(101, 130, 55));
    EXPECT_TRUE(settings->go_customBGColorBlocker->activeSelf()) << "below level 30";

    settings->ChangeBGColor(0);
    EXPECT_EQ(Background(), Rgb(77, 148, 222));
    EXPECT_EQ(settings->if_R->text(), "255");
    settings->ChangeBGColor(2);
    EXPECT_EQ(Background(), Rgb(0, 0, 0));
    EXPECT_EQ(PlayerPrefs::GetInt("ingamebgcolor", -1), 2);
    settings->ChangeBGColor(7);
    EXPECT_EQ(Background(), Rgb(0, 0, 0)) << "another value changes no colour";
    EXPECT_EQ(PlayerPrefs::GetInt("ingamebgcolor", -1), 7);

    // Moves away from black first. Choice 2 had already painted black, so the black expected from
    // choice 3 would prove nothing without this.
    settings->ChangeBGColor(1);
    // the custom choice with nothing stored is black
    settings->ChangeBGColor(3);
    EXPECT_EQ(Background(), Rgb(0, 0, 0));
    EXPECT_EQ(settings->if_G->text(), "0");

    settings->if_R->SetText("10");
    settings->ChangeCustomBGColor();
    EXPECT_EQ(PopupText(), "이 기능은 레벨 30이상 부터 사용할 수 있습니다.");
    // Below level 30 the custom colour is refused before anything is written.
    EXPECT_FALSE(PlayerPrefs::HasKey("customBGColorR"));
}

TEST_F(RoomSettingsTest, FromLevelThirtyACustomColourOfWholeNumbersUpTo255IsPaintedAndStored) {
    EnterWithPanel(30);
    EXPECT_FALSE(settings->go_customBGColorBlocker->activeSelf());
    struct Case {
        std::string r, g, b;
    };
    // One value just above the range, one that is no number, one negative and one empty. A single
    // bad field rejects the whole colour, even when the other two are fine.
    for (const auto& c : {Case{"256", "0", "0"}, Case{"12", "x", "0"}, Case{"-1", "0", "0"}, Case{"", "0", "0"}}) {
        SCOPED_TRACE(c.r + "," + c.g + "," + c.b);
        settings->if_R->SetText(c.r);
        settings->if_G->SetText(c.g);
        settings->if_B->SetText(c.b);
        settings->ChangeCustomBGColor();
        EXPECT_EQ(PopupText(), "MyInfo3");
        // Clears the message, so that the next case has to raise its own.
        popup->PopupPanelClear();
        EXPECT_EQ(Background(), Rgb(77, 148, 222)) << "the previous colour stays";
        EXPECT_FALSE(PlayerPrefs::HasKey("customBGColorR"));
    }
    // Spaces around a number are accepted and dropped: the field later reads "12".
    settings->if_R->SetText(" 12 ");
    settings->if_G->SetText("34");
    settings->if_B->SetText("255");
    settings->ChangeCustomBGColor();
    EXPECT_EQ(Background(), Rgb(12, 34, 255));
    EXPECT_EQ(settings->btn_cutstomBGColor->color, Rgb(12, 34, 255));
    EXPECT_EQ(PlayerPrefs::GetInt("customBGColorR", -1), 12);
    EXPECT_EQ(PlayerPrefs::GetInt("customBGColorG", -1), 34);
    EXPECT_EQ(PlayerPrefs::GetInt("customBGColorB", -1), 255);
    EXPECT_EQ(PlayerPrefs::GetInt("ingamebgcolor", -1), 3);
    // Switching to another choice and back shows that the colour is read from the store, not just
    // left on the screen.
    settings->ChangeBGColor(0);
    settings->ChangeBGColor(3);
    EXPECT_EQ(Background(), Rgb(12, 34, 255));
    EXPECT_EQ(settings->if_R->text(), "12");
}

TEST_F(RoomSettingsTest, TheHeightsMoveAndAreStoredTheLogMovesInSteps) {
    PlayerPrefs::SetInt("chatHeight", 900);
    EnterWithPanel();
    // Each move adds to the height left by the one before: 900 - 50 - 50 = 800.
    settings->ChatWindowMove(-50);
    settings->ChatWindowMove(-50);
    EXPECT_EQ(PlayerPrefs::GetInt("chatHeight", -1), 800);
    EXPECT_EQ(MurvaleCommon::Common::chatWindowHeight(), 800);
    engine.Tick(0);
    EXPECT_EQ(match->chatWindow->offsetMin(), (engine::ui::Vector2{254, 800})) << "the match leaves it while the panel is open";

    // The panel's starting offset is read rather than assumed, and the move is checked relative to
    // it.
    const float top = match->ingamePanel->offsetMax().y;
    settings->UpperPanelMove(40);
    EXPECT_EQ(match->ingamePanel->offsetMax().y, top + 40);
    EXPECT_EQ(PlayerPrefs::GetInt("IngamePanelHeight", 1), static_cast<int>(top + 40));
    // The match and the talk-only room keep their panel heights under separate keys, so moving one
    // must not touch the other.
    EXPECT_FALSE(PlayerPrefs::HasKey("TalkOnlyPanelHeight"));

    auto* content = match->multiChatManager->chatParent->content.Get();
    const float y = content->anchoredPosition.y;
    // A step is 500 units, and -1 moves the content up. The two steps of +1 that follow give y +
    // 500 - 500 - 500 = y - 500.
    settings->ChatParentMove(-1);
    EXPECT_EQ(content->anchoredPosition.y, y + 500);
    settings->ChatParentMove(1);
    settings->ChatParentMove(1);
    EXPECT_EQ(content->anchoredPosition.y, y - 500);
    // Values other than -1 and 1 do not move the log.
    settings->ChatParentMove(2);
    EXPECT_EQ(content->anchoredPosition.y, y - 500);

    settings->Close();
    // The match places the chat window itself in its frame update, so one frame has to pass after
    // closing before its own position is back.
    engine.Tick(0);
    EXPECT_EQ(match->chatWindow->offsetMin(), (engine::ui::Vector2{Multi_Ingame::kChatWindowLeft, Multi_Ingame::kChatWindowBottom}));
}

}  // namespace
