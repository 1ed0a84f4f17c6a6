/*
 * Connects the panel's controls to the stored options and applies each change to the room. Awake
 * brings the toggles to the stored state and then listens to them; Start applies the stored
 * background and lifts the level cover. After that the handlers write to Multi_Option, PlayerPrefs
 * or the shared chat height and update what is on screen, while the sound toggles act on the
 * enabled SoundManager. References are checked on use, so an absent control is skipped.
 */
#include "3.Multi/1Multi_Ingame/ConfigPanelManager.h"

#include <optional>
#include <string>

#include "0.Common/Base_GameManager.h"
#include "0.Common/Common.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "3.Multi/1Multi_Ingame/MultiChatManager.h"
#include "Props/Multi_Option.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/ui/ListView.h"

using MurvaleCommon::Murvale;

namespace {

// Missing user data counts as level 0, which keeps the custom colour covered and refused.
int AccountLevel() {
    const auto* user = UserData::Instance();
    return user ? user->info.LevelNo : 0;
}

// A whole number from 0 to 255, spaces around it allowed.
std::optional<int> ColorPart(const engine::Ref<engine::ui::InputField>& field) {
    // A missing field is read as empty text. The limits are inclusive: 0 and 255 pass, -1 and 256
    // do not.
    const auto value = engine::ParseInt(field ? field->text() : std::string());
    if (!value || *value < 0 || *value > 255) return std::nullopt;
    return value;
}

void Attach(const engine::Ref<engine::ui::Toggle>& ref, bool value, std::function<void(bool)> changed) {
    auto* toggle = ref.Get();
    if (!toggle) return;
    // set first, then listen: taking the stored value raises nothing
    toggle->SetIsOnWithoutNotify(value);
    toggle->onValueChanged.AddListener(std::move(changed));
}

}  // namespace

engine::Color ConfigPanelManager::FixedColor(int choice) {
    switch (choice) {
        case 1: return engine::ui::Rgb(101, 130, 55);
        case 2: return engine::ui::Rgb(0, 0, 0);
        default: return engine::ui::Rgb(77, 148, 222);
    }
}

// ---- creation and start ------------------------------------------------------------------

void ConfigPanelManager::Awake() {
    // The listeners hold this reference instead of a plain pointer and resolve it on each event,
    // so one that outlives the panel does nothing.
    auto self = SelfRef<ConfigPanelManager>();
    // Turns a member function into a listener that passes it the toggle's new value.
    auto call = [self](void (ConfigPanelManager::*op)(bool)) {
        return [self, op](bool on) {
            if (auto* panel = self.Get()) (panel->*op)(on);
        };
    };
    Attach(ballonToggle, Multi_Option::chatBallonOn(), call(&ConfigPanelManager::ChangeChatBallon));
    Attach(lpNoticeToggle, Multi_Option::lpVariance(), call(&ConfigPanelManager::ChangeLPVariance));
    Attach(resultLogToggle, Multi_Option::isExtraResultLog(), call(&ConfigPanelManager::ChangeExtraResultLog));
    // The toggles show "sound on", the reverse of the mute flags. With no manager enabled both
    // start on.
    const auto* sound = SoundManager::instance.Get();
    Attach(bgmToggle, !(sound && sound->isMute), call(&ConfigPanelManager::MuteBGM));
    Attach(sfxToggle, !(sound && sound->isMuteSFX), call(&ConfigPanelManager::MuteSFX));
    Attach(toggle_helpPopup, Multi_Option::isGameResultHelpPopupOn(), call(&ConfigPanelManager::ChangeResultHelpPopup));
    Attach(toggle_showTier, Multi_Option::isShowTier(), call(&ConfigPanelManager::ChangeShowTier));
    // Steps count from 1 and the array from 0: stored step 2 switches on index 1. A value outside
    // 1 to 4 leaves all four off.
    const int step = Multi_Option::chatFontSize();
    for (int i = 0; i < static_cast<int>(fontSizeToggle.size()); ++i)
        Attach(fontSizeToggle[i], i + 1 == step, [self, i](bool on) {
            // Moving from step 2 to 3 raises an "off" from one toggle and an "on" from the other;
            // only the "on" may store a size.
            if (auto* panel = self.Get(); panel && on) panel->SetFontSize(i + 1);
        });
}

void ConfigPanelManager::Start() {
    // Runs the same path as a click and writes the same value back; with nothing stored it is
    // choice 0. The room must have set ingamePanel before this, or the colour is not painted.
    ChangeBGColor(engine::PlayerPrefs::GetInt("ingamebgcolor", 0));
    // The level is compared only once here, with 30 itself enough, so a level gained later does
    // not lift the cover while this panel lives.
    if (auto* blocker = go_customBGColorBlocker.Get(); blocker && AccountLevel() >= kCustomColorLevel)
        blocker->SetActive(false);
}

void ConfigPanelManager::Open() {
    if (auto* shown = window.Get()) shown->SetActive(true);
}

void ConfigPanelManager::Close() {
    if (auto* shown = window.Get()) shown->SetActive(false);
}

// ---- options --------------------------------------------------------------------------------

void ConfigPanelManager::ChangeChatBallon(bool tof) {
    Multi_Option::Set(Multi_Option::Flag::chatBallonOn, tof);
    SoundManager::PlayEffect("button");
}

void ConfigPanelManager::ChangeLPVariance(bool tof) {
    Multi_Option::Set(Multi_Option::Flag::lpVariance, tof);
    SoundManager::PlayEffect("button");
}

void ConfigPanelManager::ChangeExtraResultLog(bool tof) {
    Multi_Option::Set(Multi_Option::Flag::isExtraResultLog, tof);
    SoundManager::PlayEffect("button");
}

