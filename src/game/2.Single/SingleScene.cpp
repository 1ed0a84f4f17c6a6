// The "Single" scene and the rules scene "HowToPlay". Every object a
// controller field refers to carries the field's name; buttons without a
// field are named "btn_" + their operation.
#include <memory>
#include <string>

#include "2.Single/SingleDrawing.h"
#include "2.Single/SingleManager.h"
#include "engine/ui/Builders.h"
#include "engine/ui/DragArea.h"

namespace {

using namespace engine::ui;
using engine::GameObject;

// The size that selects the theme's small style: Label compares its size argument with this value
// cut to int, so passing kSmall there is what switches the style. It is also used directly as a
// font size for texts that the builders create themselves.
constexpr float kSmall = 28;

// Bound creates the button, moves the label into it and forwards the action into a persistent
// click listener. The button is returned so that a caller can go on to store a reference or
// restyle it, as the reset and reward buttons do.
template <class F>
Button* Bound(GameObject* parent, const char* name, std::string label, const Place& place, F&& action) {
    auto* button = MakeButton(parent, name, std::move(label), place);
    button->onClick.AddPersistentListener(std::forward<F>(action));
    return button;
}

// A button whose label is a controller field.
template <class F>
Button* Labeled(GameObject* parent, const char* name, const char* labelName, const Place& place,
                engine::Ref<Text>& label, F&& action) {
    // The label starts empty because its text is reached later through the reference stored in the
    // controller field.
    Button* button = Bound(parent, name, "", place, std::forward<F>(action));
    GameObject* text = button->gameObject().Find("Text");
    // The rename has to come after Find("Text"). From here on the child answers only to labelName,
    // so later code must look it up by that name, as BuildDrawing does with "txt_drawStart".
    text->SetName(labelName);
    label = RefOf(text->GetComponent<Text>());
    return button;
}

// A fixed box measured from the parent's top-left corner.
Place TopLeft(float x, float y, float w, float h) { return Place::At({0, 1}, {x, -y}, {w, h}, {0, 1}); }

// A label in the theme's body style (the small one at the small size).
Text* Label(GameObject* parent, const char* name, const Place& place, int size = 0,
            TextAnchor align = TextAnchor::MiddleLeft) {
    // Size 0 keeps the theme's body style with its own font size. Size 28 starts from the small
    // style, and any other positive size starts from the body style; both are then set to the
    // exact size asked for. No text is set here, so a caller with a fixed text assigns it to the
    // returned object.
    const Theme& theme = CurrentTheme();
    LabelStyle style = size == static_cast<int>(kSmall) ? theme.small : theme.body;
    if (size > 0) style = style.Sized(size);
    return MakeLabel(parent, name, style.Aligned(align), place);
}

// A light label straight on the background.
Text* BackgroundLabel(GameObject* parent, const char* name, const Place& place, int size = 0,
                      TextAnchor align = TextAnchor::MiddleLeft) {
    auto* text = Label(parent, name, place, size, align);
    text->color = CurrentTheme().textOnBackground;
    return text;
}

// A read-only field: a rounded box with a centred text inside. The box is named name + "Box", so
// the plain name belongs to the text, which is also what is returned. Best fit shrinks long values
// but caps them at the body size; callers may change that cap afterwards, as the result rows do
// with 48. The box ignores taps.
Text* Value(GameObject* parent, const char* name, const Place& place) {
    auto* box = MakeImage(parent, std::string(name) + "Box", nullptr, place, CurrentTheme().input);
    box->cornerRadius = CurrentTheme().buttonCornerRadius;
    box->raycastTarget = false;
    auto* text = MakeText(&box->gameObject(), name, "", 0, Place::Fill(10, 0, 10, 0));
    text->alignment = TextAnchor::MiddleCenter;
    text->bestFit = true;
    text->bestFitMaxSize = CurrentTheme().body.fontSize;
    return text;
}

// The toggle counterpart of Labeled. The label child is called "Label" here instead of "Text", and
// it is looked up before it gets the controller field's name. The listener receives the new on/off
// state.
template <class F>
Toggle* BoundToggle(GameObject* parent, const char* name, const char* labelName, const Place& place,
                    engine::Ref<Text>& label, F&& action) {
    Toggle* toggle = MakeToggle(parent, name, "", place);
    // a tap on the label toggles too
    toggle->gameObject().AddComponent<Image>()->color = kClear;
    GameObject* text = toggle->gameObject().Find("Label");
    text->SetName(labelName);
    label = RefOf(text->GetComponent<Text>());
    toggle->onValueChanged.AddPersistentListener(std::forward<F>(action));
    return toggle;
}

// All pages share one rectangle, so they replace each other in place: 220 units stay free above
// for the top bar and 160 below for the help line. A page starts hidden, and BuildSetPage is the
// one builder that switches its page back on. With panel false there is no background Image, hence
// the check before the corner radius is set.
GameObject* Page(GameObject* root, const char* name, bool panel = true) {
    GameObject* page = panel ? &MakePanel(root, name, Place::Fill(40, 160, 40, 220))->gameObject()
                             : &MakeRect(root, name, Place::Fill(40, 160, 40, 220))->gameObject();
    if (panel) page->GetComponent<Image>()->cornerRadius = CurrentTheme().panelCornerRadius;
    page->SetActive(false);
    return page;
}

// 20 buttons in a grid of four columns.
template <class F>
void ButtonGrid(GameObject* parent, const char* field, const Place& place,
                std::array<engine::Ref<Button>, SingleManager::kButtonCount>& buttons, F&& action) {
    // The grid is 4 * 225 + 3 * 12 = 936 units wide, and its five rows take 5 * 120 + 4 * 14 = 656
    // units. A larger cell or gap has to be checked against the page width of both callers.
    auto* grid = MakeRect(parent, std::string(field) + "Grid", place);
    auto* layout = grid->gameObject().AddComponent<GridLayoutGroup>();
    layout->cellSize = {225, 120};
    layout->spacing = {12, 14};
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 4;
    layout->childAlignment = TextAnchor::UpperCenter;
    for (int i = 0; i < SingleManager::kButtonCount; ++i) {
        Button* b = MakeButton(&grid->gameObject(), std::string(field) + "[" + std::to_string(i) + "]", "", Place());
        Text* text = b->gameObject().Find("Text")->GetComponent<Text>();
        text->bestFit = true;
        text->bestFitMinSize = 16;
        text->bestFitMaxSize = 40;
        // Each listener keeps its own copy of the action, because it outlives this call.
        // Forwarding the action instead could leave it moved-from after the first button. The
        // index i matches the slot in buttons, and b lets the action read the button that was
        // tapped.
        b->onClick.AddPersistentListener([action, i, b] { action(i, b); });
        buttons[static_cast<std::size_t>(i)] = RefOf(b);
        // Every button starts hidden, so an unused slot shows nothing until other code activates
        // it.
        b->gameObject().SetActive(false);
    }
}

// Fills the controller's set-up fields while it builds the page. The listeners hold c as a plain
// pointer; c is a component on the canvas root that also contains this page, so the buttons and
// their target belong to the same object tree.
void BuildSetPage(GameObject* root, SingleManager* c) {
    const Theme& theme = CurrentTheme();
    auto* page = Page(root, "setPage");
    page->SetActive(true);
    c->setPage = page->SelfRef();

    // y is the distance from the page's top edge, and TopLeft negates it, so a larger y lies
    // lower. Each row adds its height plus a gap: the subject row is at 20, its notice at 20 + 104
    // = 124 and the player count at 124 + 50 = 174. Changing one step moves everything below it.
    float y = 20;
    c->txt_subjectTitle = RefOf(Label(page, "txt_subjectTitle", TopLeft(30, y, 220, 100)));
    c->txt_subject = RefOf(Value(page, "txt_subject", TopLeft(250, y, 480, 100)));
    auto* subjectBtn = Labeled(page, "subjectBtn", "txt_change", TopLeft(750, y, 220, 100), c->txt_change,
                               [c] { c->OpenSubjectList(); });
    c->subjectBtn = subjectBtn->gameObject().SelfRef();
    y += 104;
    c->txt_subjectNotice = RefOf(Label(page, "txt_subjectNotice", TopLeft(30, y, 940, 44), kSmall));
    y += 50;

    c->txt_playerCountTitle = RefOf(Label(page, "txt_playerCountTitle", TopLeft(30, y, 220, 100)));
    Bound(page, "btn_PlayerCountDown", "-", TopLeft(250, y, 110, 100), [c] { c->ChangePlayerCount(-1); });
    c->txt_playerCount = RefOf(Value(page, "txt_playerCount", TopLeft(370, y, 240, 100)));
    Bound(page, "btn_PlayerCountUp", "+", TopLeft(620, y, 110, 100), [c] { c->ChangePlayerCount(1); });
    Bound(page, "btn_ShowCountHelpPopup", "?", TopLeft(860, y, 110, 100), [c] { c->ShowCountHelpPopup(); });
    y += 104;
    c->txt_playerCountNotice = RefOf(Label(page, "txt_playerCountNotice", TopLeft(30, y, 940, 44), kSmall));
    y += 50;

    c->txt_modeTitle = RefOf(Label(page, "txt_modeTitle", TopLeft(30, y, 220, 100)));
    Bound(page, "btn_ModeDown", "<", TopLeft(250, y, 110, 100), [c] { c->ChangeMode(-1); });
    c->txt_mode = RefOf(Value(page, "txt_mode", TopLeft(370, y, 360, 100)));
    Bound(page, "btn_ModeUp", ">", TopLeft(740, y, 110, 100), [c] { c->ChangeMode(1); });
    Bound(page, "btn_ShowModeHelpPopup", "?", TopLeft(860, y, 110, 100), [c] { c->ShowModeHelpPopup(); });
    y += 110;

    c->txt_wordCountTitle = RefOf(Label(page, "txt_wordCountTitle", TopLeft(30, y, 220, 100), kSmall));
    Bound(page, "btn_WordCountDown", "-", TopLeft(250, y, 110, 100), [c] { c->ChangeWordCount(-1); });
    c->txt_wordCount = RefOf(Value(page, "txt_wordCount", TopLeft(370, y, 240, 100)));
    Bound(page, "btn_WordCountUp", "+", TopLeft(620, y, 110, 100), [c] { c->ChangeWordCount(1); });
    y += 104;
    c->txt_wordCountNotice = RefOf(Label(page, "txt_wordCountNotice", TopLeft(30, y, 940, 44), kSmall));
    y += 54;

    BoundToggle(page, "tgl_IsLiarSelectOn", "txt_liarSelect", TopLeft(30, y, 340, 90), c->txt_liarSelect,
                [c](bool on) { c->IsLiarSelectOn(on); });
    Bound(page, "btn_ShowLiarSelectToggleHelpPopup", "?", TopLeft(380, y + 5, 80, 80),
          [c] { c->ShowLiarSelectToggleHelpPopup(); });
    BoundToggle(page, "tgl_IsDrawingMode", "txt_drawingMode", TopLeft(520, y, 450, 90), c->txt_drawingMode,
                [c](bool on) { c->IsDrawingMode(on); });
    y += 96;
    // The new state is handed over first and the notice is set afterwards, so NameNoticeSetting
    // runs with the choice already passed on.
    BoundToggle(page, "tgl_IsUsingName", "txt_nameUse", TopLeft(30, y, 430, 90), c->txt_nameUse, [c](bool on) {
        c->IsUsingName(on);
        c->NameNoticeSetting();
    });
    BoundToggle(page, "tgl_IsOneDrawing", "txt_oneDrawing", TopLeft(520, y, 450, 90), c->txt_oneDrawing,
                [c](bool on) { c->IsOneDrawing(on); });
    y += 100;
    Labeled(page, "btn_FontSizeChange", "txt_fontSize", TopLeft(30, y, 430, 90), c->txt_fontSize,
            [c] { c->FontSizeChange(); });
    // Here the notice call comes first, so whatever it reads is the state before the new row is
    // added.
    Bound(page, "btn_AddName", "+", TopLeft(520, y, 110, 90), [c] {
        c->NameNoticeSetting();
        c->AddName();
    });
    c->txt_nameNotice = RefOf(Label(page, "txt_nameNotice", TopLeft(640, y, 330, 90), kSmall));
    c->txt_nameNotice->bestFit = true;
    c->txt_nameNotice->bestFitMaxSize = static_cast<int>(kSmall);
    y += 100;

    // Room for ten name rows in two columns: 2 * 465 + 10 = 940 units wide and 5 * 72 + 4 * 6 =
    // 384 high. These numbers repeat the cell size and spacing set below and have to change
    // together with them.
    auto* names = MakeRect(page, "nameContent", TopLeft(30, y, 940, 5 * 72 + 4 * 6));
    auto* grid = names->gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = {465, 72};
    grid->spacing = {10, 6};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    c->nameContent = names->gameObject().SelfRef();
    // rows are numbered as they are made, so each one can be reached by its path
    c->nameRowTemplate = [c, made = std::make_shared<int>(0)](GameObject* parent) {
        // The counter sits behind a shared pointer, so copies of this function go on counting
        // together and the non-mutable lambda can still raise it. The rows become Single_Name[0],
        // Single_Name[1] and so on. The counter only grows, so a removed row's number is not given
        // out again.
        auto* rowRect = MakeRect(parent, "Single_Name[" + std::to_string((*made)++) + "]", Place());
        auto* row = rowRect->gameObject().AddComponent<Single_Name>();
        auto* input = MakeInput(&rowRect->gameObject(), "inputF", "", Place::Fill(0, 0, 80, 0));
        // The hint is copied when a row is made, so a later change to txt_nameHint does not reach
        // rows that already exist. The label is created further down, after this function is
        // stored but before it is needed; without it the hint is empty.
        if (auto* hint = input->placeholder.Get()) {
            hint->text = c->txt_nameHint ? c->txt_nameHint->text : "";
            hint->fontSize = static_cast<int>(kSmall);
        }
        if (auto* text = input->textComponent.Get()) text->fontSize = static_cast<int>(kSmall);
        row->inputF = RefOf(input);
        // The button is 72 wide at the row's right edge, inside the 80 units the input field
        // leaves free, which gives a gap of 8.
        row->btn_sub = RefOf(MakeButton(&rowRect->gameObject(), "btn_sub", "x", Place::At({1, 0.5f}, {0, 0}, {72, 72}, {1, 0.5f})));
        return &rowRect->gameObject();
    };
    // the hint text of the name rows comes from the text list
    c->txt_nameHint = RefOf(Label(page, "txt_nameHint", TopLeft(0, 0, 0, 0)));
    // Hidden and without size, this label is just a holder for a string: the row function above
    // reads its text and nothing is drawn.
    c->txt_nameHint->gameObject().SetActive(false);

    Labeled(page, "btn_StartSingle", "txt_start", Place::At({0.5f, 0}, {0, 20}, {600, 110}, {0.5f, 0}), c->txt_start,
            [c] { c->StartSingle(); });

    // the subject list, over the set-up page
    auto* list = MakePanel(page, "subjectList", Place::Fill(20, 20, 20, 130));
    // The list starts 130 units below the page's top. The subject row ends at 20 + 100 = 120, so
    // the subject and its change button stay visible while the list covers the rest of the page,
    // including the start button made before it.
    list->cornerRadius = theme.panelCornerRadius;
    c->subjectList = list->gameObject().SelfRef();
    auto* content = MakeRect(&list->gameObject(), "subjectContent", Place::Fill(20, 20, 20, 20));
    auto* entries = content->gameObject().AddComponent<GridLayoutGroup>();
    entries->cellSize = {290, 110};
    entries->spacing = {14, 14};
    entries->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    entries->constraintCount = 3;
    c->subjectContent = content->gameObject().SelfRef();
    // Makes one entry of the list each time it is called. It captures nothing: the tap goes to the
    // SubjectButton component on the entry itself, which decides what is selected.
    c->subjectEntryTemplate = [](GameObject* parent) {
        auto* button = MakeButton(parent, "SubjectButton", "", Place());
        auto* entry = button->gameObject().AddComponent<SubjectButton>();
        auto* text = button->gameObject().Find("Text");
        text->SetName("subjectText");
        entry->subjectText = RefOf(text->GetComponent<Text>());
        entry->subjectText->bestFit = true;
        entry->subjectText->bestFitMaxSize = CurrentTheme().buttonLabel.fontSize;
        // The listener holds a reference instead of a pointer and looks it up at each tap, so a
        // tap that arrives after the entry is gone does nothing.
        auto ref = entry->SelfRef<SubjectButton>();
        button->onClick.AddPersistentListener([ref] {
            if (auto* e = ref.Get()) e->OnClick();
        });
        return &button->gameObject();
    };
    list->gameObject().SetActive(false);
}

// Two layers for passing the phone round: the page shows whose turn it is with a button to
// ShowWord, and the word window fills the whole page above it with a button to NextTurn. The
// window is made last, so it covers the turn text and the first button while it is active.
void BuildCheckPage(GameObject* root, SingleManager* c) {
    auto* page = Page(root, "checkPage");
    c->checkPage = page->SelfRef();
    c->txt_checkNotice = RefOf(Label(page, "txt_checkNotice", TopLeft(30, 40, 940, 120), 0, TextAnchor::MiddleCenter));
    c->txt_order = RefOf(Label(page, "txt_order", TopLeft(30, 260, 940, 160), 56, TextAnchor::MiddleCenter));
    Bound(page, "btn_ShowWord", "제시어 확인", Place::Centered({640, 180}, {0, -60}), [c] { c->ShowWord(); });

    auto* window = MakePanel(page, "wordWindow", Place::Fill());
    window->cornerRadius = CurrentTheme().panelCornerRadius;
    c->wordWindow = window->gameObject().SelfRef();
    auto* card = Label(&window->gameObject(), "txt_card", Place::Fill(40, 260, 40, 100), 60, TextAnchor::MiddleCenter);
    c->txt_card = RefOf(card);
    Labeled(&window->gameObject(), "btn_NextTurn", "txt_wordConfirm",
            Place::At({0.5f, 0}, {0, 60}, {600, 140}, {0.5f, 0}), c->txt_wordConfirm, [c] { c->NextTurn(); });
    window->gameObject().SetActive(false);
}

void BuildExplainPage(GameObject* root, SingleManager* c) {
    const Theme& theme = CurrentTheme();
    auto* page = Page(root, "explainPage", false);
    c->explainPage = page->SelfRef();
    auto* timer = MakePanel(page, "timerImage", Place::At({0.5f, 1}, {0, -10}, {320, 170}, {0.5f, 1}));
    // Half of the 170 height, so the two ends of the timer are full semicircles. A new height
    // needs a new radius.
    timer->cornerRadius = 85;
    c->timerImage = timer->gameObject().SelfRef();
    c->txt_timer = RefOf(Label(&timer->gameObject(), "txt_timer", Place::Fill(), 90, TextAnchor::MiddleCenter));
    timer->gameObject().SetActive(false);
    auto* notice = BackgroundLabel(page, "txt_explainNotice", TopLeft(20, 190, 960, 150), 0, TextAnchor::MiddleCenter);
    c->txt_explainNotice = RefOf(notice);
    // The listener given here is empty, so a press does nothing by itself. The controller keeps
    // the Button, not just its object, so the action for the current phase can be attached through
    // that field.
    c->btn_nextPhase = RefOf(Labeled(page, "btn_nextPhase", "txt_nextPhase",
                                     Place::At({0.5f, 0}, {0, 10}, {700, 130}, {0.5f, 0}), c->txt_nextPhase, [] {}));

    auto* over = MakePanel(page, "timeOverPanel", Place::Centered({900, 320}, {0, -80}));
    over->cornerRadius = theme.panelCornerRadius;
    // The message lies over the page without catching taps, so what is under it can still be
    // pressed.
    over->raycastTarget = false;
    c->timeOverPanel = over->gameObject().SelfRef();
    c->txt_timeOver = RefOf(Label(&over->gameObject(), "txt_timeOver", Place::Fill(30, 20, 30, 20), 48,
                                  TextAnchor::MiddleCenter));
    over->gameObject().SetActive(false);
}

// Builds the pages of the ending in the order they are played. A vote button passes its index to
// SelectLiar, the next button on the result panel calls OpenWordSelection, and a word button
// passes its text to ShowResult. The builder just wires these calls; every page starts hidden.
void BuildVoteAndWords(GameObject* root, SingleManager* c) {
    auto* vote = Page(root, "liarSelectPanel");
    c->liarSelectPanel = vote->SelfRef();
    c->txt_voteTitle = RefOf(Label(vote, "txt_voteTitle", TopLeft(30, 30, 940, 120), 48, TextAnchor::MiddleCenter));
    ButtonGrid(vote, "btns_LiarSelection", Place::Fill(20, 40, 20, 190), c->btns_LiarSelection,
               [c](int i, Button*) { c->SelectLiar(i); });

    auto* result = Page(root, "liarResultPanel");
    c->liarResultPanel = result->SelfRef();
    auto* typed = Label(result, "txt_liarResult", Place::Fill(40, 220, 40, 60), 65, TextAnchor::MiddleCenter);
    // With rich text off, markup in the string appears as plain characters and cannot change the
    // look of the message.
    typed->richText = false;
    c->txt_liarResult = RefOf(typed);
    auto* next = Bound(result, "btn_liarResultNext", "다음", Place::At({0.5f, 0}, {0, 50}, {600, 130}, {0.5f, 0}),
                       [c] { c->OpenWordSelection(); });
    c->btn_liarResultNext = next->gameObject().SelfRef();
    next->gameObject().SetActive(false);

    auto* wordsPage = Page(root, "wordSelectPanel");
    c->wordSelectPanel = wordsPage->SelfRef();
    c->txt_wordSelectTitle =
        RefOf(Label(wordsPage, "txt_wordSelectTitle", TopLeft(30, 30, 940, 120), 48, TextAnchor::MiddleCenter));
    ButtonGrid(wordsPage, "btns_WordSelection", Place::Fill(20, 120, 20, 190), c->btns_WordSelection,
               [c](int, Button* b) {
                   // The word is read from the button at the moment of the tap, so the result is
                   // judged by the text on screen and not by an index. This relies on the child
                   // still being named "Text"; if it were renamed like those in Labeled,
                   // ShowResult would receive an empty string.
                   auto* label = b->gameObject().Find("Text");
                   c->ShowResult(label ? label->GetComponent<Text>()->text : std::string());
               });
    c->txt_wordSelectTitle2 = RefOf(Label(wordsPage, "txt_wordSelectTitle2",
                                          Place::At({0.5f, 0}, {0, 20}, {940, 80}, {0.5f, 0}), kSmall,
                                          TextAnchor::MiddleCenter));

    auto* resultPage = Page(root, "resultPage");
    c->resultPage = resultPage->SelfRef();
    c->txt_resultTitle =
        RefOf(Label(resultPage, "txt_resultTitle", TopLeft(30, 30, 940, 120), 56, TextAnchor::MiddleCenter));
    // Rows are 150 high and 170 apart, so they start at 200, 370, 540 and 710. The last one ends
    // at 860, above the final text at 900. Inside a row the title takes the first 920 - 560 = 360
    // units and the value starts at 380.
    for (int i = 0; i < 4; ++i) {
        auto* rowRect = MakeRect(resultPage, "resultRows[" + std::to_string(i) + "]", TopLeft(40, 200 + i * 170.0f, 920, 150));
        auto* row = rowRect->gameObject().AddComponent<SingleResultMessage>();
        row->title = RefOf(Label(&rowRect->gameObject(), "title", Place::Fill(0, 0, 560, 0), 0, TextAnchor::MiddleLeft));
        auto* contents = Value(&rowRect->gameObject(), "contents", Place::Fill(380, 10, 0, 10));
        contents->richText = false;
        contents->bestFitMaxSize = 48;
        row->contents = RefOf(contents);
        c->resultRows[static_cast<std::size_t>(i)] = RefOf(row);
    }
    // The fourth row starts hidden while the first three are shown with the page, so it has to be
    // activated when it is needed.
    c->resultRows[3]->gameObject().SetActive(false);
    auto* final = Label(resultPage, "txt_resultFinal", TopLeft(30, 900, 940, 300), 52, TextAnchor::MiddleCenter);
    c->txt_resultFinal = RefOf(final);
}

void BuildDrawing(engine::SceneData& scene, SingleManager* c) {
    const Theme& theme = CurrentTheme();
    // its own canvas: one layout unit is one screen pixel (set when the controller wakes)
    auto* canvas = MakeCanvas(&scene, "drawingCanvas", {540, 960}, 0, 1);
    auto* root = &canvas->gameObject();
    c->drawingCanvas = root->SelfRef();

    auto* parent = MakeRect(root, "drawingParent", Place::Fill());
    // The area is given as shares of the canvas, so it keeps its proportions when the canvas size
    // changes. At 540 by 960 it is about 497 wide and 480 high.
    parent->SetAnchors({0.04f, 0.2f}, {0.96f, 0.7f});
    c->drawingParent = parent->gameObject().SelfRef();
    auto* frame = MakeImage(&parent->gameObject(), "bg", nullptr, Place::Fill(), theme.panelBorder);
    frame->raycastTarget = false;

    // The board is 4 units smaller than the frame on each side, and that margin is the visible
    // border. The Mask on it clips the strokes and the brush, which are its children.
    auto* boardImage = MakeImage(&parent->gameObject(), "drawingManager", nullptr, Place::Fill(4, 4, 4, 4),
                                 engine::Color::White());
    auto* boardObject = &boardImage->gameObject();
    boardObject->AddComponent<Mask>();
    auto* drag = boardObject->AddComponent<DragArea>();
    auto* board = boardObject->AddComponent<SingleDrawing>();
    board->singleManager = c->SelfRef<SingleManager>();
    board->bg = frame->gameObject().SelfRef();
    board->drawingBoard = RefOf(boardImage->rectTransform());
    // Made before the brush so that finished strokes lie under it.
    board->historyHolder = MakeRect(boardObject, "DrawHistory", Place::Fill())->gameObject().SelfRef();
    auto* brush = MakeImage(boardObject, "brush", nullptr, Place::Centered({10, 10}), engine::Color::Black());
    brush->raycastTarget = false;
    brush->cornerRadius = 5;
    board->brush = RefOf(brush);
    c->drawingManager = RefOf(board);
    auto ref = board->SelfRef<SingleDrawing>();
    // The drag area passes its events on unchanged to the drawing component on the same object.
    // Each listener looks up the reference first, so an event after the component is gone is
    // dropped. Entering and leaving are passed on too, because a drag can cross the board's edge
    // while the pointer is down.
    drag->onPress.Subscribe([ref](Vector2 p) {
        if (auto* b = ref.Get()) b->PointerPressed(p);
    });
    drag->onDrag.Subscribe([ref](Vector2 p) {
        if (auto* b = ref.Get()) b->PointerDragged(p);
    });
    drag->onRelease.Subscribe([ref](Vector2 p) {
        if (auto* b = ref.Get()) b->PointerReleased(p);
    });
    drag->onEnter.Subscribe([ref] {
        if (auto* b = ref.Get()) b->PointerEntered();
    });
    drag->onExit.Subscribe([ref] {
        if (auto* b = ref.Get()) b->PointerLeft();
    });

    // Made after the board and as large as the whole area, so while it is active it dims the
    // drawing and takes the presses. The notice and the start button are its children and
    // disappear with it.
    auto* blocker = MakeImage(&parent->gameObject(), "drawingBlocker", nullptr, Place::Fill(), Rgb(30, 58, 82, 220));
    c->drawingBlocker = blocker->gameObject().SelfRef();
    auto* notice = Label(&blocker->gameObject(), "txt_drawingNotice", Place::Fill(20, 120, 20, 20), 24,
                         TextAnchor::MiddleCenter);
    notice->color = theme.textOnBackground;
    c->txt_drawingNotice = RefOf(notice);
    auto* start = Labeled(&blocker->gameObject(), "btn_StartDrawing", "txt_drawStart",
                          Place::At({0.5f, 0.5f}, {0, 0}, {240, 70}), c->txt_drawStart, [c] { c->StartDrawing(); });
    // Labeled has already renamed the child, so it is found as "txt_drawStart". The size is set by
    // hand because this canvas uses smaller units than the main one.
    start->gameObject().Find("txt_drawStart")->GetComponent<Text>()->fontSize = 24;
    c->btn_StartDrawing = start->gameObject().SelfRef();
    parent->gameObject().SetActive(false);

    auto* over = MakePanel(root, "drawTimeOvePanel", Place::Fill());
    // The strip has the same left and right edges as the drawing area and ends at 0.2, where that
    // area begins. It is a child of the canvas root, so hiding drawingParent does not hide it.
    over->rectTransform()->SetAnchors({0.04f, 0.13f}, {0.96f, 0.2f});
    over->raycastTarget = false;
    c->drawTimeOvePanel = over->gameObject().SelfRef();
    c->txt_drawTimeOvePanel =
        RefOf(Label(&over->gameObject(), "txt_drawTimeOvePanel", Place::Fill(10, 0, 10, 0), 20, TextAnchor::MiddleCenter));
    // Both fields refer to the same text, so a write through one is seen through the other.
    c->txt_drawTimeOver = c->txt_drawTimeOvePanel;
    over->gameObject().SetActive(false);

    // one colour per player; the drawing mode allows at most eight
    c->brushColors = {Rgb(20, 20, 20),   Rgb(220, 40, 40),  Rgb(40, 90, 220),  Rgb(30, 160, 60),
                      Rgb(240, 140, 20), Rgb(140, 60, 190), Rgb(120, 80, 40), Rgb(230, 90, 170)};
}

}  // namespace

