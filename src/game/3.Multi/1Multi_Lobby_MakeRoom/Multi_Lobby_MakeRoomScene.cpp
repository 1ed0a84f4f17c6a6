// The "Multi_Lobby_MakeRoom" scene: a column of option rows over the lobby.
// Objects carry the controller's field names; buttons without a field are
// named "btn_" + their operation.
#include <functional>
#include <string>

#include "0.Common/OptionRows.h"
#include "0.Common/SceneNames.h"
#include "3.Multi/1Multi_Lobby_MakeRoom/Multi_Lobby_MakeRoomManager.h"
#include "engine/ui/Builders.h"

namespace {

using namespace engine::ui;
using C = Multi_Lobby_MakeRoomManager;

// The row width equals the inside of the panel built below: 1040 less a margin of 20 on both sides
// is 1000. Change one and the other has to follow.
constexpr OptionRows kRows{.width = 1000, .height = 100, .labelWidth = 300, .spacing = 16, .controlHeight = 90,
                           .buttonWidth = 110, .switchWidth = 200};

// One option row: its RoomOptionText label on the left, the controls after it.
engine::GameObject* Row(engine::GameObject* column, C* c, const char* name, int textIndex) {
    auto* row = kRows.Row(column, name);
    // The label is remembered with its text index, so its wording can be filled in later without
    // knowing the row; "RoomName" with 0 gives the pair (0, txt_RoomName). A negative index leaves
    // the row without a label, as the button row needs.
    if (textIndex >= 0) c->optionLabels.emplace_back(textIndex, RefOf(kRows.Label(row, std::string("txt_") + name)));
    return row;
}

// Adds a switch to the row in a given starting position. The name is taken by value because
// callers pass plain strings as well as bound controller fields.
Toggle* Switch(engine::GameObject* row, Name name, bool on, std::function<void(const Toggle&)> changed,
               ToggleGroup* group = nullptr, float width = 0) {
    auto* toggle = kRows.Switch(row, std::move(name), "", group, width);
    // The position is set silently and before the handler is attached, so building the scene never
    // reports a change the player did not make. The controller's field defaults must therefore
    // already match the value of on.
    toggle->SetIsOnWithoutNotify(on);
    OnToggled(toggle, std::move(changed));
    return toggle;
}

}  // namespace

