// The "Multi_Ingame_RoomOption" scene over the match: a panel of option rows
// (name, password, seats, mode, talk time, candidate words, observers,
// friendly match, LP bounds), the subject check boxes in a grid, the kick
// buttons' row and close / OK at the foot. A non-host's rows lie under a
// cover that takes every tap. Objects carry the controller's field names;
// buttons without a field are named "btn_" + their operation.
#include <functional>
#include <string>

#include "0.Common/OptionRows.h"
#include "0.Common/SceneNames.h"
#include "3.Multi/1Multi_Ingame_RoomOption/Multi_Ingame_RoomOption.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Layout.h"

namespace {

using namespace engine::ui;
using C = Multi_Ingame_RoomOption;

// a row's label is bound to the controller's field
constexpr OptionRows kRows{.width = 980, .height = 82, .labelWidth = 300, .spacing = 16, .controlHeight = 74,
                           .buttonWidth = 96, .switchWidth = 90};
constexpr float kWidth = kRows.width;
constexpr float kRowHeight = kRows.height;
constexpr int kSubjectColumns = 3;
constexpr float kSubjectHeight = 64;
// Three columns hold the eight boxes as 3 + 3 + 2. The reserved height is 3 * (64 + 6) = 210, so a
// tenth subject would need a higher row count here.
constexpr int kSubjectRows = 3;  // the eight subjects of the server

// Makes a row's switch and attaches its change handler in one step. The handler receives the
// toggle itself and reads the new state from it.
Toggle* Switch(engine::GameObject* row, Name name, std::function<void(const Toggle&)> changed) {
    auto* toggle = kRows.Switch(row, std::move(name));
    OnToggled(toggle, std::move(changed));
    return toggle;
}

// Returns a factory rather than a box: SubjectSetting runs it once per subject when the room's
// values are loaded, then gives the result its own name and text.
Template SubjectTemplate() {
    return [](engine::GameObject* parent) -> engine::GameObject* {
        auto* toggle = MakeToggle(parent, "subject", "", Place::At({0, 1}, {0, 0}, {300, kSubjectHeight}));
        // SubjectSetting finds the text through the same child name, "Label", so both lookups must
        // change together.
        if (auto* label = toggle->gameObject().Find("Label"))
            if (auto* text = label->GetComponent<Text>()) CurrentTheme().small.ApplyTo(*text);
        return &toggle->gameObject();
    };
}

}  // namespace