// The controller is added before any widget, because the builders write references into its fields
// and the listeners capture it. The order of the remaining calls is also the layering on the
// canvas: background, top bar, pages, help line, popup and finally the download panel.
void SingleManager::BuildScene(engine::SceneData& scene) {
    const Theme& theme = CurrentTheme();
    auto* canvas = MakeCanvas(&scene, "SingleManager");
    auto* root = &canvas->gameObject();
    MakeImage(root, "Background", nullptr, Place::Fill(), theme.background)->raycastTarget = false;
    auto* c = root->AddComponent<SingleManager>();

    // top bar
    auto* home = Bound(root, "btn_Home", "홈", TopLeft(30, 30, 180, 100), [c] { c->RequestInterstitial(); });
    c->btn_Home = home->gameObject().SelfRef();
    Bound(root, "btn_OpenHowToPlay", "규칙", TopLeft(230, 30, 180, 100), [c] { c->OpenHowToPlay(); });
    // An invisible hit area in the top bar, with no label and a clear image. It starts at 430,
    // clear of the rules button that ends at 230 + 180 = 410.
    auto* ee = MakeButton(root, "btn_ReadyToEE", "", TopLeft(430, 0, 220, 140));
    ee->GetComponent<Image>()->color = kClear;
    ee->onClick.AddPersistentListener([c] { c->ReadyToEE(); });
    auto* reset = Bound(root, "btn_Reset", "초기화", Place::At({1, 1}, {-30, -30}, {220, 100}, {1, 1}),
                        [c] { c->Reset(); });
    c->btn_Reset = reset->gameObject().SelfRef();
    reset->gameObject().SetActive(false);
    auto* adNotice = BackgroundLabel(root, "txt_adNotice", TopLeft(40, 150, 560, 50), static_cast<int>(kSmall));
    c->txt_adNotice = RefOf(adNotice);
    auto* adCount = BackgroundLabel(root, "txt_adCount", TopLeft(600, 150, 140, 50), static_cast<int>(kSmall));
    c->txt_adCount = RefOf(adCount);
    auto* reward = Bound(root, "btn_RequestReward", "광고 보고 +10", Place::At({1, 1}, {-30, -145}, {300, 60}, {1, 1}),
                         [c] { c->RequestReward(); });
    reward->gameObject().Find("Text")->GetComponent<Text>()->fontSize = static_cast<int>(kSmall);

    BuildSetPage(root, c);
    BuildCheckPage(root, c);
    BuildExplainPage(root, c);
    BuildVoteAndWords(root, c);

    // help line
    auto* help =
        BackgroundLabel(root, "helpNoticeTxt", Place::Bottom(140, 10), static_cast<int>(kSmall), TextAnchor::MiddleCenter);
    c->helpNoticeTxt = RefOf(help);

    // the hidden science switch's confirmation
    auto* ee2 = MakePanel(root, "popup_ee", Place::Centered({900, 460}));
    ee2->cornerRadius = theme.panelCornerRadius;
    c->popup_ee = ee2->gameObject().SelfRef();
    Label(&ee2->gameObject(), "txt_ee", Place::Fill(30, 160, 30, 30), 0, TextAnchor::MiddleCenter)->text =
        "초등 과학 제시어로 바꿀까요?\n(되돌릴 수 없습니다)";
    Bound(&ee2->gameObject(), "btn_ConversionKoreanElemantaryGrade", "확인",
          Place::At({0.5f, 0}, {-200, 30}, {340, 110}, {0.5f, 0}), [c] { c->ConversionKoreanElemantaryGrade(); });
    // Cancelling just hides the popup and calls nothing on the controller, so the listener needs
    // no more than a reference to the popup.
    auto eeRef = ee2->gameObject().SelfRef();
    Bound(&ee2->gameObject(), "btn_CloseEE", "취소", Place::At({0.5f, 0}, {200, 30}, {340, 110}, {0.5f, 0}),
          [eeRef] {
              if (auto* o = eeRef.Get()) o->SetActive(false);
          });
    ee2->gameObject().SetActive(false);

    // the download notice covers the pages until the word list is there
    auto* download = MakePanel(root, "downloadPanel", Place::Fill(40, 160, 40, 220));
    // The panel has the same insets as Page, so it covers the current page exactly. Unlike the
    // pages it is left active, so it is visible from the start until other code hides it.
    download->cornerRadius = theme.panelCornerRadius;
    c->downloadPanel = download->gameObject().SelfRef();
    c->txt_loading = RefOf(Label(&download->gameObject(), "txt_loading", Place::Fill(40, 40, 40, 40), 0,
                                 TextAnchor::MiddleCenter));

    // Takes the scene instead of root because the drawing surface gets a canvas of its own beside
    // the main one.
    BuildDrawing(scene, c);
}

