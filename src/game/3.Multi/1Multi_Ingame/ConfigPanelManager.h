#pragma once
// The settings panel of a room: the stored chat and result options, music
// and effect sound, the seats' tier badges, the chat font step, the room's
// background colour (three fixed ones and, from level 30, a custom one), the
// heights of the chat window and the upper panel, and moves of the chat
// log. Every change shows at once and is stored, except the log's moves.
// The manager sits on an object that stays active, so the stored background
// applies when the room starts; its window is opened and closed.
#include <array>

#include "engine/Color.h"
#include "engine/Object.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

class MultiChatManager;

class ConfigPanelManager : public engine::Component {
public:
    static constexpr int kCustomColorLevel = 30;
    static constexpr float kChatWindowLeft = 254;
    static constexpr int kColorChoices = 4;  // three fixed colours and the custom one

    // ---- the room's parts
    engine::Ref<engine::ui::RectTransform> ingamePanel;  // its colour and upper offset
    engine::Ref<MultiChatManager> multiChatManager;
    engine::Ref<engine::ui::RectTransform> chatWindow;

    // ---- controls (each may be absent)
    engine::Ref<engine::GameObject> window;  // what opens and closes
    engine::Ref<engine::ui::Toggle> bgmToggle;
    engine::Ref<engine::ui::Toggle> sfxToggle;
    engine::Ref<engine::ui::Toggle> ballonToggle;
    engine::Ref<engine::ui::Toggle> lpNoticeToggle;
    engine::Ref<engine::ui::Toggle> resultLogToggle;
    engine::Ref<engine::ui::Toggle> toggle_helpPopup;
    engine::Ref<engine::ui::Toggle> toggle_showTier;
    std::array<engine::Ref<engine::ui::Toggle>, 4> fontSizeToggle;  // steps 1 to 4
    engine::Ref<engine::ui::InputField> if_R;
    engine::Ref<engine::ui::InputField> if_G;
    engine::Ref<engine::ui::InputField> if_B;
    engine::Ref<engine::ui::Image> btn_cutstomBGColor;
    engine::Ref<engine::GameObject> go_customBGColorBlocker;

    // The colour of a background choice 0 to 2.
    static engine::Color FixedColor(int choice);

    void ChangeChatBallon(bool tof);
    void ChangeLPVariance(bool tof);
    void ChangeExtraResultLog(bool tof);
    void ChangeResultHelpPopup(bool tof);
    // Stores the option, then every seat shows or hides its badge.
    void ChangeShowTier(bool tof);
    void MuteBGM(bool tof);
    void MuteSFX(bool tof);
    void SetFontSize(int value);
    // 0 to 2 a fixed colour, 3 the stored custom one; any value is stored.
    void ChangeBGColor(int value);
    // The typed colour, from level 30 and for whole numbers 0 to 255.
    void ChangeCustomBGColor();
    // -1 moves the chat log up a step, 1 down; not stored.
    void ChatParentMove(int ud);
    void ChatWindowMove(int value);
    void UpperPanelMove(int value);
    void Open();
    void Close();

    void Awake() override;
    void Start() override;

private:
    void Paint(engine::Color color);
    void ShowComponents(int r, int g, int b);
};

// The panel's holder (active) with its window "panel_config" (hidden) under
// `parent`; the room fills in its parts.
ConfigPanelManager* MakeConfigPanel(engine::GameObject* parent, const engine::ui::Place& place);