// The controller is added to the root first, because the objects below are bound to its fields and
// the button handlers capture it. The order of the rows in the code is their order in the column.
void Multi_Ingame_RoomOption::BuildScene(engine::SceneData& scene) {
    const Theme& theme = CurrentTheme();
    // over the match (5), under the stand-ins of scenes opened from here and the message box
    auto* root = MakeOverlay(&scene, scenes::Multi_Ingame_RoomOption, 10);
    auto* c = root->AddComponent<C>();

    auto* window = MakePanel(root, MURVALE_FIELD(c, panel), Place::Centered({1040, 1780}));
    window->cornerRadius = theme.panelCornerRadius;
    auto* panelObject = &window->gameObject();
    MakeLabel(panelObject, MURVALE_FIELD(c, txt_title), theme.title, Place::Top(110, 10));

    // the rows a non-host only reads
    auto* options = &MakeColumn(panelObject, "Options", Place::Fill(30, 150, 30, 120), 6)->gameObject();

    auto* name = kRows.LabelledRow(options, "RoomName", MURVALE_FIELD(c, txt_roomTitle));
    // The label's 300, a gap of 16 and this field's 660 make 976, just inside the row width of
    // 980.
    MakeInput(name, MURVALE_FIELD(c, if_roomName), "", Place::At({0, 0.5f}, {0, 0}, {660, 76}));

    auto* password = kRows.LabelledRow(options, "Password", MURVALE_FIELD(c, txt_private));
    // No handler is attached, because SendOK reads this switch directly when it builds the update.
    Switch(password, MURVALE_FIELD(c, tg_roomPW), nullptr);
    // Narrower than the name field to leave room for the switch: 660 - 90 - 16 = 554.
    MakeInput(password, MURVALE_FIELD(c, if_roomPW), "", Place::At({0, 0.5f}, {0, 0}, {554, 76}));

    auto* seats = kRows.LabelledRow(options, "Seats", MURVALE_FIELD(c, txt_user));
    // The step buttons pass a code, not an amount: -2 steps down or back and -1 steps up or on.
    // The mode and talk time buttons use the same two codes.
    kRows.Small(seats, "btn_CountDown", "-", [c] { c->ChangeCount(-2); });
    kRows.Value(seats, MURVALE_FIELD(c, countText));
    kRows.Small(seats, "btn_CountUp", "+", [c] { c->ChangeCount(-1); });

    auto* mode = kRows.LabelledRow(options, "Mode", MURVALE_FIELD(c, txt_modeTitle));
    kRows.Small(mode, "btn_ModePrevious", "<", [c] { c->ModeChange(-2); });
    // The starting colour is the one ModeColor gives modes 1 and 4, and it stays if the first mode
    // shown is unknown.
    auto* modeBackground =
        MakeImage(mode, MURVALE_FIELD(c, modeBG), nullptr, Place::At({0, 0.5f}, {0, 0}, {420, 74}), Rgb(68, 165, 157));
    modeBackground->cornerRadius = theme.buttonCornerRadius;
    // The badge just displays the mode and takes no taps; the arrows on either side change it.
    modeBackground->raycastTarget = false;
    MakeLabel(&modeBackground->gameObject(), MURVALE_FIELD(c, txt_mode),
              theme.buttonLabel.Sized(theme.small.fontSize + 4), Place::Fill(8, 0, 8, 0));
    kRows.Small(mode, "btn_ModeNext", ">", [c] { c->ModeChange(-1); });

    auto* talk = kRows.LabelledRow(options, "TalkTime", MURVALE_FIELD(c, txt_debate));
    kRows.Small(talk, "btn_TalkTimeDown", "-", [c] { c->TalkTimeChange(-2); });
    kRows.Value(talk, MURVALE_FIELD(c, txt_talkTime));
    kRows.Small(talk, "btn_TalkTimeUp", "+", [c] { c->TalkTimeChange(-1); });

    auto* words = kRows.LabelledRow(options, "WordCount", MURVALE_FIELD(c, txt_presentQty));
    kRows.Small(words, "btn_WordCountDown", "-", [c] { c->WordCountDown(); });
    kRows.Value(words, MURVALE_FIELD(c, txt_lcWordCount));
    kRows.Small(words, "btn_WordCountUp", "+", [c] { c->WordCountUp(); });

    auto* observers = kRows.LabelledRow(options, "Observer", MURVALE_FIELD(c, txt_observer));
    Switch(observers, MURVALE_FIELD(c, toggle_observer), [c](const Toggle& t) { c->ObserverToggle(t); });
    auto* present = kRows.LabelledRow(options, "ObserverPresent", MURVALE_FIELD(c, txt_presentOpen));
    Switch(present, MURVALE_FIELD(c, toggle_obsPresent), [c](const Toggle& t) { c->ObserverPresentToggle(t); });
    kRows.Small(present, "btn_HelpPopupOn", "?", [c] { c->HelpPopupOn(); });
    auto* friendly = kRows.LabelledRow(options, "FriendlyMatch", MURVALE_FIELD(c, txt_friendlyMatch));
    Switch(friendly, MURVALE_FIELD(c, tg_friendlyMatch), [c](const Toggle& t) { c->FriendlMatchToggle(t); });
    kRows.Small(friendly, "btn_HelpFriendlyPopupOn", "?", [c] { c->HelpFriendlyPopupOn(); });

    // This row has no leading label, since each bound brings its own. The four widths 160 + 300 +
    // 160 + 300 make 920, which leaves 60 of the 980 for the gaps.
    auto* lp = kRows.Row(options, "LP");
    MakeLabel(lp, MURVALE_FIELD(c, txt_minLP), theme.small, Place::At({0, 0.5f}, {0, 0}, {160, kRowHeight}));
    // The strings 0 here and 9999999 for the upper bound equal kDefaultMinLP and kDefaultMaxLP,
    // the values SendOK uses for an empty field. Change them together.
    MakeInput(lp, MURVALE_FIELD(c, if_minLP), "0", Place::At({0, 0.5f}, {0, 0}, {300, 76}));
    MakeLabel(lp, MURVALE_FIELD(c, txt_maxLP), theme.small, Place::At({0, 0.5f}, {0, 0}, {160, kRowHeight}));
    MakeInput(lp, MURVALE_FIELD(c, if_maxLP), "9999999", Place::At({0, 0.5f}, {0, 0}, {300, 76}));

    auto* subjectHead = kRows.LabelledRow(options, "SubjectHead", MURVALE_FIELD(c, txt_subject));
    auto* all = kRows.Small(subjectHead, "btn_SelectAllSubject", "", [c] { c->SelectAllSubject(); }, 250);
    // The button is made without a caption; its Text child is tied to the controller's field,
    // through which Awake fills in the text. The deselect, kick and OK buttons work the same way.
    NameChild(&all->gameObject(), "Text", MURVALE_FIELD(c, txt_selectAll));
    auto* none = kRows.Small(subjectHead, "btn_DeselectAllSubject", "", [c] { c->DeselectAllSubject(); }, 250);
    NameChild(&none->gameObject(), "Text", MURVALE_FIELD(c, txt_deselectAll));
    auto* subjects = &MakeRect(options, MURVALE_FIELD(c, roomSubjectParent),
                               Place::At({0.5f, 1}, {0, 0}, {kWidth, kSubjectRows * (kSubjectHeight + 6)}))
                          ->gameObject();
    auto* grid = subjects->AddComponent<GridLayoutGroup>();
    // A cell is 980 / 3 - 8, about 318.7 wide. Three cells and the two gaps of 8 take 972, so a
    // full line fits the 980.
    grid->cellSize = {kWidth / kSubjectColumns - 8, kSubjectHeight};
    grid->spacing = {8, 6};
    // Fixing the column count makes each fourth box start a new line, which the reserved height
    // depends on.
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = kSubjectColumns;
    // SubjectSetting returns without making any boxes while this template is unset.
    c->subjectToggle = SubjectTemplate();
    MakeLabel(options, MURVALE_FIELD(c, txt_subjectNotice), theme.small.Sized(24).Colored(theme.placeholder),
              Place::At({0.5f, 1}, {0, 0}, {kWidth, 56}));

    // the kick buttons' row: usable once the pause since the last kick vote is over
    auto* kick = kRows.Row(options, "Kick");
    auto* kickButton = MakeButton(kick, MURVALE_FIELD(c, kickBtn), "", Place::At({0, 0.5f}, {0, 0}, {300, 74}));
    NameChild(&kickButton->gameObject(), "Text", MURVALE_FIELD(c, txt_kick));
    kickButton->interactable = false;
    // The cast gives the object the same class as the method, which the base class declares. The
    // other handlers taken from Base_RoomOption are attached alike.
    OnClick(kickButton, static_cast<Base_RoomOption*>(c), &Base_RoomOption::OpenUserKickScene);
    auto* superKick = MakeButton(kick, MURVALE_FIELD(c, btn_superKick), "", Place::At({0, 0.5f}, {0, 0}, {300, 74}));
    NameChild(&superKick->gameObject(), "Text", MURVALE_FIELD(c, txt_SuperKick));
    OnClick(superKick, static_cast<Base_RoomOption*>(c), &Base_RoomOption::OpenSuperKickPanel);
    // Hidden at the start, unlike the ordinary kick button, which is visible but cannot be pressed
    // yet.
    superKick->gameObject().SetActive(false);

    // a non-host's cover: over the rows, not over close and OK
    auto* cover = MakeImage(panelObject, MURVALE_FIELD(c, blocker_NoHost), nullptr, Place::Fill(30, 150, 30, 120),
                            engine::Color{1, 1, 1, 0.35f});
    // Hidden at the start. Its insets are the same as those of the options column, so a change to
    // one has to be made to the other or some rows stay open to taps.
    cover->gameObject().SetActive(false);

    // the kick panel: a button per member position, shown for the other members
    auto* kickPanel = MakePanel(root, MURVALE_FIELD(c, panel_Kick), Place::Centered({900, 1240}));
    kickPanel->cornerRadius = theme.panelCornerRadius;
    auto* kickObject = &kickPanel->gameObject();
    MakeLabel(kickObject, MURVALE_FIELD(c, txt_kickTitle), theme.title, Place::Top(110, 10));
    auto* kickList = &MakeColumn(kickObject, "kickButtons", Place::Fill(60, 300, 60, 130), 14)->gameObject();
    // Eight buttons of 84 with seven gaps of 14 need 770. The column has 1240 - 300 - 130 = 810,
    // so a larger seat count needs a taller panel or smaller buttons.
    for (int i = 0; i < kSeatCount; ++i) {
        auto* member = MakeButton(kickList, "kickButton" + std::to_string(i), "", Place::At({0.5f, 1}, {0, 0}, {700, 84}));
        member->gameObject().SetActive(false);
        // Pushed in order, so index i in kickButtons is the button named "kickButton" + i.
        c->kickButtons.push_back(RefOf(member));
    }
    MakeLabel(kickObject, MURVALE_FIELD(c, txt_kickNotice), theme.small.Aligned(TextAnchor::MiddleCenter),
              Place::Bottom(120, 160));
    OnClick(MakeButton(kickObject, "btn_CancelKick", "X", Place::Bottom(110, 30)), static_cast<Base_RoomOption*>(c),
            &Base_RoomOption::CancelKick);
    kickObject->SetActive(false);

    // The foot row lies 20 to 140 above the panel's lower edge, under the 150 the options and the
    // cover leave free. That is what keeps close and OK within a non-host's reach.
    auto* buttons = &MakeRow(panelObject, "Buttons", Place::Bottom(120, 20), 40, {}, TextAnchor::MiddleCenter)
                         ->gameObject();
    auto* close = MakeButton(buttons, "btn_CloseScene", "X", Place::At({0, 0.5f}, {0, 0}, {300, 110}));
    OnClick(close, static_cast<Base_RoomOption*>(c), &Base_RoomOption::CloseScene);
    auto* ok = MakeButton(buttons, "btn_OK", "", Place::At({0, 0.5f}, {0, 0}, {460, 110}));
    NameChild(&ok->gameObject(), "Text", MURVALE_FIELD(c, txt_OK));
    OnClick(ok, c, &C::SendOK);

    // The window stays hidden until SetRestUIStates has filled the controls, so the built-in
    // starting values are not seen.
    window->gameObject().SetActive(false);
    // Done last, when the labels, the template and the kick buttons are bound, because the
    // controller's Awake and start code work through those fields.
    root->SetActive(true);
}
