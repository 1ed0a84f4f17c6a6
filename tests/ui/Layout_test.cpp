/*
 * Checks where layout groups, fitters and wrapped text put their rectangles, and how little work a
 * change causes. Most tests build a small tree under the fixture's root, lay it out by a forced
 * rebuild or an engine tick, and compare rectangles measured from the parent's top-left corner.
 * Sizes flow up from texts and layout elements to the groups, and the groups then place their
 * children. Two tests watch the frame loop itself: one compares a changed tree with a freshly
 * built one, the other counts layout calls. Row filling is plain arithmetic, tested alone and then
 * applied to a group.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"

namespace uitest {
namespace {

class LayoutTest : public UiTest {
protected:
    // A child with fixed preferred sizes (and its own size when not driven).
    RectTransform* Child(GameObject* parent, const std::string& name, float prefW, float prefH,
                         Vector2 size = {100, 100}) {
        // The rectangle's own size differs from the preferred one in most uses, so a result shows
        // which of the two the group went by.
        auto* r = MakeRect(parent, name, Place::At({0.5f, 0.5f}, {0, 0}, size));
        auto* e = r->gameObject().AddComponent<LayoutElement>();
        e->preferredWidth = prefW;
        e->preferredHeight = prefH;
        return r;
    }
};

struct VerticalCase {
    const char* name;
    TextAnchor alignment;
    bool controlWidth;
    bool expandWidth;
    Rect first, second;  // from the parent's top-left
};

TEST_F(LayoutTest, VerticalGroupPlacesChildrenByPaddingSpacingAndAlignment) {
    // Padding leaves 370 of the 400 width. Heights are controlled in all cases, so b is 50 high
    // although its own size is 100, and it starts 100 + 5 below a. Right-aligned children end at
    // 400 - 20 = 380. At the lower right the stack of 155 ends at 1000 - 40, so it starts at 805.
    const VerticalCase cases[] = {
        {"upper left, widths expanded", TextAnchor::UpperLeft, true, true, {10, 30, 370, 100}, {10, 135, 370, 50}},
        {"upper right, preferred widths", TextAnchor::UpperRight, true, false, {330, 30, 50, 100}, {330, 135, 50, 50}},
        // no flexible height: the stack (155 plus 70 padding) is centred in 1000
        {"middle center, own widths", TextAnchor::MiddleCenter, false, false, {145, 417.5f, 100, 100}, {145, 522.5f, 100, 50}},
        {"lower right, own widths", TextAnchor::LowerRight, false, false, {280, 805, 100, 100}, {280, 910, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* panel = MakeRect(root, "Panel", Place::Centered({400, 1000}));
        auto* group = panel->gameObject().AddComponent<VerticalLayoutGroup>();
        group->padding = {.left = 10, .right = 20, .top = 30, .bottom = 40};
        group->spacing = 5;
        group->childAlignment = c.alignment;
        group->childControlWidth = c.controlWidth;
        group->childForceExpandWidth = c.expandWidth;
        group->childForceExpandHeight = false;
        auto* a = Child(&panel->gameObject(), "a", 50, 100);
        // Both extra children stand between a and b. If either counted, its 70 plus 5 of spacing
        // would push b from 135 to 210 in the first case.
        auto* hidden = Child(&panel->gameObject(), "hidden", 50, 70);
        hidden->gameObject().SetActive(false);
        auto* ignored = Child(&panel->gameObject(), "ignored", 50, 70);
        ignored->GetComponent<LayoutElement>()->ignoreLayout = true;
        auto* b = Child(&panel->gameObject(), "b", 50, 50);
        // Lays the panel out at once, without a frame.
        LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
        EXPECT_EQ(FromTopLeft(*a), c.first);
        EXPECT_EQ(FromTopLeft(*b), c.second) << "inactive and ignoring children take no place";
        GameObject::Destroy(&panel->gameObject());
    }
}

TEST_F(LayoutTest, HorizontalGroupSharesSurplusByFlexibleSize) {
    auto* panel = MakeRect(root, "Row", Place::Centered({500, 120}));
    auto* group = panel->gameObject().AddComponent<HorizontalLayoutGroup>();
    group->padding = {.left = 10, .right = 10, .top = 5, .bottom = 15};
    group->spacing = 10;
    auto* a = Child(&panel->gameObject(), "a", 100, 40);
    auto* b = Child(&panel->gameObject(), "b", 100, 40);
    auto* fixed = Child(&panel->gameObject(), "fixed", 60, 40);
    fixed->GetComponent<LayoutElement>()->flexibleWidth = 0;
    // Width expansion is off so that the flexible widths alone decide who grows; fixed has 0 and
    // stays at 60.
    group->childForceExpandWidth = false;
    a->GetComponent<LayoutElement>()->flexibleWidth = 1;
    b->GetComponent<LayoutElement>()->flexibleWidth = 3;
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    // preferred 20 + 260 + 20 = 300 of 500: the 200 left go 1:3 to a and b
    EXPECT_EQ(FromTopLeft(*a), (Rect{10, 5, 150, 100}));
    // 100 + 3/4 of 200 = 250, starting at 10 + 150 + 10 = 170. The height is 120 less the padding
    // of 20, not the preferred 40, since heights are still expanded.
    EXPECT_EQ(FromTopLeft(*b), (Rect{170, 5, 250, 100}));
    // 170 + 250 + 10 = 430, and 60 more reach 490, right up to the right padding.
    EXPECT_EQ(FromTopLeft(*fixed), (Rect{430, 5, 60, 100}));
}

struct GridCase {
    const char* name;
    GridLayoutGroup::Constraint constraint;
    int constraintCount;
    TextAnchor alignment;
    Padding padding;
    // The fifth of six cells, because its place gives away the number of columns.
    Rect fifth;  // the fifth cell from the parent's top-left
    float preferredHeight;
};

TEST_F(LayoutTest, GridFillsRowsByWidthOrConstraint) {
    using C = GridLayoutGroup::Constraint;
    // A step is 240 + 10 = 250. Four fixed columns put the fifth cell first in row two. Three
    // fixed rows for six cells make two columns, so the fifth opens row three at 500. The
    // preferred height follows from the rows: two need 2 x 240 + 10 = 490, three need 3 x 240 + 20
    // = 740.
    const GridCase cases[] = {
        // 950 inside the padding holds 3 cells of 240 + 10: the fifth is the second of row two
        {"flexible", C::Flexible, 0, TextAnchor::UpperLeft, {.left = 25, .right = 25}, {275, 250, 240, 240}, 490},
        {"four columns", C::FixedColumnCount, 4, TextAnchor::UpperLeft, {}, {0, 250, 240, 240}, 490},
        {"three rows", C::FixedRowCount, 3, TextAnchor::UpperLeft, {}, {0, 500, 240, 240}, 740},
        // four columns take 990 of 1000: centred, 5 each side
        {"flexible centred", C::Flexible, 0, TextAnchor::UpperCenter, {}, {5, 250, 240, 240}, 490},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* panel = MakeRect(root, "Grid", Place::Centered({1000, 760}));
        auto* grid = panel->gameObject().AddComponent<GridLayoutGroup>();
        grid->cellSize = {240, 240};
        grid->spacing = {10, 10};
        grid->constraint = c.constraint;
        grid->constraintCount = c.constraintCount;
        grid->childAlignment = c.alignment;
        grid->padding = c.padding;
        std::vector<RectTransform*> cells;
        // The cells start at 10 x 10, so the expected 240 x 240 can only come from the grid.
        for (int i = 0; i < 6; ++i) cells.push_back(MakeRect(&panel->gameObject(), "cell", Place::Centered({10, 10})));
        LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
        EXPECT_EQ(FromTopLeft(*cells[4]), c.fifth);
        EXPECT_FLOAT_EQ(GetPreferredSize(*panel, Axis::Vertical), c.preferredHeight);
        GameObject::Destroy(&panel->gameObject());
    }
}

TEST_F(LayoutTest, FitterTakesWrappedTextHeightEachFrame) {
    // a chat column: a vertical group sized by its content
    auto* column = MakeRect(root, "Column", Place::Top(0));
    // The column is stretched across its parent, so sizeDelta is the difference from the parent's
    // width of 1080.
    column->sizeDelta = {-1080 + 130, 0};  // 130 wide
    auto* group = column->gameObject().AddComponent<VerticalLayoutGroup>();
    group->padding = {.left = 10, .right = 10, .top = 4, .bottom = 6};
    group->childForceExpandHeight = false;
    auto* fitter = column->gameObject().AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // 20 Latin characters of size 20 need 220: two lines in 110
    auto* line = MakeText(&column->gameObject(), "Line", std::string(20, 'a'), 20);
    engine.Tick(0.016);
    // 130 less the side padding of 20. The wrapped height depends on this width, so the width has
    // to be settled first.
    EXPECT_FLOAT_EQ(line->rectTransform()->width(), 110);
    EXPECT_FLOAT_EQ(line->rectTransform()->height(), 48);
    // Two lines of 24 plus the padding of 4 and 6.
    EXPECT_FLOAT_EQ(column->height(), 58);

    line->text = "a";
    // A child added to a tree already laid out must be noticed as well as the shorter text.
    MakeText(&column->gameObject(), "Korean", "가나다", 20);
    engine.Tick(0.016);
    EXPECT_FLOAT_EQ(column->height(), 10 + 24 + 24) << "laid out again on the next frame";
}

// ---- laying out only what changed ------------------------------------------------

// A vertical group that counts its layout calls.
struct CountingGroup : VerticalLayoutGroup {
    // layouts rises once per axis, so laying the group out once adds 2.
    int inputs = 0, layouts = 0;
    void CalculateLayoutInput(Axis axis) override {
        ++inputs;
        // The base class still does the work, so the counting group lays out like any other.
        VerticalLayoutGroup::CalculateLayoutInput(axis);
    }
    void SetLayout(Axis axis) override {
        ++layouts;
        VerticalLayoutGroup::SetLayout(axis);
    }
};

// Everything a chat panel varies: a fitted column of rows, each a horizontal
// group of an avatar and a text column, and a grid of badges.
struct TreeValues {
    // The defaults describe the tree before a change. A case replaces one or two of these values,
    // so each default has to differ from what the case sets.
    std::string message = "a short line";
    int fontSize = 20;
    int paddingTop = 4;
    float spacing = 6;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float avatarWidth = 60;
    float panelWidth = 400;
    Vector2 cell{30, 30};
    bool secondRowActive = true;
    bool thirdFirst = false;
    ContentSizeFitter::FitMode fit = ContentSizeFitter::FitMode::PreferredSize;
    Vector2 iconAnchorMax{1, 1};
};

// The pointers do not own anything; the rectangles live with their game objects and are gone once
// the panel is destroyed.
struct Tree {
    RectTransform* panel = nullptr;
    std::vector<RectTransform*> all;  // every rectangle, in building order
};

// Builds the same 1 + 3 x 9 = 28 rectangles in the same order whatever the values are. Index i of
// all therefore means the same rectangle in two trees, which the comparison relies on.
Tree BuildTree(GameObject* parent, const TreeValues& v) {
    Tree t;
    auto add = [&](RectTransform* r) {
        t.all.push_back(r);
        return r;
    };
    // Fixed to the parent's top-left corner, so two trees under one parent lie exactly on each
    // other and their world rectangles can be compared directly. The height of 0 is left to the
    // fitter.
    t.panel = add(MakeRect(parent, "Panel", Place::At({0, 1}, {0, 0}, {v.panelWidth, 0}, {0, 1})));
    auto* column = t.panel->gameObject().AddComponent<VerticalLayoutGroup>();
    column->childForceExpandHeight = false;
    column->padding.top = v.paddingTop;
    column->spacing = v.spacing;
    column->childAlignment = v.alignment;
    t.panel->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = v.fit;
    std::vector<GameObject*> rows;
    for (int i = 0; i < 3; ++i) {
        auto* row = add(MakeRect(&t.panel->gameObject(), "Row" + std::to_string(i), Place::Fill()));
        rows.push_back(&row->gameObject());
        auto* h = row->gameObject().AddComponent<HorizontalLayoutGroup>();
        h->childForceExpandWidth = false;
        h->childForceExpandHeight = false;
        h->spacing = 8;
        auto* avatar = add(MakeRect(&row->gameObject(), "Avatar", Place::Centered({10, 10})));
        auto* e = avatar->gameObject().AddComponent<LayoutElement>();
        // All three rows take this width, so a change made to a finished tree has to touch every
        // avatar.
        e->preferredWidth = v.avatarWidth;
        e->preferredHeight = 60;
        // a stretched icon in the avatar with a group of its own inside
        auto* icon = add(MakeRect(&avatar->gameObject(), "Icon", Place::Fill()));
        // With (1, 1) the icon fills the avatar. Its size then follows a rectangle that the row's
        // group drives, so a change has to pass through a plain stretched child to reach the grid
        // inside.
        icon->anchorMax = v.iconAnchorMax;
        auto* grid = icon->gameObject().AddComponent<GridLayoutGroup>();
        grid->cellSize = v.cell;
        for (int c = 0; c < 3; ++c) add(MakeRect(&icon->gameObject(), "Cell", Place::Centered({1, 1})));
        auto* texts = add(MakeRect(&row->gameObject(), "Texts", Place::Fill()));
        auto* tv = texts->gameObject().AddComponent<VerticalLayoutGroup>();
        tv->childForceExpandHeight = false;
        // The text column takes the width the avatar leaves, which is why a wider avatar makes the
        // messages wrap anew.
        texts->gameObject().AddComponent<LayoutElement>()->flexibleWidth = 1;
        add(MakeText(&texts->gameObject(), "Name", "Player" + std::to_string(i), 16)->rectTransform());
        // Only the middle row takes the varied message and font size.
        add(MakeText(&texts->gameObject(), "Message", i == 1 ? v.message : "hello there, everyone in the room",
                     i == 1 ? v.fontSize : 20)
                ->rectTransform());
    }
    // Switching off and reordering come last, so that neither disturbs the order in all.
    rows[1]->SetActive(v.secondRowActive);
    if (v.thirdFirst) rows[2]->SetAsFirstSibling();
    return t;
}

// values and apply have to describe the same change; the test can only compare the two outcomes.
struct Change {
    const char* what;
    std::function<void(TreeValues&)> values;   // the values a fresh tree is built with
    std::function<void(Tree&)> apply;         // the same change made to a laid-out tree
};

TEST_F(LayoutTest, ChangesAnywhereInATreeAreLaidOutInTheNextFrameAsAFreshTreeWouldBe) {
    // Finds the message by its path, which still holds after rows have been reordered.
    auto text = [](Tree& t) { return t.panel->gameObject().Find("Row1/Texts/Message")->GetComponent<Text>(); };
    const Change changes[] = {
        {"a deep text's text", [](TreeValues& v) { v.message = std::string(120, 'w'); },
         [&](Tree& t) { text(t)->text = std::string(120, 'w'); }},
        {"a deep text's size", [](TreeValues& v) { v.fontSize = 34; }, [&](Tree& t) { text(t)->fontSize = 34; }},
        {"the outer group's padding", [](TreeValues& v) { v.paddingTop = 40; },
         [](Tree& t) { t.panel->GetComponent<VerticalLayoutGroup>()->padding.top = 40; }},
        {"the outer group's spacing and alignment",
         [](TreeValues& v) {
             v.spacing = 30;
             v.alignment = TextAnchor::UpperRight;
         },
         [](Tree& t) {
             auto* g = t.panel->GetComponent<VerticalLayoutGroup>();
             g->spacing = 30;
             g->childAlignment = TextAnchor::UpperRight;
         }},
        {"a deep element's preferred width", [](TreeValues& v) { v.avatarWidth = 150; },
         [](Tree& t) {
             // Looks at the whole list because avatarWidth applies to all three rows.
             for (auto* r : t.all)
                 if (r->gameObject().name() == "Avatar") r->GetComponent<LayoutElement>()->preferredWidth = 150;
         }},
        {"the panel's width: texts wrap anew", [](TreeValues& v) { v.panelWidth = 250; },
         [](Tree& t) { t.panel->sizeDelta.x = 250; }},
        {"a grid's cell size", [](TreeValues& v) { v.cell = {12, 45}; },
         [](Tree& t) {
             // Three icons carry a grid, one in each row.
             for (auto* r : t.all)
                 if (auto* g = r->GetComponent<GridLayoutGroup>()) g->cellSize = {12, 45};
         }},
        {"a stretched child's anchors", [](TreeValues& v) { v.iconAnchorMax = {0.5f, 1}; },
         [](Tree& t) {
             for (auto* r : t.all)
                 if (r->gameObject().name() == "Icon") r->anchorMax = {0.5f, 1};
         }},
        {"a row switched off", [](TreeValues& v) { v.secondRowActive = false; },
         [](Tree& t) { t.all[0]->gameObject().GetChild(1)->SetActive(false); }},
        {"rows reordered", [](TreeValues& v) { v.thirdFirst = true; },
         [](Tree& t) { t.all[0]->gameObject().GetChild(2)->SetAsFirstSibling(); }},
        {"the fitter's mode", [](TreeValues& v) { v.fit = ContentSizeFitter::FitMode::MinSize; },
         [](Tree& t) { t.panel->GetComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::MinSize; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // The tree to be changed starts from the defaults and is laid out until it has settled.
        // What moves afterwards is due to the change alone.
        Tree changed = BuildTree(root, TreeValues{});
        engine.Tick(0.016);
        engine.Tick(0.016);
        c.apply(changed);
        TreeValues values;
        c.values(values);
        // Built only after the change, so the changed tree and the fresh one are both laid out by
        // the same single tick.
        Tree fresh = BuildTree(root, values);
        engine.Tick(0.016);
        // The loop indexes both lists by the fresh tree's length, so a difference has to stop the
        // test here.
        ASSERT_EQ(changed.all.size(), fresh.all.size());
        for (std::size_t i = 0; i < fresh.all.size(); ++i) {
            // In the case of the row switched off, the changed tree still has rectangles from its
            // earlier layout while the fresh one never had any, so they need not agree.
            if (!fresh.all[i]->gameObject().activeInHierarchy()) continue;  // never laid out
            EXPECT_EQ(changed.all[i]->worldRect(), fresh.all[i]->worldRect())
                << fresh.all[i]->gameObject().Path() << " (" << i << ")";
        }
        // Both trees go before the next case, and a tick lets the layout settle without them.
        GameObject::Destroy(&changed.panel->gameObject());
        GameObject::Destroy(&fresh.panel->gameObject());
        engine.Tick(0.016);
    }
}

TEST_F(LayoutTest, AnIdleFrameLaysNothingOutAndAChangeOnlyTheGroupsItAffects) {
    auto* left = MakeRect(root, "Left", Place::At({0, 1}, {0, 0}, {300, 900}, {0, 1}));
    auto* right = MakeRect(root, "Right", Place::At({1, 1}, {0, 0}, {300, 900}, {1, 1}));
    auto* leftGroup = left->gameObject().AddComponent<CountingGroup>();
    auto* rightGroup = right->gameObject().AddComponent<CountingGroup>();
    std::vector<RectTransform*> items;
    // Items 0 to 2 end up on the left and 3 to 5 on the right.
    for (auto* side : {left, right})
        for (int i = 0; i < 3; ++i) {
            auto* r = MakeRect(&side->gameObject(), "Item", Place::Centered({50, 50}));
            r->gameObject().AddComponent<LayoutElement>()->preferredHeight = 100;
            items.push_back(r);
        }
    // Without expansion each item keeps its preferred 100 in the 900-high column, so the third
    // starts at 200.
    leftGroup->childForceExpandHeight = rightGroup->childForceExpandHeight = false;
    engine.Tick(0.016);
    EXPECT_EQ(FromTopLeft(*items[2]).y, 200);

    // The first layout has counted too; from here on the counters show only what comes later.
    leftGroup->layouts = rightGroup->layouts = leftGroup->inputs = rightGroup->inputs = 0;
    engine.Advance(1);
    EXPECT_EQ(leftGroup->layouts + rightGroup->layouts + leftGroup->inputs + rightGroup->inputs, 0)
        << "a settled tree is not laid out again";

    // switching an item off lays out its own group again, once per axis, in that frame
    items[0]->gameObject().SetActive(false);
    engine.Tick(0.016);
    EXPECT_EQ(FromTopLeft(*items[2]).y, 100) << "the items below move up";
    EXPECT_EQ(leftGroup->layouts, 2);
    EXPECT_EQ(rightGroup->layouts + rightGroup->inputs, 0) << "the other group is untouched";

    // and a destroyed item frees its place as soon as it is destroyed
    GameObject::Destroy(&items[4]->gameObject());
    // Item 4 was the middle one on the right, so item 5 moves from 200 to 100.
    engine.Tick(0.016);
    EXPECT_EQ(FromTopLeft(*items[5]).y, 100);
}

// After the first tick no further frame is run: the label has to notice each changed value when it
// is next asked for lines or sizes.
TEST_F(LayoutTest, ATextsLinesFollowItsTextSizeWidthAndMeasurer) {
    auto* rect = MakeRect(root, "Box", Place::Centered({110, 200}));
    auto* label = MakeText(&rect->gameObject(), "Label", std::string(20, 'a'), 20);
    engine.Tick(0.016);
    // 20 Latin characters of size 20 need 220: two lines of 110
    EXPECT_EQ(label->Layout().lines.size(), 2u);
    // Two lines of 24. The preferred width ignores wrapping: 20 characters of 11 make 220.
    EXPECT_FLOAT_EQ(label->preferredHeight(), 48);
    EXPECT_FLOAT_EQ(label->preferredWidth(), 220);

    // 330 wide now, at ten characters to a line of 110.
    label->text = std::string(30, 'a');
    EXPECT_EQ(label->Layout().lines.size(), 3u) << "a new text";
    label->fontSize = 10;
    EXPECT_EQ(label->Layout().lines.size(), 2u) << "a new size";
    // 30 characters of 5.5 at size 10 make 165, still more than the 110 of the box.
    EXPECT_FLOAT_EQ(label->preferredWidth(), 165);
    rect->sizeDelta.x = 200;
    EXPECT_EQ(label->Layout().lines.size(), 1u) << "a wider rectangle";
    // One line of size 10 is 12 high, as 165 fits into 200.
    EXPECT_FLOAT_EQ(label->preferredHeight(), 12);

    label->bestFit = true;
    label->bestFitMinSize = 5;
    label->bestFitMaxSize = 40;
    // Kept to compare with the size found once the box is only 20 high.
    const int roomy = label->ResolvedFontSize();
    rect->sizeDelta.y = 20;
    EXPECT_LT(label->ResolvedFontSize(), roomy) << "best fit follows the height too";
    // Back to the fixed size of 10, on which the numbers below rest.
    label->bestFit = false;

    // a measurer with other metrics (the window's font) makes every size stale
    struct Wide : TextMeasurer {
        // Every character is as wide as the font size, so 30 of them at size 10 need 300 and wrap
        // into two lines of 200.
        float Advance(char32_t, float size, bool, bool) const override { return size; }
        float LineHeight(float size) const override { return size * 2; }
    };
    SetTextMeasurer(std::make_shared<Wide>());
    EXPECT_FLOAT_EQ(label->preferredWidth(), 300);
    EXPECT_EQ(label->Layout().lines.size(), 2u);
    // The measurer is shared by all labels, so the default has to come back before other tests
    // run. The label returns to 165, which shows that its cached sizes are dropped this way round
    // too.
    SetTextMeasurer(nullptr);
    EXPECT_FLOAT_EQ(label->preferredWidth(), 165);
}

// offset changes the number of rows made, not the number that fit.
struct FillCase {
    float area, row, spacing;
    int offset;
    RowFill expected;
};

TEST(FillRowsTest, RowsFillTheAreaInWholeUnits) {
    // A row counts together with one spacing: 219 / 110 rounds down to one row, while 220 gives
    // two, and the 10 left over widen their single gap to 20. What the gaps cannot take in whole
    // units is halved and rounded down for the paddings, so 119 left beside one row becomes 59 and
    // 59.
    const FillCase cases[] = {
        // 9 rows of 110 fit in 1000; 20 left over 8 gaps widens by 2; 4 left
        {1000, 100, 10, 0, {.rowCount = 9, .fitCount = 9, .spacing = 12, .paddingTop = 2, .paddingBottom = 2}},
        // one fewer row made, spacing and padding still for nine
        {1000, 100, 10, -1, {.rowCount = 8, .fitCount = 9, .spacing = 12, .paddingTop = 2, .paddingBottom = 2}},
        // exactly one row: spacing kept, the row centred
        {150, 100, 10, 0, {.rowCount = 1, .fitCount = 1, .spacing = 10, .paddingTop = 25, .paddingBottom = 25}},
        {150, 100, 10, -1, {.rowCount = 0, .fitCount = 1, .spacing = 10, .paddingTop = 25, .paddingBottom = 25}},
        {219, 100, 10, 0, {.rowCount = 1, .fitCount = 1, .spacing = 10, .paddingTop = 59, .paddingBottom = 59}},
        {220, 100, 10, 0, {.rowCount = 2, .fitCount = 2, .spacing = 20, .paddingTop = 0, .paddingBottom = 0}},
        // 115.5 over 5 gaps: +23, half a unit left, padding rounds down to 0
        {765.5f, 100, 10, 0, {.rowCount = 6, .fitCount = 6, .spacing = 33, .paddingTop = 0, .paddingBottom = 0}},
        // 14 left over 3 gaps: +4, then 2 left (less than a unit per gap)
        {444, 100, 10, 0, {.rowCount = 4, .fitCount = 4, .spacing = 14, .paddingTop = 1, .paddingBottom = 1}},
        {50, 100, 10, 0, {.rowCount = 0, .fitCount = 0, .spacing = 10, .paddingTop = 30, .paddingBottom = 30}},
    };
    // Each case runs the function alone; no rectangle or group is involved.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area << " / " << c.row << " + " << c.spacing << " offset " << c.offset);
        RowFill f = FillRows(c.area, c.row, c.spacing, c.offset);
        EXPECT_EQ(f.rowCount, c.expected.rowCount);
        EXPECT_EQ(f.fitCount, c.expected.fitCount);
        EXPECT_FLOAT_EQ(f.spacing, c.expected.spacing);
        EXPECT_EQ(f.paddingTop, c.expected.paddingTop);
        EXPECT_EQ(f.paddingBottom, c.expected.paddingBottom);
    }
}

TEST_F(LayoutTest, RowFillLaysRowsOutToTheAreaHeight) {
    auto* area = MakeRect(root, "Rows", Place::Centered({600, 1000}));
    auto* group = area->gameObject().AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    // Rows must keep their own 100, the height that FillRows is told to reckon with.
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    RowFill fill = FillRows(area->height(), 100, group->spacing);
    // Replaces the group's spacing of 10, which was only the input for the sum, with 12 and sets
    // the paddings of 2.
    ApplyRowFill(*group, fill);
    std::vector<RectTransform*> rows;
    for (int i = 0; i < fill.rowCount; ++i) rows.push_back(MakeRect(&area->gameObject(), "row", Place::Centered({600, 100})));
    LayoutRebuilder::ForceRebuildLayoutImmediate(area);
    EXPECT_FLOAT_EQ(FromTopLeft(*rows.front()).y, 2);
    // Nine rows at steps of 100 + 12: the last starts at 898 and ends at 998.
    EXPECT_FLOAT_EQ(FromTopLeft(*rows.back()).y, 2 + 8 * 112);
    EXPECT_FLOAT_EQ(1000 - (FromTopLeft(*rows.back()).y + 100), 2) << "bottom padding matches the top";
}

}  // namespace
}  // namespace uitest