// This scene has no controller: the rules are a fixed text, and the close button unloads the scene
// by its name without touching the game's state.
void SingleManager::BuildHowToPlay(engine::SceneData& scene) {
    const Theme& theme = CurrentTheme();
    auto* canvas = MakeCanvas(&scene, kHowToPlayScene, {1080, 1920}, 0, 20);
    auto* root = &canvas->gameObject();
    // Dims everything behind the panel. Unlike the background of the main scene it stays a raycast
    // target, so taps beside the panel end here.
    auto* shade = MakeImage(root, "Shade", nullptr, Place::Fill(), Rgb(0, 0, 0, 160));
    (void)shade;
    auto* panel = MakePanel(root, "rules", Place::Fill(50, 120, 50, 120));
    panel->cornerRadius = theme.panelCornerRadius;
    auto* text = MakeText(&panel->gameObject(), "txt_rules",
                          "게임 방법\n\n"
                          "1. 주제와 인원, 모드를 고르고 시작을 누릅니다.\n"
                          "2. 휴대폰을 차례로 넘기며 한 사람씩 제시어를 확인합니다. 라이어만 제시어를 모릅니다.\n"
                          "3. 돌아가며 제시어를 설명합니다. 라이어는 들키지 않게 둘러대야 합니다.\n"
                          "   그림 모드에서는 설명 전에 한 사람씩 5초 동안 제시어를 그립니다.\n"
                          "4. 라이어 투표를 켰다면 모두 함께 라이어를 지목합니다.\n"
                          "5. 라이어는 후보 제시어 가운데 진짜 제시어를 골라 역전을 노립니다.\n\n"
                          "스파이 모드: 스파이는 제시어를 알고 라이어를 몰래 돕습니다.\n"
                          "바보 모드: 라이어는 자기가 라이어인 줄 모르고 다른 제시어를 받습니다.",
                          0, Place::Fill(50, 200, 50, 50));
    text->alignment = TextAnchor::UpperLeft;
    Bound(&panel->gameObject(), "btn_Close", "닫기", Place::At({0.5f, 0}, {0, 40}, {400, 120}, {0.5f, 0}),
          [] { engine::SceneManager::UnloadSceneAsync(kHowToPlayScene); });
}