void ConfigPanelManager::ChangeResultHelpPopup(bool tof) {
    Multi_Option::Set(Multi_Option::Flag::isGameResultHelpPopupOn, tof);
    SoundManager::PlayEffect("button");
}

void ConfigPanelManager::ChangeShowTier(bool tof) {
    Multi_Option::Set(Multi_Option::Flag::isShowTier, tof);
    SoundManager::PlayEffect("button");
    // Sent after the option is stored, so a listener that reads the option finds the new value.
    Base_GameManager::SLOT_TIER_ONOFF.Invoke(tof);
}

// The toggles' state is not read: each call switches the mute.
void ConfigPanelManager::MuteBGM(bool) {
    // This relies on Awake having set the toggle from isMute without raising an event; an event at
    // set-up would flip the mute.
    if (auto* sound = SoundManager::instance.Get()) sound->MuteBGM();
}

void ConfigPanelManager::MuteSFX(bool) {
    if (auto* sound = SoundManager::instance.Get()) sound->MuteSFX();
}

void ConfigPanelManager::SetFontSize(int value) { Multi_Option::SetChatFontSize(value); }

// ---- background colour ----------------------------------------------------------------------

void ConfigPanelManager::ShowComponents(int r, int g, int b) {
    if (auto* field = if_R.Get()) field->SetText(std::to_string(r));
    if (auto* field = if_G.Get()) field->SetText(std::to_string(g));
    if (auto* field = if_B.Get()) field->SetText(std::to_string(b));
}

void ConfigPanelManager::Paint(engine::Color color) {
    // The panel is painted opaque whatever alpha the caller passes.
    color.a = 1;
    if (auto* panel = ingamePanel.Get())
        if (auto* image = panel->gameObject().GetComponent<engine::ui::Image>()) image->color = color;
}

void ConfigPanelManager::ChangeBGColor(int value) {
    // The fixed choices leave 255 in all three fields; choice 3 overwrites them with the stored
    // parts.
    ShowComponents(255, 255, 255);
    if (value >= 0 && value <= 2) {
        Paint(FixedColor(value));
    } else if (value == 3) {
        // Until a custom colour has been stored the parts are 0, 0, 0, so choice 3 paints black.
        const int r = engine::PlayerPrefs::GetInt("customBGColorR", 0);
        const int g = engine::PlayerPrefs::GetInt("customBGColorG", 0);
        const int b = engine::PlayerPrefs::GetInt("customBGColorB", 0);
        ShowComponents(r, g, b);
        const auto color = engine::ui::Rgb(r, g, b);
        if (auto* button = btn_cutstomBGColor.Get()) button->color = color;
        Paint(color);
    }
    engine::PlayerPrefs::SetInt("ingamebgcolor", value);
}

void ConfigPanelManager::ChangeCustomBGColor() {
    // Checked here as well as by the cover, so the rule holds however this method is called.
    if (AccountLevel() < kCustomColorLevel) {
        PopupManager::Notify("이 기능은 레벨 30이상 부터 사용할 수 있습니다.");
        return;
    }
    // All three parts are checked before anything changes: 12, 300, 40 fails on the 300, and both
    // the shown and the stored colour stay as they were.
    const auto r = ColorPart(if_R), g = ColorPart(if_G), b = ColorPart(if_B);
    if (!r || !g || !b) {
        PopupManager::Notify(Murvale::GetSafeText(Murvale::MyInfoSceneText, 3));
        return;
    }
    const auto color = engine::ui::Rgb(*r, *g, *b);
    if (auto* button = btn_cutstomBGColor.Get()) button->color = color;
    Paint(color);
    engine::PlayerPrefs::SetInt("customBGColorR", *r);
    engine::PlayerPrefs::SetInt("customBGColorG", *g);
    engine::PlayerPrefs::SetInt("customBGColorB", *b);
    // Choice 3 is stored along with the parts, so the next Start goes through ChangeBGColor(3) and
    // reads them back.
    engine::PlayerPrefs::SetInt("ingamebgcolor", 3);
}

// ---- heights and the chat log -------------------------------------------------------------

void ConfigPanelManager::ChatParentMove(int ud) {
    if (auto* chat = multiChatManager.Get()) chat->ChatParentMove(ud);
}

void ConfigPanelManager::ChatWindowMove(int value) {
    // A reference to the shared height, so the addition below changes the value other code reads,
    // even when chatWindow is absent.
    int& height = MurvaleCommon::Common::chatWindowHeight();
    height += value;
    // Only the lower left corner moves. From 200, a step of 50 puts the bottom edge at 250 and
    // leaves the top edge in place, so the window gets shorter.
    if (auto* rect = chatWindow.Get()) rect->SetOffsetMin({kChatWindowLeft, static_cast<float>(height)});
    engine::PlayerPrefs::SetInt("chatHeight", height);
}

void ConfigPanelManager::UpperPanelMove(int value) {
    auto* panel = ingamePanel.Get();
    if (!panel) return;
    // Starts from the panel's present offset, so steps add up: -100 and a step of 50 give -50. The
    // horizontal part is kept.
    auto offset = panel->offsetMax();
    offset.y += static_cast<float>(value);
    panel->SetOffsetMax(offset);
    // The height has one key for the match scene and one for a talk-only room, so the two do not
    // overwrite each other. The resulting offset is stored, not the step.
    const bool match = engine::SceneManager::IsLoaded(scenes::Multi_Ingame);
    engine::PlayerPrefs::SetInt(match ? "IngamePanelHeight" : "TalkOnlyPanelHeight", static_cast<int>(offset.y));
}
