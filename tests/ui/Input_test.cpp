/*
 * Sends taps, drags, keys and console clicks through EventSystem and checks which widget answers.
 * Buttons log their names into the fixture's clicks list, which is cleared before each step that
 * is judged by it. Coordinates are screen pixels with y counted upwards, so expected hits follow
 * from a widget's anchors, its parents' scale and the canvas scale. The same hit rules serve real
 * taps and console clicks, and the later tests add scrolling, keyboard focus and the description
 * of widgets.
 */
#include "UiFixture.h"

namespace uitest {
namespace {

using Calls = std::vector<std::string>;

// The members are public because the block cases call Target through an InputTest reference; a
// test class derived from this one could not reach protected members that way.
class InputTest : public UiTest {
public:
    // A button in the middle of the screen (540, 960), 200 x 100.
    Button* Target(GameObject* parent, const std::string& name) {
        auto* b = MakeButton(parent, name, name, Place::Centered({200, 100}));
        // name is copied into the listener, as the caller's string may be gone by the time of the
        // click.
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    Calls TapCentre() {
        clicks.clear();
        EventSystem::Tap(540, 960);
        return clicks;
    }
    Calls clicks;
};

// setup gets the fixture, the canvas object and the target button, and changes the scene before
// one tap on the centre. expected lists the buttons that must answer; an empty list means that the
// tap was swallowed.
struct BlockCase {
    const char* name;
    std::function<void(InputTest&, GameObject*, Button*)> setup;
    Calls expected;
};

TEST_F(InputTest, TapGoesToTheTopmostTargetThatTakesIt) {
    // A transparent image over the whole screen. It has no click handler, yet it stops the tap
    // from reaching what lies beneath it.
    auto blocker = [](GameObject* parent) { return MakeImage(parent, "Blocker", nullptr, Place::Fill(), kClear); };
    const BlockCase cases[] = {
        {"nothing on top", [](InputTest&, GameObject*, Button*) {}, {"target"}},
        {"full-screen image after it", [&](InputTest&, GameObject* root, Button*) { blocker(root); }, {}},
        {"full-screen image before it",
         [&](InputTest&, GameObject* root, Button*) { blocker(root)->gameObject().SetSiblingIndex(0); }, {"target"}},
        {"image not a raycast target",
         [&](InputTest&, GameObject* root, Button*) { blocker(root)->raycastTarget = false; }, {"target"}},
        {"image switched off",
         [&](InputTest&, GameObject* root, Button*) { blocker(root)->gameObject().SetActive(false); }, {"target"}},
        {"image in a group that lets pointers through",
         [&](InputTest&, GameObject* root, Button*) {
             // The group sits on the image itself, so only the image stops taking pointers.
             blocker(root)->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         {"target"}},
        {"image on a canvas sorted above",
         [&](InputTest&, GameObject*, Button*) {
             auto* over = MakeCanvas(nullptr, "Over", {1080, 1920}, 0, 5);
             blocker(&over->gameObject());
         },
         {}},
        {"image on a canvas sorted below",
         [&](InputTest&, GameObject* root, Button*) {
             // Raises the target's canvas to 10, above the 5 of the one made next, although that
             // one is created later.
             root->GetComponent<Canvas>()->sortingOrder = 10;
             auto* under = MakeCanvas(nullptr, "Under", {1080, 1920}, 0, 5);
             blocker(&under->gameObject());
         },
         {"target"}},
        {"another button on top", [](InputTest& t, GameObject* root, Button*) { t.Target(root, "top"); }, {"top"}},
        {"a button on top that is not interactable",
         [](InputTest& t, GameObject* root, Button*) { t.Target(root, "top")->interactable = false; }, {}},
        {"target not interactable", [](InputTest&, GameObject*, Button* target) { target->interactable = false; }, {}},
        {"target under a group that is not interactable",
         [](InputTest&, GameObject*, Button* target) {
             // The group goes on the panel that holds the target. The target still takes the tap,
             // but does nothing with it.
             target->gameObject().parent()->AddComponent<CanvasGroup>()->interactable = false;
         },
         {}},
        {"group that is not interactable but ignored below",
         [](InputTest&, GameObject*, Button* target) {
             target->gameObject().parent()->AddComponent<CanvasGroup>()->interactable = false;
             // The target's own group cuts it off from the groups above, so the switched-off panel
             // no longer counts.
             target->gameObject().AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         {"target"}},
        {"target's label is hit", [](InputTest&, GameObject*, Button* target) {
             // The label lies over the button and is hit first; the click is passed up to the
             // button that owns it.
             target->gameObject().GetComponentInChildren<Text>()->raycastTarget = true;
         }, {"target"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the fixture's canvas too, along with extra canvases from the case before. From
        // here on the fixture's root must not be used; each case builds on canvasRoot, and the
        // lambdas' root parameter is that object.
        for (auto* old : Canvas::RootCanvasesInDrawOrder()) GameObject::Destroy(&old->gameObject());
        engine.Tick(0);
        auto* canvasRoot = &MakeCanvas(nullptr, "Canvas")->gameObject();
        auto* panel = &MakeRect(canvasRoot, "Panel")->gameObject();
        auto* target = Target(panel, "target");
        c.setup(*this, canvasRoot, target);
        EXPECT_EQ(TapCentre(), c.expected);
    }
}

TEST_F(InputTest, ConsoleClickReportsInteractableAndCover) {
    auto* target = Target(root, "target");
    auto* label = target->gameObject().GetComponentInChildren<Text>();
    ClickResult r = EventSystem::Click(&label->gameObject());
    EXPECT_TRUE(r.clicked && r.interactable && r.active && !r.coveredAtCentre) << "a label clicks its button";
    EXPECT_EQ(clicks, Calls{"target"});

    // Made after the target and therefore drawn over it; being transparent does not matter.
    auto* veil = MakeImage(root, "Veil", nullptr, Place::Fill(), kClear);
    clicks.clear();
    r = EventSystem::Click(&target->gameObject());
    EXPECT_TRUE(r.coveredAtCentre && !r.clicked) << "a covered button is not pressed, as a tap would not press it";
    EXPECT_EQ(r.coveredBy, veil->gameObject().Path());
    EXPECT_EQ(clicks, Calls{});
    // Taken away so that the next result comes from the button's own state and not from a cover.
    veil->gameObject().SetActive(false);

    target->interactable = false;
    clicks.clear();
    r = EventSystem::Click(&target->gameObject());
    EXPECT_FALSE(r.interactable);
    EXPECT_EQ(clicks, Calls{});

    target->gameObject().SetActive(false);
    EXPECT_FALSE(EventSystem::Click(&target->gameObject()).active);
}

TEST_F(InputTest, ConsoleClickTapsAToggleOnItsBox) {
    // a row wider than its box, without a label, over a panel that takes pointers
    MakeImage(root, "Panel", nullptr, Place::Fill(), kClear);
    // The box is the part of the row that takes pointers. At the centre of this 400-wide row the
    // panel behind would be hit, so the click has to aim at the box.
    auto* toggle = MakeToggle(root, "Private", "", Place::Centered({400, 90}));
    ClickResult r = EventSystem::Click(&toggle->gameObject());
    EXPECT_TRUE(r.clicked && !r.coveredAtCentre) << r.coveredBy;
    EXPECT_TRUE(toggle->isOn());

    auto* veil = MakeImage(root, "Veil", nullptr, Place::Fill(), kClear);
    r = EventSystem::Click(&toggle->gameObject());
    EXPECT_TRUE(r.coveredAtCentre && !r.clicked) << "a veil over the box still covers it";
    EXPECT_EQ(r.coveredBy, veil->gameObject().Path());
    // A second press would have turned the toggle off again, so still being on shows that none got
    // through.
    EXPECT_TRUE(toggle->isOn());
}

struct MirrorCase {
    float scaleX;
    float tapX;
    bool hits;
};

TEST_F(InputTest, MirroredRectanglesHitWhereTheyAreDrawn) {
    // a 400-wide seat centred on screen (340 .. 740) with a balloon at its left edge
    auto* seat = MakeRect(root, "Seat", Place::Centered({400, 400}));
    // Anchored to the seat's left edge, it spans 340 to 440. Mirroring about the seat's centre at
    // 540 takes that to 640 to 740, so a tap at 390 has its counterpart at 690.
    auto* balloon = MakeButton(&seat->gameObject(), "Balloon", "hi", Place::At({0, 0.5f}, {0, 0}, {100, 100}));
    balloon->onClick.AddListener([this] { clicks.push_back("balloon"); });
    // its text mirrored back inside it, as a right-side seat does
    balloon->gameObject().GetComponentInChildren<Text>()->rectTransform()->localScale = {-1, 1};
    const MirrorCase cases[] = {
        {1, 390, true}, {1, 690, false}, {-1, 690, true}, {-1, 390, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scaleX << " tap " << c.tapX);
        seat->localScale = {c.scaleX, 1};
        clicks.clear();
        EventSystem::Tap(c.tapX, 960);
        EXPECT_EQ(clicks.size(), c.hits ? 1u : 0u);
    }
    seat->localScale = {-1, 1};
    // A mirrored rectangle is still reported with its lower-left corner and a positive width.
    EXPECT_EQ(balloon->rectTransform()->worldRect(), (Rect{640, 910, 100, 100}));
    // The text is inset by 8 at the sides and 4 above and below: 648 is 640 + 8, and 648 + 84 is
    // 740 - 8.
    EXPECT_EQ(balloon->gameObject().GetComponentInChildren<Text>()->rectTransform()->worldRect(), (Rect{648, 914, 84, 92}))
        << "mirrored twice it reads the right way round in the same place";
}

TEST_F(InputTest, CanvasScalesToTheScreen) {
    Screen::width = 540;
    Screen::height = 960;
    auto* button = Target(root, "half");
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    // Half of 200 x 100 around the new centre (270, 480): x runs from 220 to 320 and y from 455 to
    // 505. The tap below lands just inside the lower-left corner.
    EXPECT_EQ(button->rectTransform()->worldRect(), (Rect{220, 455, 100, 50}));
    clicks.clear();
    EventSystem::Tap(230, 460);
    EXPECT_EQ(clicks, Calls{"half"});
    canvas->matchWidthOrHeight = 1;
    Screen::height = 1920;  // wider for its height: matching the height keeps scale 1
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
}

TEST_F(InputTest, KeyboardGoesToTheFocusedFieldUntilTheEditEnds) {
    auto* input = MakeInput(root, "Chat", "say something", Place::At({0.5f, 0}, {0, 100}, {800, 100}));
    Calls calls;
    input->onValueChanged.AddListener([&](const std::string& t) { calls.push_back("value " + t); });
    input->onSubmit.AddListener([&](const std::string& t) { calls.push_back("submit " + t); });
    input->onEndEdit.AddListener([&](const std::string& t) { calls.push_back("end " + t); });
    int backs = 0;
    SubscriptionId back = EventSystem::backKey.Subscribe([&] { ++backs; });

    EventSystem::TypeText("lost");
    EXPECT_EQ(input->text(), "") << "no field is focused";
    // The field stands 100 above the bottom edge and is 100 high, so 150 is its middle.
    EventSystem::Tap(540, 150);
    ASSERT_TRUE(input->isFocused());
    EventSystem::TypeText("ab");
    EventSystem::SetComposition("한");
    EXPECT_EQ(input->text(), "ab");
    EXPECT_EQ(input->textComponent->text, "ab한") << "composition is shown, not committed";
    EXPECT_FALSE(input->placeholder->enabled());
    // Removes the committed "b". The composition never raised a value call, which is why the list
    // below goes straight from "value ab" to "value a".
    EventSystem::Backspace();
    // Submits first and then ends the edit, which also drops the focus.
    EventSystem::Enter();
    EXPECT_EQ(calls, (Calls{"value ab", "value a", "submit a", "end a"}));
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(input->textComponent->text, "a");

    calls.clear();
    // Focuses the field without a tap; typing goes on after the "a" already there.
    input->ActivateInputField();
    EventSystem::TypeText("b");
    EventSystem::Tap(540, 1500);  // elsewhere
    // Leaving the field by a tap ends the edit without a submit.
    EXPECT_EQ(calls, (Calls{"value ab", "end ab"})) << "a tap elsewhere ends the edit";
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);

    // With no field focused, Escape arrives as the back key.
    EventSystem::Escape();
    EXPECT_EQ(backs, 1);
    // backKey is shared by the whole event system and the listener refers to the local backs, so
    // it must go before the test returns.
    EventSystem::backKey.Unsubscribe(back);
}

TEST_F(InputTest, DragScrollsTheListAndCancelsTheRowClick) {
    auto* scroll = MakeScroll(root, "List", Place::Centered({600, 400}));  // y 760 .. 1160
    auto* content = scroll->content.Get();
    auto* group = content->gameObject().AddComponent<VerticalLayoutGroup>();
    group->childForceExpandHeight = false;
    // The rows keep their own height of 100, and the fitter then makes the content 10 x 100 = 1000
    // high.
    group->childControlHeight = false;
    content->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 10; ++i) {
        auto* row = MakeButton(&content->gameObject(), "row" + std::to_string(i), "", Place::Centered({600, 100}));
        row->onClick.AddListener([this, i] { clicks.push_back("row" + std::to_string(i)); });
    }
    // One frame has to run the layout before the content height and scroll position mean anything.
    engine.Tick(0.016);
    EXPECT_FLOAT_EQ(content->height(), 1000);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "starts at the top";

    EventSystem::PointerDown(540, 1110);  // on row 0
    EventSystem::PointerMove(540, 1160);
    // Above the list's upper edge at 1160, yet the drag goes on because it began inside.
    EventSystem::PointerMove(540, 1410);  // 300 up
    EventSystem::PointerUp(540, 1410);
    EXPECT_EQ(clicks, Calls{}) << "a drag is not a click";
    // 1000 of content in a view of 400 leaves 600 to scroll. The 300 counted from the press are
    // half of that, and 1 is the top.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);

    auto tapAt = [&](float y) {
        clicks.clear();
        EventSystem::Tap(540, y);
        return clicks;
    };
    // content 460 .. 1460 now: row i spans 1360 - 100 i .. 1460 - 100 i
    EXPECT_EQ(tapAt(1000), Calls{"row4"});
    EXPECT_EQ(tapAt(1200), Calls{}) << "row 2 reaches above the viewport there, but is masked";

    // The content now spans 760 to 1760, so row 7 lies between 960 and 1060.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_EQ(tapAt(1000), Calls{"row7"}) << "at the bottom";
    // Values outside 0 to 1 are clamped.
    scroll->SetVerticalNormalizedPosition(2);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
}

TEST_F(InputTest, DescribeNamesTheMostSpecificKind) {
    auto* button = MakeButton(root, "Start", "<b>Go</b>", Place::Centered({200, 100}));
    auto* toggle = MakeToggle(root, "Mute", "Mute", Place::Centered({200, 100}));
    toggle->SetIsOnWithoutNotify(true);
    auto* input = MakeInput(root, "Name", "name", Place::Centered({200, 100}));
    input->SetText("kim");
    auto* bar = MakeImage(root, "Bar", nullptr, Place::Fill());
    bar->type = ImageType::Filled;
    bar->SetFillAmount(0.25f);
    auto* group = MakeRect(root, "Group");
    // Set on the parent alone; inner must report that it is not interactable without having been
    // changed itself.
    group->gameObject().AddComponent<CanvasGroup>()->interactable = false;
    auto* inner = MakeButton(&group->gameObject(), "Inner", "x", Place::Fill());

    auto b = Describe(button->gameObject());
    EXPECT_EQ(b.kind, "Button");
    // The label's markup is stripped from the reported text.
    EXPECT_EQ(b.text, "Go");
    EXPECT_EQ(b.interactable, true);
    EXPECT_EQ(b.path, "Canvas/Start");
    EXPECT_EQ(Describe(toggle->gameObject()).isOn, true);
    EXPECT_EQ(Describe(toggle->gameObject()).kind, "Toggle");
    EXPECT_EQ(Describe(input->gameObject()).text, "kim");
    EXPECT_EQ(Describe(input->gameObject()).kind, "InputField");
    EXPECT_EQ(Describe(bar->gameObject()).fillAmount, 0.25f);
    EXPECT_EQ(Describe(group->gameObject()).kind, "Panel");
    EXPECT_EQ(Describe(*button->gameObject().Find("Text")).kind, "Text");
    EXPECT_EQ(Describe(inner->gameObject()).interactable, false);

    std::vector<std::string> seen;
    // Parents come before their children. Returning false keeps the visitor out of an object's
    // children but not off the object itself, so Mute and Name are listed without anything below
    // them.
    VisitWidgets(*root, [&](const GameObject& o, int depth) {
        seen.push_back(std::to_string(depth) + o.name());
        return o.name() != "Mute" && o.name() != "Name";
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"0Canvas", "1Start", "2Text", "1Mute", "1Name", "1Bar", "1Group",
                                              "2Inner", "3Text"}));
}

}  // namespace
}  // namespace uitest
