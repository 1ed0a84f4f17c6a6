/*
 * Checks the widget builders against a live object tree: how a made widget gets its name and fills
 * a controller's field, how label styles derive from the theme, and where rows and columns put
 * their children. The tests build under the fixture's root, and run a frame where a destroyed
 * controller or a stack's layout has to take effect before they look.
 */
#include "UiFixture.h"
#include "engine/Log.h"

namespace uitest {
namespace {

// A controller as scenes have them: widgets held by fields.
class Controller : public Component {
public:
    Ref<Text> txt_title;
    Ref<Button> btn_go;
    Ref<Text> txt_go;
    Ref<GameObject> panel;
    Ref<Button> wrongKind;
    // Points at a counter in the test, so the count can still be read once the controller is
    // destroyed.
    int* goes = nullptr;
    void Go() { ++*goes; }
};

using BuildersTest = UiTest;

TEST_F(BuildersTest, AFieldNamesTheObjectAndHoldsWhatWasMade) {
    auto* c = root->AddComponent<Controller>();
    int goes = 0;
    c->goes = &goes;
    const Theme& theme = CurrentTheme();
    auto* panel = MakePanel(root, MURVALE_FIELD(c, panel), Place::Fill());
    auto* title = MakeLabel(&panel->gameObject(), MURVALE_FIELD(c, txt_title), theme.title, Place::Top(100), "Hello");
    auto* go = OnClick(MakeButton(&panel->gameObject(), MURVALE_FIELD(c, btn_go), "Go", Place::Centered({300, 100})), c,
                       &Controller::Go);
    // Renames the button's own "Text" child after the field and stores its Text there, which is
    // why the path panel/btn_go/txt_go resolves below.
    NameChild(&go->gameObject(), "Text", MURVALE_FIELD(c, txt_go));

    EXPECT_EQ(c->panel.Get(), &panel->gameObject());
    EXPECT_EQ(c->txt_title.Get(), title);
    EXPECT_EQ(c->btn_go.Get(), go);
    EXPECT_EQ(root->Find("panel/txt_title"), &title->gameObject());
    EXPECT_EQ(root->Find("panel/btn_go/txt_go")->GetComponent<Text>(), c->txt_go.Get());
    EXPECT_EQ(c->txt_go->text, "Go");

    // a field of a kind the object does not carry stays empty and says so
    Log::ClearHistory();
    // A label carries no Button, so this Ref<Button> cannot hold it. The history was cleared just
    // before, so the message found must come from here on.
    MakeLabel(root, MURVALE_FIELD(c, wrongKind), theme.small);
    EXPECT_FALSE(c->wrongKind);
    EXPECT_TRUE(Log::Contains("'wrongKind' has no component its field can hold"));
    EXPECT_EQ(NameChild(root, "missing", "x"), nullptr);
    EXPECT_TRUE(Log::Contains("no child 'missing' to name 'x'"));

    // the click reaches the controller while it lives, and nothing after
    EXPECT_TRUE(EventSystem::Click(&go->gameObject()).clicked);
    EXPECT_EQ(goes, 1);
    GameObject::Destroy(c);
    // The frame lets the destruction take effect. The button itself lives on, so the next click
    // still reports clicked while the count stays at 1.
    engine.Tick(0.016);
    EXPECT_TRUE(EventSystem::Click(&go->gameObject()).clicked);
    EXPECT_EQ(goes, 1);
}

TEST_F(BuildersTest, ALabelTakesItsStyleAndAdjustingOneLeavesTheTheme) {
    const Theme& theme = CurrentTheme();
    // Each modifier works on a copy: the shared theme must still read 28 and MiddleLeft at the
    // end, or one label's change would leak into others.
    const LabelStyle style = theme.small.Colored(theme.textOnBackground).Aligned(TextAnchor::LowerRight).Sized(30);
    auto* label = MakeLabel(root, "Version", style, Place::Fill(), "1.0");
    EXPECT_EQ(label->fontSize, 30);
    EXPECT_EQ(label->color, theme.textOnBackground);
    EXPECT_EQ(label->alignment, TextAnchor::LowerRight);
    EXPECT_FALSE(label->raycastTarget);
    EXPECT_EQ(theme.small.fontSize, 28);
    EXPECT_EQ(theme.small.alignment, TextAnchor::MiddleLeft);
    // the old sized builder is the body style at another size
    auto* text = MakeText(root, "Line", "x", 20);
    EXPECT_EQ(text->fontSize, 20);
    EXPECT_EQ(text->color, theme.body.color);
    EXPECT_EQ(MakeText(root, "Body", "x")->fontSize, theme.body.fontSize);
}

TEST_F(BuildersTest, StacksPlaceChildrenAtTheirMadeSizes) {
    // a 900 x 560 panel in the middle: x 90 .. 990, y 680 .. 1240 (from the top)
    auto* column = MakeColumn(root, "Column", Place::Centered({900, 560}), 30, {.top = 40});
    auto& c = column->gameObject();
    auto* a = MakeButton(&c, "a", "", Place::Centered({640, 120}));
    auto* b = MakeButton(&c, "b", "", Place::Centered({640, 100}));
    auto* bar = MakeImage(&c, "bar", nullptr, Place::At({0.5f, 0}, {0, 40}, {800, 30}, {0.5f, 0}));
    KeepOutOfStack(&bar->gameObject());
    auto* row = MakeRow(root, "Row", Place::Bottom(90, 30), 20, {.left = 30});
    auto* x = MakeButton(&row->gameObject(), "x", "", Place::Centered({260, 90}));
    auto* y = MakeButton(&row->gameObject(), "y", "", Place::Centered({200, 90}));
    engine.Tick(0.016);

    // Centred across the column: (900 - 640) / 2 = 130. Down, the top padding gives 40, and the
    // next child starts at 40 + 120 + 30 spacing = 190.
    EXPECT_EQ(FromTopLeft(*a->rectTransform()), (Rect{130, 40, 640, 120}));
    EXPECT_EQ(FromTopLeft(*b->rectTransform()), (Rect{130, 190, 640, 100}));
    // Kept out of the stack, the bar follows its own bottom anchor: 560 - 40 - 30 = 490 from the
    // top, and (900 - 800) / 2 = 50 from the left.
    EXPECT_EQ(FromTopLeft(*bar->rectTransform()), (Rect{50, 490, 800, 30})) << "left where its place puts it";
    EXPECT_EQ(FromTopLeft(*x->rectTransform()), (Rect{30, 0, 260, 90}));
    // Left padding, first width and spacing add up to 30 + 260 + 20 = 310; the top is 0 because
    // the buttons are as tall as the row, 90.
    EXPECT_EQ(FromTopLeft(*y->rectTransform()), (Rect{310, 0, 200, 90}));
}

}  // namespace
}  // namespace uitest
