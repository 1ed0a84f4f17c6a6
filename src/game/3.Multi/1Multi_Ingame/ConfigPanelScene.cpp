// The settings panel's window: one row per option, the four font steps, the
// background choices with the custom colour's fields (covered below level
// 30), the height steps and the chat log's moves. Labels are named after the
// screen builder's fields ("txt_sfxOption", ...), which the room binds.
#include <functional>
#include <string>

#include "0.Common/OptionRows.h"
#include "3.Multi/1Multi_Ingame/ConfigPanelManager.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Selectable.h"

namespace {

using namespace engine::ui;
using P = ConfigPanelManager;

// Shared sizes that have to add up within the row width. The tightest is the custom colour row:
// label 330, three inputs of 120, a button of 110 and four gaps of 14 make 856 of 860.
constexpr OptionRows kRows{.width = 860, .height = 84, .labelWidth = 330, .spacing = 14, .controlHeight = 76,
                           .buttonWidth = 90, .switchWidth = 90};
// How far one press of a height button moves the chat window or the upper panel.
constexpr int kHeightStep = 50;

}  // namespace

// Builds the active holder with the manager on it, then the window as its child, binding the
// controls to the manager's fields on the way. The toggles must be bound by the time Awake runs,
// since it skips empty references and such a toggle would get neither its stored state nor a
// listener.
ConfigPanelManager* MakeConfigPanel(engine::GameObject* parent, const Place& place) {
    const Theme& theme = CurrentTheme();
    auto* holder = &MakeRect(parent, "ConfigPanelManager", place)->gameObject();
    auto* p = holder->AddComponent<P>();
    auto self = p->SelfRef<P>();
    // Wraps an operation on the panel as a click handler without arguments. The panel is looked up
    // at each click, and a click after it is gone does nothing.
    auto call = [self](std::function<void(P&)> op) {
        return [self, op] {
            if (auto* panel = self.Get()) op(*panel);
        };
    };

    // What Open and Close switch is this child, not the holder, so the manager keeps running while
    // the window is hidden.
    auto* window = MakePanel(holder, MURVALE_FIELD(p, window), Place::Fill());
    window->gameObject().SetName("panel_config");
    window->cornerRadius = theme.panelCornerRadius;
    auto* column = &window->gameObject();
    // The 90 at the top leaves room for the close button, which reaches from 14 to 84 below the
    // edge.
    StackColumn(column, 6, {20, 20, 90, 20});
    auto* close = MakeButton(column, "btn_CloseConfig", "X", Place::At({1, 1}, {-14, -14}, {70, 70}, {1, 1}));
    // The button is a child of the column but has its own place in the corner; left in the stack
    // it would be laid out as the first row.
    KeepOutOfStack(&close->gameObject());
    OnClick(close, p, &P::Close);

    auto* sound = kRows.LabelledRow(column, "Sound", "txt_sfxOption");
    // No group is passed for the two sound switches, so each turns on and off independently of the
    // other.
    kRows.Switch(sound, MURVALE_FIELD(p, bgmToggle), "BGM", nullptr, 200);
    kRows.Switch(sound, MURVALE_FIELD(p, sfxToggle), "SFX", nullptr, 200);
    kRows.Switch(kRows.LabelledRow(column, "ChatBallon", "txt_chatBallonOption"), MURVALE_FIELD(p, ballonToggle));
    kRows.Switch(kRows.LabelledRow(column, "LPChange", "txt_lpChangeOption"), MURVALE_FIELD(p, lpNoticeToggle));
    kRows.Switch(kRows.LabelledRow(column, "ResultLog", "txt_resultLogOption"), MURVALE_FIELD(p, resultLogToggle));
    kRows.Switch(kRows.LabelledRow(column, "ResultHelp", "txt_resultHelpOption"), MURVALE_FIELD(p, toggle_helpPopup));
    kRows.Switch(kRows.LabelledRow(column, "ShowTier", "txt_showTierOption"), MURVALE_FIELD(p, toggle_showTier));

    auto* font = kRows.LabelledRow(column, "FontSize", "txt_fontSize");
    // The four steps share one group, so choosing one switches the previous one off.
    auto* steps = font->AddComponent<ToggleGroup>();
    for (int i = 0; i < 4; ++i) {
        auto* toggle = kRows.Switch(font, "tgl_FontSize" + std::to_string(i + 1), std::to_string(i + 1), steps, 110);
        // Index i must hold step i + 1, because Awake derives both the selected toggle and the
        // stored size from the index.
        p->fontSizeToggle[static_cast<std::size_t>(i)] = RefOf(toggle);
    }

    auto* colors = kRows.LabelledRow(column, "BGColor", "txt_bgColor");
    for (int choice = 0; choice < 3; ++choice) {
        // The choice is captured by value, so each button keeps its own number after the loop
        // ends.
        auto* swatch = kRows.Small(colors, "btn_BGColor" + std::to_string(choice), "",
                             call([choice](P& panel) { panel.ChangeBGColor(choice); }));
        // The swatch takes its colour from the function that ChangeBGColor paints with, so the
        // button matches the result.
        if (auto* image = swatch->gameObject().GetComponent<Image>()) image->color = P::FixedColor(choice);
    }
    auto* custom = kRows.Small(colors, "btn_BGColor3", "", call([](P& panel) { panel.ChangeBGColor(3); }));
    // This button has no fixed colour. Its image is kept so that ChangeBGColor(3) and
    // ChangeCustomBGColor can tint it with the custom one.
    if (auto* image = custom->gameObject().GetComponent<Image>()) p->btn_cutstomBGColor = RefOf(image);

    auto* customRow = kRows.Row(column, "CustomColor");
    // The fields get a row of their own inside customRow, so that the cover can lie over them as a
    // sibling. It must be created after them to be drawn on top.
    auto* fields = &MakeRow(customRow, "fields", Place::At({0, 0.5f}, {0, 0}, {kRows.width, kRows.height}), kRows.spacing)
                        ->gameObject();
    kRows.Label(fields, "txt_rgb")->text = "R G B";
    MakeInput(fields, MURVALE_FIELD(p, if_R), "255", kRows.Control(120));
    MakeInput(fields, MURVALE_FIELD(p, if_G), "255", kRows.Control(120));
    MakeInput(fields, MURVALE_FIELD(p, if_B), "255", kRows.Control(120));
    OnClick(MakeButton(fields, "btn_ChangeCustomBGColor", "OK", kRows.Control(110)), p, &P::ChangeCustomBGColor);
    // below level 30 the custom colour's controls lie under a cover
    auto* blocker = MakeImage(customRow, MURVALE_FIELD(p, go_customBGColorBlocker), nullptr, Place::Fill(),
                              engine::Color{0.45f, 0.47f, 0.5f, 0.92f});
    // Outside the stack the cover fills the whole row instead of taking a slot beside the fields.
    KeepOutOfStack(&blocker->gameObject());
    // The level is written out in the text, so a change of kCustomColorLevel has to be repeated
    // here.
    MakeLabel(&blocker->gameObject(), "txt_level", theme.small.Aligned(TextAnchor::MiddleCenter).Colored(theme.textOnButton), Place::Fill(), "Lv 30");

    auto* upper = kRows.LabelledRow(column, "UpperPanelHeight", "txt_upperPanelHeight");
    // A positive step raises the panel's top edge.
    kRows.Small(upper, "btn_UpperPanelUp", "▲", call([](P& panel) { panel.UpperPanelMove(kHeightStep); }));
    kRows.Small(upper, "btn_UpperPanelDown", "▼", call([](P& panel) { panel.UpperPanelMove(-kHeightStep); }));
    auto* chat = kRows.LabelledRow(column, "ChatHeight", "txt_chatHeight");
    // A positive step raises the window's bottom edge, so "up" makes the chat window shorter and
    // "down" makes it taller.
    kRows.Small(chat, "btn_ChatWindowUp", "▲", call([](P& panel) { panel.ChatWindowMove(kHeightStep); }));
    kRows.Small(chat, "btn_ChatWindowDown", "▼", call([](P& panel) { panel.ChatWindowMove(-kHeightStep); }));
    // The sign is the reverse of the height buttons: -1 is up, and it counts steps of the log, not
    // units of height.
    kRows.Small(chat, "btn_ChatParentUp", "⇑", call([](P& panel) { panel.ChatParentMove(-1); }));
    kRows.Small(chat, "btn_ChatParentDown", "⇓", call([](P& panel) { panel.ChatParentMove(1); }));

    // Hidden once everything is built; Open shows it.
    window->gameObject().SetActive(false);
    return p;
}