void Multi_Lobby_MakeRoomManager::BuildScene(engine::SceneData& scene) {
    const Theme& theme = CurrentTheme();
    auto* root = MakeOverlay(&scene, scenes::Multi_Lobby_MakeRoom, 10);
    auto* c = root->AddComponent<C>();

    auto* panel = &MakePanel(root, "Panel", Place::Centered({1040, 1700}))->gameObject();
    auto* column = &MakeColumn(panel, "Options", Place::Fill(20, 20, 20, 20), 10)->gameObject();
    MakeLabel(column, MURVALE_FIELD(c, txt_title), theme.title, Place::At({0.5f, 1}, {0, 0}, {kRows.width, 110}));

    auto* name = Row(column, c, "RoomName", 0);
    // 680 is what the label leaves over: 300 + 16 + 680 = 996 of the 1000 in a row.
    MakeInput(name, MURVALE_FIELD(c, roomNameIF), "", Place::At({0, 0.5f}, {0, 0}, {680, 90}));

    auto* password = Row(column, c, "Password", 5);
    // No change handler here: the controller has the toggle as a field and can read its state
    // through that.
    Switch(password, MURVALE_FIELD(c, privateToggle), false, nullptr);
    // Narrower than the room name because the switch shares the row: 300 + 16 + 200 + 16 + 460 =
    // 992 of 1000.
    MakeInput(password, MURVALE_FIELD(c, pwIF), "", Place::At({0, 0.5f}, {0, 0}, {460, 90}));

    auto* seats = Row(column, c, "Seats", 1);
    // The lambda keeps the bare controller pointer. Controller and button belong to the same root
    // object, so the buttons are not meant to be moved out of this hierarchy.
    kRows.Small(seats, "btn_UserDown", "-", [c] { c->UserDown(); });
    kRows.Value(seats, MURVALE_FIELD(c, txt_userLimit));
    kRows.Small(seats, "btn_UserUp", "+", [c] { c->UserUp(); });

    // modes 1-3, then the open-book variants of modes 1 and 2
    auto* modes = Row(column, c, "Mode", 2);
    // One group for the three toggles ties them together as a single choice.
    auto* group = modes->AddComponent<ToggleGroup>();
    // the toggles share the rest of the row; each mode's name stays on one line, smaller when it must
    const float modeWidth = (kRows.width - kRows.labelWidth - 3 * kRows.spacing) / 3;
    for (int num = 1; num <= 3; ++num) {
        // Only mode 1 starts on, in step with the controller's modeInt of 1. The handler is left
        // out here because the listener added below also needs num.
        auto* toggle = Switch(modes, "tgl_Mode" + std::to_string(num), num == 1, nullptr, group, modeWidth);
        if (auto* label = toggle->gameObject().Find("Label")->GetComponent<Text>()) {
            label->fontSize = theme.small.fontSize;
            label->wrap = false;
            // Best fit shrinks a long name from the theme's small size down to 18 at the least;
            // with wrapping off it cannot spill onto a second line instead.
            label->bestFit = true;
            label->bestFitMaxSize = theme.small.fontSize;
            label->bestFitMinSize = 18;
        }
        // Changing mode turns one toggle off and another on, and both report it. Passing on just
        // the "on" report gives one ModeChange with the new number. num is captured by value, so
        // each listener keeps its own.
        toggle->onValueChanged.AddPersistentListener([c, num](bool on) {
            if (on) c->ModeChange(num);
        });
        // Pushed in loop order, so mode num sits at index num - 1.
        c->modeToggles.push_back(RefOf(toggle));
    }

    auto* talk = Row(column, c, "TalkTime", 3);
    // -2 and -1 are button codes, down and up, not amounts to add.
    kRows.Small(talk, "btn_TalkTimeDown", "-", [c] { c->TalkTimeChange(-2); });
    kRows.Value(talk, MURVALE_FIELD(c, txt_talkTime));
    kRows.Small(talk, "btn_TalkTimeUp", "+", [c] { c->TalkTimeChange(-1); });

    auto* words = Row(column, c, "WordCount", 4);
    kRows.Small(words, "btn_WordCountDown", "-", [c] { c->WordCountDown(); });
    kRows.Value(words, MURVALE_FIELD(c, txt_wordCount));
    kRows.Small(words, "btn_WordCountUp", "+", [c] { c->WordCountUp(); });

    auto* observers = Row(column, c, "Observer", 7);
    // On from the start, matching observer = true in the controller; the switches below start off
    // like their fields.
    Switch(observers, "tgl_Observer", true, [c](const Toggle& t) { c->ObserverToggle(t); });
    auto* present = Row(column, c, "ObserverPresent", 8);
    Switch(present, "tgl_ObserverPresent", false, [c](const Toggle& t) { c->ObserverPresentToggle(t); });
    kRows.Small(present, "btn_HelpPopupOn", "?", [c] { c->HelpPopupOn(); });
    auto* friendly = Row(column, c, "FriendlyMatch", 11);
    Switch(friendly, "tgl_FriendlyMatch", false, [c](const Toggle& t) { c->FriendlMatchToggle(t); });
    kRows.Small(friendly, "btn_HelpFriendlyPopupOn", "?", [c] { c->HelpFriendlyPopupOn(); });
    auto* talkOnly = Row(column, c, "TalkOnly", 26);
    Switch(talkOnly, "tgl_TalkOnly", false, [c](const Toggle& t) { c->ChatOnlyRoomToggle(t); });

    auto* minLP = Row(column, c, "MinLP", 15);
    MakeInput(minLP, MURVALE_FIELD(c, if_minLP), "0", Place::At({0, 0.5f}, {0, 0}, {400, 90}));
    auto* maxLP = Row(column, c, "MaxLP", 16);
    MakeInput(maxLP, MURVALE_FIELD(c, if_maxLP), "9999999", Place::At({0, 0.5f}, {0, 0}, {400, 90}));

    // -1 asks for a row without a label, which leaves room for two wide buttons: 480 + 16 + 480 =
    // 976 of 1000.
    auto* buttons = Row(column, c, "Buttons", -1);
    auto* cancel = MakeButton(buttons, "btn_CloseScene", "", Place::At({0, 0.5f}, {0, 0}, {480, 100}));
    NameChild(&cancel->gameObject(), "Text", MURVALE_FIELD(c, txt_cancel));
    OnClick(cancel, c, &C::CloseScene);
    auto* create = MakeButton(buttons, MURVALE_FIELD(c, createBtn), "", Place::At({0, 0.5f}, {0, 0}, {480, 100}));
    auto* createLabel = NameChild(&create->gameObject(), "Text", "txt_create");
    // The caption of the create button has no field in the controller. Listing it under text index
    // 10 lets it be filled together with the row labels.
    if (auto* text = createLabel->GetComponent<Text>()) c->optionLabels.emplace_back(10, RefOf(text));
    OnClick(create, c, &C::CreateRoom);

    // Comes last, when the references, starting positions and listeners are all in place.
    root->SetActive(true);
}
