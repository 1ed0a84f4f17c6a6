/*
 * Measures and places UI rectangles under layout groups and keeps them up to date each frame. The
 * size getters combine a layout element's overrides with what groups, text and images ask for;
 * groups total these per axis and write anchors, positions and sizes to their children. A
 * LayoutNode per rectangle keeps the component lookups and the inputs it was last laid out from,
 * so a scan can mark changes and a rebuild can follow the marks. The horizontal axis is finished
 * before the vertical one, because grid rows can depend on the width.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Internal.h"
#include "engine/ui/ScrollRect.h"

namespace engine::ui {

// ---- layout sizes -------------------------------------------------------------

namespace {

enum class Prop { Min, Preferred, Flexible };

// Returns the first match in component order. The dynamic_cast lets a base type such as
// LayoutGroup find a derived group.
template <class T>
T* EnabledOn(const GameObject& o) {
    for (auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed() && c->enabled()) return t;
    return nullptr;
}

float ElementValue(const LayoutElement& e, Axis axis, Prop p) {
    bool h = axis == Axis::Horizontal;
    switch (p) {
        case Prop::Min: return h ? e.minWidth : e.minHeight;
        case Prop::Preferred: return h ? e.preferredWidth : e.preferredHeight;
        case Prop::Flexible: return h ? e.flexibleWidth : e.flexibleHeight;
    }
    return -1;
}

float ContentValue(const LayoutGroup* g, const Text* t, const Image* i, Axis axis, Prop p) {
    // -1 means nothing was asked for, and the largest request wins. Text and images speak only for
    // the preferred size, so by themselves they give a minimum and a flexible size of 0.
    float best = -1;
    if (g) {
        best = std::max(best, p == Prop::Min         ? g->minSize(axis)
                              : p == Prop::Preferred ? g->preferredSize(axis)
                                                     : g->flexibleSize(axis));
    }
    if (p == Prop::Preferred) {
        if (t) best = std::max(best, axis == Axis::Horizontal ? t->preferredWidth() : t->preferredHeight());
        if (i && i->hasSprite()) best = std::max(best, detail::NativeSize(*i->sprite)[static_cast<int>(axis)]);
    }
    return best;
}

// The layout's own record of the rectangle's components, when it is current.
const detail::LayoutNode* CurrentNode(const RectTransform& rect) {
    const auto& n = detail::NodeOf(const_cast<RectTransform&>(rect));
    // The recorded pointers are used only while the structure version matches; after that they may
    // name components that are gone or switched off, and callers look the components up again.
    return n.structure == rect.gameObject().structureVersion() ? &n : nullptr;
}

float Property(const RectTransform& rect, Axis axis, Prop p) {
    const LayoutElement* e;
    const LayoutGroup* g;
    const Text* t;
    const Image* i;
    if (auto* n = CurrentNode(rect)) {
        e = n->element, g = n->group, t = n->text, i = n->image;
    } else {
        const GameObject& o = rect.gameObject();
        e = EnabledOn<LayoutElement>(o), g = EnabledOn<LayoutGroup>(o), t = EnabledOn<Text>(o), i = EnabledOn<Image>(o);
    }
    // A non-negative element value replaces the content's value even when it is smaller: a
    // minWidth of 0 beats a group minimum of 50. A negative one counts as unset and falls through
    // to the content.
    if (e) {
        float v = ElementValue(*e, axis, p);
        if (v >= 0) return v;
    }
    return std::max(0.0f, ContentValue(g, t, i, axis, p));
}

}  // namespace

float GetMinSize(const RectTransform& rect, Axis axis) { return Property(rect, axis, Prop::Min); }
float GetPreferredSize(const RectTransform& rect, Axis axis) {
    // Preferred is never below the minimum: a minimum of 80 with a preferred size of 50 gives 80.
    // The clamp in SetChildrenAlongAxis relies on this order.
    return std::max(GetMinSize(rect, axis), Property(rect, axis, Prop::Preferred));
}
float GetFlexibleSize(const RectTransform& rect, Axis axis) { return Property(rect, axis, Prop::Flexible); }

// ---- LayoutGroup --------------------------------------------------------------

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    // the layout's record of the children, when it is current, spares the lookups
    if (auto* self = rectTransform(); self && CurrentNode(*self)) {
        for (auto* r : detail::NodeOf(*self).children) {
            if (r->gameObject().parent() != &gameObject()) continue;  // under an object without a rectangle
            const LayoutElement* e = nullptr;
            if (auto* n = CurrentNode(*r))
                e = n->element;
            else
                e = EnabledOn<LayoutElement>(r->gameObject());
            if (e && e->ignoreLayout) continue;
            out.push_back(r);
        }
        return out;
    }
    // Without a current record the same tests are made here that CollectChildren made when it
    // filled the record, so both paths give the same children.
    for (auto& child : gameObject().children()) {
        if (child->IsDestroyed() || !child->activeSelf()) continue;
        auto* r = RectOf(child.get());
        if (!r) continue;
        if (auto* e = EnabledOn<LayoutElement>(*child); e && e->ignoreLayout) continue;
        out.push_back(r);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(Axis axis) const {
    // The enum value is read as a 3 by 3 grid, row by row: value 5 is column 2 and row 1, which
    // gives 1.0 across and 0.5 down.
    int a = static_cast<int>(childAlignment);
    return axis == Axis::Horizontal ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(Axis axis, float requiredSpaceWithoutPadding) const {
    int a = static_cast<int>(axis);
    float required = requiredSpaceWithoutPadding + (axis == Axis::Horizontal ? padding.horizontal() : padding.vertical());
    float available = rectTransform() ? rectTransform()->rect().size()[a] : 0;
    // The surplus is shared by alignment: with 200 available, 140 of content, padding of 10 on
    // each side and alignment 0.5, the surplus is 40 and the start 10 + 20 = 30. It may be
    // negative, and centred content then hangs over on both sides.
    float surplus = available - required;
    return (axis == Axis::Horizontal ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, Axis axis, float pos, float size) {
    if (!child) return;
    int a = static_cast<int>(axis);
    // Both anchors go to the parent's top-left corner, so sizeDelta is the child's full size and
    // positions count from that corner, whatever anchors the child had before.
    child->anchorMin = {0, 1};
    child->anchorMax = {0, 1};
    child->sizeDelta[a] = size;
    // pos is the distance from the parent's left or top edge to the child's near edge, while
    // anchoredPosition places the pivot. As y points up, vertical values are negated: pos 10, size
    // 40 and pivot 0.5 give -30.
    child->anchoredPosition[a] = a == 0 ? pos + size * child->pivot.x : -pos - size * (1 - child->pivot.y);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, Axis axis, float pos) {
    if (child) SetChildAlongAxis(child, axis, pos, child->sizeDelta[static_cast<int>(axis)]);
}

// ---- horizontal and vertical --------------------------------------------------

namespace {

struct ChildSizes {
    float min, preferred, flexible;
};

ChildSizes SizesOf(RectTransform* child, Axis axis, bool controlSize, bool forceExpand) {
    ChildSizes s{};
    // Without control the child's own size serves as both minimum and preferred, so the group
    // reserves that much and does not shrink it.
    if (!controlSize) {
        s.min = s.preferred = child->sizeDelta[static_cast<int>(axis)];
        s.flexible = 0;
    } else {
        s.min = GetMinSize(*child, axis);
        s.preferred = GetPreferredSize(*child, axis);
        s.flexible = GetFlexibleSize(*child, axis);
    }
    // A forced child gets a weight of at least 1, so it shares in spare room; a larger weight of
    // its own is kept.
    if (forceExpand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

}  // namespace

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(Axis axis, bool isVertical) {
    int a = static_cast<int>(axis);
    float combinedPadding = static_cast<float>(axis == Axis::Horizontal ? padding.horizontal() : padding.vertical());
    bool controlSize = axis == Axis::Horizontal ? childControlWidth : childControlHeight;
    bool forceExpand = axis == Axis::Horizontal ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True on the cross axis, such as the width of a vertical group.
    bool alongOtherAxis = isVertical != (axis == Axis::Vertical);
    auto children = rectChildren();
    for (auto* child : children) {
        auto s = SizesOf(child, axis, controlSize, forceExpand);
        // On the cross axis the group needs room for its largest child; along the stacking axis
        // the children and gaps add up.
        if (alongOtherAxis) {
            totalMin = std::max(s.min + combinedPadding, totalMin);
            totalPreferred = std::max(s.preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(s.flexible, totalFlexible);
        } else {
            totalMin += s.min + spacing;
            totalPreferred += s.preferred + spacing;
            totalFlexible += s.flexible;
        }
    }
    // The loop added a gap after each child, the last included, so one is taken off. Children of
    // 50 and 70 with spacing 10 and padding 20 add up to 160, which becomes 150. An empty group
    // added no gap.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    totalMin_[a] = totalMin;
    totalPreferred_[a] = totalPreferred;
    totalFlexible_[a] = totalFlexible;
}

// Reads the totals that CalcAlongAxis stored for the same axis, so that call must come first with
// the same children and settings.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(Axis axis, bool isVertical) {
    auto* self = rectTransform();
    if (!self) return;
    int a = static_cast<int>(axis);
    float size = self->rect().size()[a];
    bool controlSize = axis == Axis::Horizontal ? childControlWidth : childControlHeight;
    bool forceExpand = axis == Axis::Horizontal ? childForceExpandWidth : childForceExpandHeight;
    float alignment = AlignmentOnAxis(axis);
    float axisPadding = static_cast<float>(axis == Axis::Horizontal ? padding.horizontal() : padding.vertical());
    bool alongOtherAxis = isVertical != (axis == Axis::Vertical);
    auto children = rectChildren();
    if (alongOtherAxis) {
        float innerSize = size - axisPadding;
        for (auto* child : children) {
            auto s = SizesOf(child, axis, controlSize, forceExpand);
            // A flexible child fills the inner size, a fixed one stops at its preferred size, and
            // neither goes below its minimum. With an inner size of 180, minimum 50 and preferred
            // 100, the result is 100, or 180 when flexible.
            float required = std::clamp(innerSize, s.min, s.flexible > 0 ? std::max(s.min, size) : s.preferred);
            float start = StartOffset(axis, required);
            // An uncontrolled child keeps its size and is only shifted within its slot: a slot of
            // 100, a child of 60 and alignment 0.5 move it by 20.
            if (controlSize)
                SetChildAlongAxis(child, axis, start, required);
            else
                SetChildAlongAxis(child, axis, start + (required - child->sizeDelta[a]) * alignment);
        }
        return;
    }
    float pos = static_cast<float>(axis == Axis::Horizontal ? padding.left : padding.top);
    float itemFlexibleMultiplier = 0;
    float surplus = size - totalPreferred_[a];
    if (surplus > 0) {
        // Spare room goes to flexible children by weight: a surplus of 90 with weights 1 and 2
        // gives a multiplier of 30, so they get 30 and 60 more. With no weights the whole block is
        // aligned instead; the padding is taken off first because StartOffset adds it again.
        if (totalFlexible_[a] == 0)
            pos = StartOffset(axis, totalPreferred_[a] - axisPadding);
        else
            itemFlexibleMultiplier = surplus / totalFlexible_[a];
    }
    float minMaxLerp = 0;
    // When room is short, the children move from preferred towards minimum by the same fraction.
    // Totals of 100 and 200 in a size of 150 give 0.5, so a child with minimum 20 and preferred 60
    // gets 40. Equal totals are left out because they would divide by zero.
    if (totalMin_[a] != totalPreferred_[a])
        minMaxLerp = std::clamp((size - totalMin_[a]) / (totalPreferred_[a] - totalMin_[a]), 0.0f, 1.0f);
    for (auto* child : children) {
        auto s = SizesOf(child, axis, controlSize, forceExpand);
        float childSize = s.min + (s.preferred - s.min) * minMaxLerp + s.flexible * itemFlexibleMultiplier;
        if (controlSize)
            SetChildAlongAxis(child, axis, pos, childSize);
        else
            SetChildAlongAxis(child, axis, pos + (childSize - child->sizeDelta[a]) * alignment);
        // Advances by the slot, not by the child's own size, so an uncontrolled child does not
        // pull its neighbours closer.
        pos += childSize + spacing;
    }
}

// ---- grid ---------------------------------------------------------------------

namespace {
// Rounds up for n of zero or more: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
int CeilDiv(int n, int d) { return d <= 0 ? 0 : (n + d - 1) / d; }
}  // namespace

void GridLayoutGroup::CalculateLayoutInput(Axis axis) {
    int n = static_cast<int>(rectChildren().size());
    int a = static_cast<int>(axis);
    // A constraint count below one is treated as one, so there is at least one row or column to
    // divide by.
    int count = std::max(1, constraintCount);
    if (axis == Axis::Horizontal) {
        int minColumns = 1, preferredColumns = 1;
        if (constraint == Constraint::FixedColumnCount) {
            minColumns = preferredColumns = count;
        } else if (constraint == Constraint::FixedRowCount) {
            minColumns = preferredColumns = CeilDiv(n, count);
        } else {
            minColumns = 1;
            // Without a constraint the preferred shape is close to a square: 10 children have a
            // root of about 3.16, so 4 columns.
            preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        }
        // There is one gap fewer than there are columns: 3 cells of 100 with spacing 10 and no
        // padding take 330 - 10 = 320.
        totalMin_[a] = padding.horizontal() + (cellSize.x + spacing.x) * minColumns - spacing.x;
        totalPreferred_[a] = padding.horizontal() + (cellSize.x + spacing.x) * preferredColumns - spacing.x;
    } else {
        int minRows = 1;
        if (constraint == Constraint::FixedColumnCount) {
            minRows = CeilDiv(n, count);
        } else if (constraint == Constraint::FixedRowCount) {
            minRows = count;
        } else {
            // Reads the width the horizontal pass has set, so that pass must be complete. A width
            // of 320 without padding, with cells of 100 and spacing 10, holds 330 / 110 = 3
            // columns; the small addend keeps float rounding from losing a column that just fits.
            float width = rectTransform() ? rectTransform()->rect().width : 0;
            int columns = std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                                  (cellSize.x + spacing.x))));
            minRows = CeilDiv(n, columns);
        }
        totalMin_[a] = totalPreferred_[a] = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
    }
    totalFlexible_[a] = 0;
}

void GridLayoutGroup::SetLayout(Axis axis) {
    auto children = rectChildren();
    if (axis == Axis::Horizontal) {
        // sizes first; positions of both axes are set in the vertical pass
        for (auto* c : children) {
            c->anchorMin = {0, 1};
            c->anchorMax = {0, 1};
            c->sizeDelta = cellSize;
        }
        return;
    }
    auto* self = rectTransform();
    int n = static_cast<int>(children.size());
    // Returning on an empty grid also keeps the clamps below valid, as their upper bounds must be
    // at least 1.
    if (!self || n == 0) return;
    Vector2 size = self->rect().size();
    int cellCountX = 1, cellCountY = 1;
    int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = count;
        if (n > cellCountX) cellCountY = CeilDiv(n, cellCountX);
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = count;
        if (n > cellCountY) cellCountX = CeilDiv(n, cellCountY);
    } else {
        auto fit = [](float avail, float cell, float gap) {
            if (cell + gap <= 0) return INT_MAX;
            return std::max(1, static_cast<int>(std::floor((avail + gap + 0.001f) / (cell + gap))));
        };
        cellCountX = fit(size.x - padding.horizontal(), cellSize.x, spacing.x);
        cellCountY = fit(size.y - padding.vertical(), cellSize.y, spacing.y);
    }
    int perRow = cellCountX;
    // Only occupied columns and rows count for the alignment: 2 children in a grid with room for 5
    // columns are aligned as a block 2 columns wide.
    int actualX = std::clamp(cellCountX, 1, n);
    int actualY = std::clamp(cellCountY, 1, CeilDiv(n, perRow));
    Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y};
    Vector2 start{StartOffset(Axis::Horizontal, required.x), StartOffset(Axis::Vertical, required.y)};
    for (int i = 0; i < n; ++i) {
        // Children fill the grid row by row: with 3 per row, index 7 lands in column 1 of row 2.
        int column = i % perRow, row = i / perRow;
        SetChildAlongAxis(children[i], Axis::Horizontal, start.x + (cellSize.x + spacing.x) * column, cellSize.x);
        SetChildAlongAxis(children[i], Axis::Vertical, start.y + (cellSize.y + spacing.y) * row, cellSize.y);
    }
}

// ---- rebuilding ---------------------------------------------------------------
//
// A pass first scans the trees: every active rectangle's inputs (its fields,
// its size, its layout components and children) are compared with what it
// was last laid out from, and what differs is marked. Then each marked
// rectangle is laid out from its layout root (the topmost ancestor reached
// through parents with a layout group): sizes bottom-up, then placement
// top-down, per axis, visiting only marked paths and children whose size
// changed on the way. An idle tree costs one scan.

namespace detail {
std::uint64_t& TreeChanges() {
    static std::uint64_t changes = 1;
    return changes;
}
}  // namespace detail

namespace {

using detail::LayoutNode;

using Inputs = decltype(LayoutNode::componentInputs);
constexpr std::size_t kInputs = std::tuple_size_v<Inputs>;

float F(bool b) { return b ? 1.0f : 0.0f; }
template <class E>
float FE(E e) {
    return static_cast<float>(static_cast<int>(e));
}

// The layout components' inputs, packed for comparison.
Inputs ComponentInputs(const LayoutNode& n) {
    // Each kind of component writes from its own fixed slot and unused slots stay 0, so adding or
    // removing one kind does not shift the others. A new field must fit before the next block's
    // start, or that block overwrites it.
    Inputs in{};
    std::size_t i = 0;
    auto put = [&](float v) {
        // Values past the end are dropped without notice, so a longer last block needs a larger
        // componentInputs array, or changes to the extra fields go unseen.
        if (i < kInputs) in[i++] = v;
    };
    if (auto* g = n.group) {
        put(static_cast<float>(g->padding.left));
        put(static_cast<float>(g->padding.right));
        put(static_cast<float>(g->padding.top));
        put(static_cast<float>(g->padding.bottom));
        put(FE(g->childAlignment));
        if (auto* hv = dynamic_cast<const HorizontalOrVerticalLayoutGroup*>(g)) {
            put(hv->spacing);
            put(F(hv->childControlWidth));
            put(F(hv->childControlHeight));
            put(F(hv->childForceExpandWidth));
            put(F(hv->childForceExpandHeight));
        } else if (auto* grid = dynamic_cast<const GridLayoutGroup*>(g)) {
            put(grid->cellSize.x);
            put(grid->cellSize.y);
            put(grid->spacing.x);
            put(grid->spacing.y);
            put(FE(grid->constraint));
            put(static_cast<float>(grid->constraintCount));
        }
    }
    // A group takes at most 5 shared slots and 6 of its own type, which fills 0 to 10.
    i = 11;
    if (auto* e = n.element) {
        put(F(e->ignoreLayout));
        put(e->minWidth);
        put(e->minHeight);
        put(e->preferredWidth);
        put(e->preferredHeight);
        put(e->flexibleWidth);
        put(e->flexibleHeight);
    }
    i = 18;
    if (auto* f = n.fitter) {
        put(FE(f->horizontalFit));
        put(FE(f->verticalFit));
    }
    i = 20;
    if (auto* t = n.text) {
        put(static_cast<float>(t->fontSize));
        put(FE(t->fontStyle));
        put(F(t->richText));
        put(F(t->wrap));
        put(t->lineSpacing);
        put(F(t->bestFit));
        put(static_cast<float>(t->bestFitMinSize));
        put(static_cast<float>(t->bestFitMaxSize));
        // Makes texts count as changed when the measurer is replaced, although none of their own
        // fields moved.
        put(static_cast<float>(detail::MeasurerGeneration()));
    }
    i = 30;
    // Only the sprite's size in layout units matters here; swapping in another sprite of the same
    // size causes no new layout.
    if (auto* img = n.image; img && img->hasSprite()) {
        put(1);
        Vector2 native = detail::NativeSize(*img->sprite);
        put(native.x);
        put(native.y);
    }
    return in;
}

void CollectChildren(LayoutNode& n, const GameObject& o) {
    for (auto& child : o.children()) {
        if (child->IsDestroyed() || !child->activeSelf()) continue;
        if (auto* r = RectOf(child.get())) {
            n.children.push_back(r);
        } else {
            // An object without a rectangle is looked through, and the rectangles below it count
            // as children of this node. Its version is kept so that Refresh can notice a change
            // inside it.
            n.between.emplace_back(child.get(), child->structureVersion());
            CollectChildren(n, *child);
        }
    }
}

// Refreshes the lists when the object's structure changed; true when it did.
bool Refresh(LayoutNode& n, const RectTransform& rt) {
    const GameObject& o = rt.gameObject();
    bool same = n.structure == o.structureVersion();
    // The loop stops at the first mismatch, and an object is listed before those nested in it. A
    // nested pointer is therefore followed only after the objects above it were found unchanged.
    for (std::size_t i = 0; same && i < n.between.size(); ++i)
        same = n.between[i].first->structureVersion() == n.between[i].second;
    if (same) return false;
    n.structure = o.structureVersion();
    n.group = EnabledOn<LayoutGroup>(o);
    n.element = EnabledOn<LayoutElement>(o);
    n.fitter = EnabledOn<ContentSizeFitter>(o);
    n.text = EnabledOn<Text>(o);
    n.image = EnabledOn<Image>(o);
    auto* canvas = o.GetComponent<Canvas>();
    n.rootCanvas = canvas && canvas->isRootCanvas() ? canvas : nullptr;
    n.children.clear();
    n.between.clear();
    CollectChildren(n, o);
    return true;
}

Vector2 SizeIn(const RectTransform& rt, const LayoutNode& n, Vector2 parentSize) {
    if (n.rootCanvas) return rt.rect().size();  // the screen's, in canvas units
    // The anchors span a share of the parent and sizeDelta adds to it: a parent of 400 with
    // anchors 0 and 0.5 and a sizeDelta of 20 gives 220.
    return parentSize * (rt.anchorMax - rt.anchorMin) + rt.sizeDelta;
}

bool RectChanged(const LayoutNode& n, const RectTransform& rt) {
    return n.anchorMin != rt.anchorMin || n.anchorMax != rt.anchorMax || n.pivot != rt.pivot ||
           n.anchoredPosition != rt.anchoredPosition || n.sizeDelta != rt.sizeDelta || n.localScale != rt.localScale;
}

bool InputsChanged(const LayoutNode& n, const Inputs& now) {
    if (!n.laidOut || now != n.componentInputs) return true;
    // The string has no place among the packed floats, so it is compared separately.
    return n.text && n.text->text != n.textInput;
}

// Whether a layout group or size fitter lies in the subtree: a subtree
// without one, under a parent without a group, has nothing to lay out.
bool Relevant(RectTransform& rt) {
    LayoutNode& n = detail::NodeOf(rt);
    const std::uint64_t version = rt.gameObject().subtreeVersion();
    // The answer is kept per subtree version, so an unchanged subtree costs one comparison however
    // deep it is.
    if (n.relevanceVersion == version) return n.relevant;
    // The result must go into the mark at once: Refresh has now updated the record, so the later
    // call in Scan would report no change.
    if (Refresh(n, rt)) n.dirty = true;
    bool relevant = n.group || n.fitter;
    // The recursive call stands before the ||, so every child is visited and refreshed even after
    // one has proved relevant.
    for (auto* child : n.children) relevant = Relevant(*child) || relevant;
    n.relevant = relevant;
    n.relevanceVersion = version;
    return relevant;
}

// The children a pass looks at: all of a layout group's, else those with
// something to lay out below.
bool Considered(const LayoutNode& n, RectTransform& child) { return n.group || Relevant(child); }

// Marks what changed under `rt`; true when anything under it (or itself) is
// marked. A structure-only scan passes over subtrees whose structure stayed
// as it was at their last scan.
bool Scan(RectTransform& rt, RectTransform* parent, Vector2 parentSize, bool structureOnly) {
    LayoutNode& n = detail::NodeOf(rt);
    const std::uint64_t subtree = rt.gameObject().subtreeVersion();
    // Plain field edits, such as a new text or spacing, can go unnoticed in this mode when the
    // structure is unchanged; the full scan late in the frame finds them.
    if (structureOnly && n.scannedSubtree == subtree && n.parent == parent) return false;
    n.scannedSubtree = subtree;
    n.parent = parent;
    if (Refresh(n, rt)) n.dirty = true;
    // Worked out from the size handed down by the parent, so resizing a parent also marks the
    // children that stretch with it.
    const Vector2 size = SizeIn(rt, n, parentSize);
    // The cheap comparisons come first, and the component inputs are packed only when nothing else
    // has marked the node.
    if (!n.dirty && (size != n.size || RectChanged(n, rt) || InputsChanged(n, ComponentInputs(n)))) n.dirty = true;
    bool below = false;
    for (auto* child : n.children)
        if (Considered(n, *child)) below = Scan(*child, &rt, size, structureOnly) || below;
    n.below = below;
    return n.dirty || below;
}

void RememberPlace(LayoutNode& n, const RectTransform& rt) {
    n.anchorMin = rt.anchorMin;
    n.anchorMax = rt.anchorMax;
    n.pivot = rt.pivot;
    n.anchoredPosition = rt.anchoredPosition;
    n.sizeDelta = rt.sizeDelta;
    n.localScale = rt.localScale;
}

void Remember(LayoutNode& n, const RectTransform& rt, Vector2 size) {
    // Runs after the layout has written its own results, so the next scan does not take them for
    // changes made from outside.
    RememberPlace(n, rt);
    n.size = size;
    n.componentInputs = ComponentInputs(n);
    n.laidOut = true;
    if (n.text) {
        if (n.textInput != n.text->text) n.textInput = n.text->text;
    } else {
        n.textInput.clear();
    }
    // Clearing the marks also tells LayOut that a later entry in its list has already been
    // handled.
    n.dirty = n.below = false;
}

bool Visit(const LayoutNode& n) { return n.dirty || n.below; }

void CalculateInputs(RectTransform& rt, Axis axis) {
    LayoutNode& n = detail::NodeOf(rt);
    // Children go first, because a group's totals read those its child groups stored. Unmarked
    // children are skipped, as their stored totals still hold.
    for (auto* child : n.children)
        if (Considered(n, *child) && Visit(detail::NodeOf(*child))) CalculateInputs(*child, axis);
    if (n.group) n.group->CalculateLayoutInput(axis);
}

// Places the subtree along one axis; `last` is the final pass, which
// remembers the inputs. True when anything under it got marked.
bool SetLayouts(RectTransform& rt, Axis axis, Vector2 parentSize, bool last) {
    LayoutNode& n = detail::NodeOf(rt);
    const int a = static_cast<int>(axis);
    // The fitter acts before the size is read, so the group below places its children in the
    // fitted size. A root canvas is left out because its size comes from the screen.
    if (auto* f = n.fitter; f && !n.rootCanvas) {
        auto mode = axis == Axis::Horizontal ? f->horizontalFit : f->verticalFit;
        if (mode != ContentSizeFitter::FitMode::Unconstrained) {
            float want = mode == ContentSizeFitter::FitMode::MinSize ? GetMinSize(rt, axis) : GetPreferredSize(rt, axis);
            // This is SizeIn solved for sizeDelta: a wanted 300 in a parent of 400 with anchors 0
            // and 0.5 needs 300 - 200 = 100.
            rt.sizeDelta[a] = want - parentSize[a] * (rt.anchorMax[a] - rt.anchorMin[a]);
        }
    }
    const Vector2 size = SizeIn(rt, n, parentSize);
    // The group writes its children's rectangles here, so their sizes are compared only
    // afterwards, in the loop below.
    if (n.group) n.group->SetLayout(axis);
    bool marked = false;
    for (auto* child : n.children) {
        if (!Considered(n, *child)) continue;
        LayoutNode& c = detail::NodeOf(*child);
        // c.size is the size at the child's last layout. A child that this pass has resized is
        // marked, so that its own content is laid out again too.
        if (SizeIn(*child, c, size) != c.size) c.dirty = true;
        // Storing the new place of a skipped child keeps the next scan from seeing the group's own
        // move as a change and laying it out again.
        if (!Visit(c)) {
            // placed by this group, its size as it was: nothing under it moves
            if (last && n.group) RememberPlace(c, *child);
            continue;
        }
        marked = SetLayouts(*child, axis, size, last) || marked;
    }
    // Only the vertical pass remembers. Clearing the marks after the horizontal one would make the
    // vertical pass skip the same nodes.
    if (last) {
        Remember(n, rt, size);
        return false;
    }
    // Carries marks set during the horizontal pass upwards, so that the vertical calculation and
    // placement reach those children.
    n.below = marked;
    return n.dirty || marked;
}

Vector2 ParentSize(const RectTransform& rt) {
    // A rectangle without a parent rectangle is measured against the whole screen.
    if (auto* p = rt.parentRect()) return p->rect().size();
    return {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}

void Rebuild(RectTransform& root) {
    const Vector2 parentSize = ParentSize(root);
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        CalculateInputs(root, axis);
        SetLayouts(root, axis, parentSize, axis == Axis::Vertical);
    }
}

// The topmost rectangle reached through parents with a layout group (not
// above `stop`): its layout depends on `rt`.
RectTransform* LayoutRootOf(RectTransform* rt, const RectTransform* stop) {
    for (RectTransform* r = rt;;) {
        if (r == stop) return r;
        // Uses the parent recorded by Scan, so a scan must come first. For a text in a row group
        // inside a column group on a plain panel, the climb ends at the column.
        RectTransform* p = detail::NodeOf(*r).parent;
        if (!p || !detail::NodeOf(*p).group) return r;
        r = p;
    }
}

void CollectMarked(RectTransform& rt, std::vector<RectTransform*>& out) {
    LayoutNode& n = detail::NodeOf(rt);
    if (n.dirty) {
        out.push_back(&rt);
        return;  // its layout root covers what lies under it
    }
    if (!n.below) return;
    for (auto* child : n.children)
        if (Considered(n, *child)) CollectMarked(*child, out);
}

// Lays out what changed under `top`; with `asRoot` nothing above it is laid
// out. True when anything was.
bool LayOut(RectTransform& top, bool asRoot, bool structureOnly) {
    if (top.gameObject().IsDestroyed() || !top.gameObject().activeInHierarchy()) return false;
    if (!Scan(top, top.parentRect(), ParentSize(top), structureOnly)) return false;
    std::vector<RectTransform*> marked;
    CollectMarked(top, marked);
    // One rebuild clears the marks of the nodes it visits, so each entry is tested again: two
    // changed children of one group rebuild that group once.
    for (auto* rt : marked)
        if (detail::NodeOf(*rt).dirty) Rebuild(*LayoutRootOf(rt, asRoot ? &top : nullptr));
    // Moves once per tree with changes, however many rectangles were laid out.
    ++detail::TreeChanges();
    return true;
}

void LayOutAll(bool structureOnly) {
    for (auto* canvas : Canvas::RootCanvasesInDrawOrder())
        if (auto* rt = canvas->rectTransform()) LayOut(*rt, false, structureOnly);
    // Comes after the canvases, so scroll positions are limited by the sizes just laid out.
    ScrollRect::ClampAll();
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    // The climb to the layout root stops at this rectangle, so a group above it is not laid out by
    // this call. The scan is a full one and sees field edits too. A null rectangle is ignored.
    if (rect) LayOut(*rect, true, false);
}

void LayoutRebuilder::RebuildAll() { LayOutAll(false); }

// ---- list rows ------------------------------------------------------------------

RowFill FillRows(float areaHeight, float rowHeight, float spacing, int rowsOffset) {
    RowFill fill;
    fill.spacing = spacing;
    float step = rowHeight + spacing;
    // Counts whole rows: a height of 540 with rows of 90 and spacing 10 gives trunc(5.4) = 5. A
    // step of zero or less gives none, which avoids the division.
    int count = step > 0 ? static_cast<int>(std::max(0.0f, std::trunc(areaHeight / step))) : 0;
    fill.fitCount = count;
    // The offset changes only the number of rows reported; spacing and padding are still worked
    // out from the rows that fit.
    fill.rowCount = std::max(0, count + rowsOffset);
    float used = step * count - spacing;
    if (count >= 2) {
        // Leftover height goes into the gaps in whole units until less than 1 per gap remains. In
        // the same example 490 is used and 50 is left for 4 gaps, so 12 is added to each; spacing
        // becomes 22, 538 is used, and 0.5 per gap ends the loop.
        while (true) {
            float perGap = (areaHeight - used) / (count - 1);
            if (perGap < 1) break;
            fill.spacing += std::floor(perGap);
            used = (rowHeight + fill.spacing) * count - fill.spacing;
        }
    }
    // What the gaps could not take is split between top and bottom, rounded down: the remaining 2
    // give a padding of 1 each.
    int pad = static_cast<int>(std::floor((areaHeight - used) / 2));
    fill.paddingTop = fill.paddingBottom = pad;
    return fill;
}

void ApplyRowFill(VerticalLayoutGroup& group, const RowFill& fill) {
    // Left and right padding keep their values, as the fill concerns only the vertical direction.
    group.spacing = fill.spacing;
    group.padding.top = fill.paddingTop;
    group.padding.bottom = fill.paddingBottom;
}

// ---- frame hooks ----------------------------------------------------------------

namespace detail {
namespace {
struct Hooks {
    bool on = false;
    SubscriptionId before = 0, late = 0, shutdown = 0;
};
Hooks g_hooks;
}  // namespace

void EnsureFrameHooks() {
    // Makes repeated calls harmless; without it each call would add another layout pass to the
    // frame.
    if (g_hooks.on) return;
    g_hooks.on = true;
    // before Update what was added, moved or switched on or off, so
    // controllers starting this frame read laid-out sizes; after the
    // routines everything that changed, for drawing and the next input
    g_hooks.before = Engine::beforeUpdate.Subscribe([] { LayOutAll(true); });
    g_hooks.late = Engine::lateUpdate.Subscribe([] { LayoutRebuilder::RebuildAll(); });
    g_hooks.shutdown = Engine::shutdown.Subscribe([] {
        Engine::beforeUpdate.Unsubscribe(g_hooks.before);
        Engine::lateUpdate.Unsubscribe(g_hooks.late);
        Engine::shutdown.Unsubscribe(g_hooks.shutdown);
        // The ids are cleared only after they were used to unsubscribe. With the flag off again, a
        // later call can subscribe anew.
        g_hooks = {};
        EventSystem::Reset();
    });
}

}  // namespace detail
}  // namespace engine::ui
