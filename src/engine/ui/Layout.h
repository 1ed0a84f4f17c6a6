#pragma once
// Automatic layout: vertical, horizontal and grid groups that place their
// children, size fitters, per-element overrides, and the rebuilder that runs
// them (every frame before input and drawing, or on demand).
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

struct Padding {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// Per-element overrides of the layout sizes; -1 leaves a value to the
// element's own content.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
};

class LayoutGroup : public Component {
public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Layout input, computed by the rebuilder (children first).
    virtual void CalculateLayoutInput(Axis axis) = 0;
    // Places the children along an axis (parents first).
    virtual void SetLayout(Axis axis) = 0;
    float minSize(Axis a) const { return totalMin_[static_cast<int>(a)]; }
    float preferredSize(Axis a) const { return totalPreferred_[static_cast<int>(a)]; }
    float flexibleSize(Axis a) const { return totalFlexible_[static_cast<int>(a)]; }

    RectTransform* rectTransform() const { return RectOf(&gameObject()); }
    // The children it lays out: active, with a rectangle, not ignoring layout.
    std::vector<RectTransform*> rectChildren() const;

protected:
    float AlignmentOnAxis(Axis axis) const;
    float StartOffset(Axis axis, float requiredSpaceWithoutPadding) const;
    // Anchors the child to the top-left corner and places it along an axis.
    static void SetChildAlongAxis(RectTransform* child, Axis axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform* child, Axis axis, float pos);

    float totalMin_[2] = {0, 0};
    float totalPreferred_[2] = {0, 0};
    float totalFlexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

protected:
    void CalcAlongAxis(Axis axis, bool isVertical);
    void SetChildrenAlongAxis(Axis axis, bool isVertical);
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInput(Axis axis) override { CalcAlongAxis(axis, true); }
    void SetLayout(Axis axis) override { SetChildrenAlongAxis(axis, true); }
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInput(Axis axis) override { CalcAlongAxis(axis, false); }
    void SetLayout(Axis axis) override { SetChildrenAlongAxis(axis, false); }
};

// Cells of one size, filled left to right from the top row.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInput(Axis axis) override;
    void SetLayout(Axis axis) override;
};

// Sizes its own rectangle to the content's minimum or preferred size.
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

// Layout sizes of a rectangle: a LayoutElement's overrides first, else a
// layout group's totals, else the largest of its text and image.
float GetMinSize(const RectTransform& rect, Axis axis);
float GetPreferredSize(const RectTransform& rect, Axis axis);
float GetFlexibleSize(const RectTransform& rect, Axis axis);

class LayoutRebuilder {
public:
    // Lays out the subtree of `rect` now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // Every root canvas (the per-frame pass), scroll ranges clamped after.
    static void RebuildAll();
};

// Rows that fill a list area: count = areaHeight div (rowHeight + spacing);
// with two rows or more the spacing grows by whole units while at least one
// unit of free height per gap remains; the rest becomes equal top and
// bottom padding (rounded down). rowsOffset adjusts only the number of rows
// to make (-1 for a list that makes one fewer); spacing and padding follow
// the full count.
struct RowFill {
    int rowCount = 0;  // rows to make (count + rowsOffset, at least 0)
    int fitCount = 0;  // rows that fit
    float spacing = 0;
    int paddingTop = 0;
    int paddingBottom = 0;
};
RowFill FillRows(float areaHeight, float rowHeight, float spacing, int rowsOffset = 0);
// Writes the fill's spacing and padding into a vertical layout group.
void ApplyRowFill(VerticalLayoutGroup& group, const RowFill& fill);

}  // namespace engine::ui
