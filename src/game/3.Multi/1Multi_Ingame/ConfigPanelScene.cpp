// The settings panel's window: one row per option, the four font steps, the
// background choices with the custom colour's fields (covered below level
// 30), the height steps and the chat log's moves. Labels are named after the
// screen builder's fields ("txt_sfxOption", ...), which the room binds.
#include <functional>
#include <string>

#include "3.Multi/1Multi_Ingame/ConfigPanelManager.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Selectable.h"

namespace {

using namespace engine::ui;
using P = ConfigPanelManager;

constexpr float kWidth = 860;
constexpr float kRowHeight = 84;
constexpr float kLabelWidth = 330;
// How far one press of a height button moves the chat window or the upper panel.
constexpr int kHeightStep = 50;

engine::GameObject* Row(engine::GameObject* column, const char* name, const char* label) {
    auto* row = &MakeRow(column, name, Place::At({0.5f, 1}, {0, 0}, {kWidth, kRowHeight}), 14)->gameObject();
    if (label) MakeLabel(row, label, CurrentTheme().small, Place::At({0, 0.5f}, {0, 0}, {kLabelWidth, kRowHeight}));
    return row;
}

Toggle* Switch(engine::GameObject* row, Name name, std::string label = "", float width = 90, ToggleGroup* group = nullptr) {
    return MakeToggle(row, std::move(name), std::move(label), Place::At({0, 0.5f}, {0, 0}, {width, 76}), group);
}

Button* Small(engine::GameObject* row, const char* name, std::string label, std::function<void()> action,
              float width = 90) {
    auto* button = MakeButton(row, name, std::move(label), Place::At({0, 0.5f}, {0, 0}, {width, 76}));
    button->onClick.AddPersistentListener(std::move(action));
    return button;
}

}  // namespace

ConfigPanelManager* MakeConfigPanel(engine::GameObject* parent, const Place& place) {
    const Theme& theme = CurrentTheme();
    auto* holder = &MakeRect(parent, "ConfigPanelManager", place)->gameObject();
    auto* p = holder->AddComponent<P>();
    auto self = p->SelfRef<P>();
    auto call = [self](std::function<void(P&)> op) {
        return [self, op] {
            if (auto* panel = self.Get()) op(*panel);
        };
    };

    auto* window = MakePanel(holder, MURVALE_FIELD(p, window), Place::Fill());
    window->gameObject().SetName("panel_config");
    window->cornerRadius = theme.panelCornerRadius;
    auto* column = &window->gameObject();
    StackColumn(column, 6, {20, 20, 90, 20});
    auto* close = MakeButton(column, "btn_CloseConfig", "X", Place::At({1, 1}, {-14, -14}, {70, 70}, {1, 1}));
    KeepOutOfStack(&close->gameObject());
    OnClick(close, p, &P::Close);

    auto* sound = Row(column, "Sound", "txt_sfxOption");
    Switch(sound, MURVALE_FIELD(p, bgmToggle), "BGM", 200);
    Switch(sound, MURVALE_FIELD(p, sfxToggle), "SFX", 200);
    Switch(Row(column, "ChatBallon", "txt_chatBallonOption"), MURVALE_FIELD(p, ballonToggle));
    Switch(Row(column, "LPChange", "txt_lpChangeOption"), MURVALE_FIELD(p, lpNoticeToggle));
    Switch(Row(column, "ResultLog", "txt_resultLogOption"), MURVALE_FIELD(p, resultLogToggle));
    Switch(Row(column, "ResultHelp", "txt_resultHelpOption"), MURVALE_FIELD(p, toggle_helpPopup));
    Switch(Row(column, "ShowTier", "txt_showTierOption"), MURVALE_FIELD(p, toggle_showTier));

    auto* font = Row(column, "FontSize", "txt_fontSize");
    auto* steps = font->AddComponent<ToggleGroup>();
    for (int i = 0; i < 4; ++i) {
        auto* toggle = Switch(font, "tgl_FontSize" + std::to_string(i + 1), std::to_string(i + 1), 110, steps);
        p->fontSizeToggle[static_cast<std::size_t>(i)] = RefOf(toggle);
    }

    auto* colors = Row(column, "BGColor", "txt_bgColor");
    for (int choice = 0; choice < 3; ++choice) {
        auto* swatch = Small(colors, ("btn_BGColor" + std::to_string(choice)).c_str(), "",
                             call([choice](P& panel) { panel.ChangeBGColor(choice); }));
        if (auto* image = swatch->gameObject().GetComponent<Image>()) image->color = P::FixedColor(choice);
    }
    auto* custom = Small(colors, "btn_BGColor3", "", call([](P& panel) { panel.ChangeBGColor(3); }));
    if (auto* image = custom->gameObject().GetComponent<Image>()) p->btn_cutstomBGColor = RefOf(image);

    auto* customRow = Row(column, "CustomColor", nullptr);
    auto* fields = &MakeRow(customRow, "fields", Place::At({0, 0.5f}, {0, 0}, {kWidth, kRowHeight}), 14)->gameObject();
    MakeLabel(fields, "txt_rgb", theme.small, Place::At({0, 0.5f}, {0, 0}, {kLabelWidth, kRowHeight}), "R G B");
    MakeInput(fields, MURVALE_FIELD(p, if_R), "255", Place::At({0, 0.5f}, {0, 0}, {120, 76}));
    MakeInput(fields, MURVALE_FIELD(p, if_G), "255", Place::At({0, 0.5f}, {0, 0}, {120, 76}));
    MakeInput(fields, MURVALE_FIELD(p, if_B), "255", Place::At({0, 0.5f}, {0, 0}, {120, 76}));
    OnClick(MakeButton(fields, "btn_ChangeCustomBGColor", "OK", Place::At({0, 0.5f}, {0, 0}, {110, 76})), p,
            &P::ChangeCustomBGColor);
    // below level 30 the custom colour's controls lie under a cover
    auto* blocker = MakeImage(customRow, MURVALE_FIELD(p, go_customBGColorBlocker), nullptr, Place::Fill(),
                              engine::Color{0.45f, 0.47f, 0.5f, 0.92f});
    KeepOutOfStack(&blocker->gameObject());
    MakeLabel(&blocker->gameObject(), "txt_level", theme.small.Aligned(TextAnchor::MiddleCenter).Colored(theme.textOnButton), Place::Fill(), "Lv 30");

    auto* upper = Row(column, "UpperPanelHeight", "txt_upperPanelHeight");
    Small(upper, "btn_UpperPanelUp", "▲", call([](P& panel) { panel.UpperPanelMove(kHeightStep); }));
    Small(upper, "btn_UpperPanelDown", "▼", call([](P& panel) { panel.UpperPanelMove(-kHeightStep); }));
    auto* chat = Row(column, "ChatHeight", "txt_chatHeight");
    Small(chat, "btn_ChatWindowUp", "▲", call([](P& panel) { panel.ChatWindowMove(kHeightStep); }));
    Small(chat, "btn_ChatWindowDown", "▼", call([](P& panel) { panel.ChatWindowMove(-kHeightStep); }));
    Small(chat, "btn_ChatParentUp", "⇑", call([](P& panel) { panel.ChatParentMove(-1); }));
    Small(chat, "btn_ChatParentDown", "⇓", call([](P& panel) { panel.ChatParentMove(1); }));

    window->gameObject().SetActive(false);
    return p;
}
