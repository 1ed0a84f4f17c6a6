#include "engine/ui/Layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Internal.h"
#include "engine/ui/ScrollRect.h"

namespace engine::ui {

// ---- layout sizes -------------------------------------------------------------

namespace {

enum class Prop { Min, Preferred, Flexible };

template <class T>
T* EnabledOn(const GameObject& o) {
    for (auto* c : o.GetComponents<T>())
        if (c->enabled()) return c;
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

float ContentValue(const GameObject& o, Axis axis, Prop p) {
    float best = -1;
    if (auto* g = EnabledOn<LayoutGroup>(o)) {
        best = std::max(best, p == Prop::Min         ? g->minSize(axis)
                              : p == Prop::Preferred ? g->preferredSize(axis)
                                                     : g->flexibleSize(axis));
    }
    if (p == Prop::Preferred) {
        if (auto* t = EnabledOn<Text>(o))
            best = std::max(best, axis == Axis::Horizontal ? t->preferredWidth() : t->preferredHeight());
        if (auto* i = EnabledOn<Image>(o); i && i->hasSprite())
            best = std::max(best, detail::NativeSize(*i->sprite)[static_cast<int>(axis)]);
    }
    return best;
}

float Property(const RectTransform& rect, Axis axis, Prop p) {
    const GameObject& o = rect.gameObject();
    if (auto* e = EnabledOn<LayoutElement>(o)) {
        float v = ElementValue(*e, axis, p);
        if (v >= 0) return v;
    }
    return std::max(0.0f, ContentValue(o, axis, p));
}

}  // namespace

float GetMinSize(const RectTransform& rect, Axis axis) { return Property(rect, axis, Prop::Min); }
float GetPreferredSize(const RectTransform& rect, Axis axis) {
    return std::max(GetMinSize(rect, axis), Property(rect, axis, Prop::Preferred));
}
float GetFlexibleSize(const RectTransform& rect, Axis axis) { return Property(rect, axis, Prop::Flexible); }

// ---- LayoutGroup --------------------------------------------------------------

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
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
    int a = static_cast<int>(childAlignment);
    return axis == Axis::Horizontal ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(Axis axis, float requiredSpaceWithoutPadding) const {
    int a = static_cast<int>(axis);
    float required = requiredSpaceWithoutPadding + (axis == Axis::Horizontal ? padding.horizontal() : padding.vertical());
    float available = rectTransform() ? rectTransform()->rect().size()[a] : 0;
    float surplus = available - required;
    return (axis == Axis::Horizontal ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, Axis axis, float pos, float size) {
    if (!child) return;
    int a = static_cast<int>(axis);
    child->anchorMin = {0, 1};
    child->anchorMax = {0, 1};
    child->sizeDelta[a] = size;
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
    if (!controlSize) {
        s.min = s.preferred = child->sizeDelta[static_cast<int>(axis)];
        s.flexible = 0;
    } else {
        s.min = GetMinSize(*child, axis);
        s.preferred = GetPreferredSize(*child, axis);
        s.flexible = GetFlexibleSize(*child, axis);
    }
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
    bool alongOtherAxis = isVertical != (axis == Axis::Vertical);
    auto children = rectChildren();
    for (auto* child : children) {
        auto s = SizesOf(child, axis, controlSize, forceExpand);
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
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    totalMin_[a] = totalMin;
    totalPreferred_[a] = totalPreferred;
    totalFlexible_[a] = totalFlexible;
}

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
            float required = std::clamp(innerSize, s.min, s.flexible > 0 ? std::max(s.min, size) : s.preferred);
            float start = StartOffset(axis, required);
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
        if (totalFlexible_[a] == 0)
            pos = StartOffset(axis, totalPreferred_[a] - axisPadding);
        else
            itemFlexibleMultiplier = surplus / totalFlexible_[a];
    }
    float minMaxLerp = 0;
    if (totalMin_[a] != totalPreferred_[a])
        minMaxLerp = std::clamp((size - totalMin_[a]) / (totalPreferred_[a] - totalMin_[a]), 0.0f, 1.0f);
    for (auto* child : children) {
        auto s = SizesOf(child, axis, controlSize, forceExpand);
        float childSize = s.min + (s.preferred - s.min) * minMaxLerp + s.flexible * itemFlexibleMultiplier;
        if (controlSize)
            SetChildAlongAxis(child, axis, pos, childSize);
        else
            SetChildAlongAxis(child, axis, pos + (childSize - child->sizeDelta[a]) * alignment);
        pos += childSize + spacing;
    }
}

// ---- grid ---------------------------------------------------------------------

namespace {
int CeilDiv(int n, int d) { return d <= 0 ? 0 : (n + d - 1) / d; }
}  // namespace

void GridLayoutGroup::CalculateLayoutInput(Axis axis) {
    int n = static_cast<int>(rectChildren().size());
    int a = static_cast<int>(axis);
    int count = std::max(1, constraintCount);
    if (axis == Axis::Horizontal) {
        int minColumns = 1, preferredColumns = 1;
        if (constraint == Constraint::FixedColumnCount) {
            minColumns = preferredColumns = count;
        } else if (constraint == Constraint::FixedRowCount) {
            minColumns = preferredColumns = CeilDiv(n, count);
        } else {
            minColumns = 1;
            preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        }
        totalMin_[a] = padding.horizontal() + (cellSize.x + spacing.x) * minColumns - spacing.x;
        totalPreferred_[a] = padding.horizontal() + (cellSize.x + spacing.x) * preferredColumns - spacing.x;
    } else {
        int minRows = 1;
        if (constraint == Constraint::FixedColumnCount) {
            minRows = CeilDiv(n, count);
        } else if (constraint == Constraint::FixedRowCount) {
            minRows = count;
        } else {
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
    int actualX = std::clamp(cellCountX, 1, n);
    int actualY = std::clamp(cellCountY, 1, CeilDiv(n, perRow));
    Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y};
    Vector2 start{StartOffset(Axis::Horizontal, required.x), StartOffset(Axis::Vertical, required.y)};
    for (int i = 0; i < n; ++i) {
        int column = i % perRow, row = i / perRow;
        SetChildAlongAxis(children[i], Axis::Horizontal, start.x + (cellSize.x + spacing.x) * column, cellSize.x);
        SetChildAlongAxis(children[i], Axis::Vertical, start.y + (cellSize.y + spacing.y) * row, cellSize.y);
    }
}

// ---- rebuilding ---------------------------------------------------------------

namespace {

bool Live(const GameObject& o) { return !o.IsDestroyed() && o.activeSelf(); }

void CalculateInputs(GameObject& o, Axis axis) {
    for (auto& child : o.children())
        if (Live(*child)) CalculateInputs(*child, axis);
    if (auto* g = EnabledOn<LayoutGroup>(o)) g->CalculateLayoutInput(axis);
}

void SetLayouts(GameObject& o, Axis axis) {
    if (auto* f = EnabledOn<ContentSizeFitter>(o)) {
        auto mode = axis == Axis::Horizontal ? f->horizontalFit : f->verticalFit;
        if (auto* r = RectOf(&o); r && mode != ContentSizeFitter::FitMode::Unconstrained)
            r->SetSizeWithCurrentAnchors(
                axis, mode == ContentSizeFitter::FitMode::MinSize ? GetMinSize(*r, axis) : GetPreferredSize(*r, axis));
    }
    if (auto* g = EnabledOn<LayoutGroup>(o)) g->SetLayout(axis);
    for (auto& child : o.children())
        if (Live(*child)) SetLayouts(*child, axis);
}

void Rebuild(GameObject& root) {
    if (root.IsDestroyed() || !root.activeInHierarchy()) return;
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        CalculateInputs(root, axis);
        SetLayouts(root, axis);
    }
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (rect) Rebuild(rect->gameObject());
}

void LayoutRebuilder::RebuildAll() {
    for (auto* canvas : Canvas::RootCanvasesInDrawOrder()) Rebuild(canvas->gameObject());
    for (auto* scroll : FindObjectsOfType<ScrollRect>())
        if (!scroll->gameObject().IsDestroyed()) scroll->Clamp();
}

// ---- list rows ------------------------------------------------------------------

RowFill FillRows(float areaHeight, float rowHeight, float spacing, int rowsOffset) {
    RowFill fill;
    fill.spacing = spacing;
    float step = rowHeight + spacing;
    int count = step > 0 ? static_cast<int>(std::max(0.0f, std::trunc(areaHeight / step))) : 0;
    fill.fitCount = count;
    fill.rowCount = std::max(0, count + rowsOffset);
    float used = step * count - spacing;
    if (count >= 2) {
        while (true) {
            float perGap = (areaHeight - used) / (count - 1);
            if (perGap < 1) break;
            fill.spacing += std::floor(perGap);
            used = (rowHeight + fill.spacing) * count - fill.spacing;
        }
    }
    int pad = static_cast<int>(std::floor((areaHeight - used) / 2));
    fill.paddingTop = fill.paddingBottom = pad;
    return fill;
}

void ApplyRowFill(VerticalLayoutGroup& group, const RowFill& fill) {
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
    if (g_hooks.on) return;
    g_hooks.on = true;
    // before Update, so controllers starting this frame read laid-out sizes;
    // after the routines again, for drawing and the next input
    g_hooks.before = Engine::beforeUpdate.Subscribe([] { LayoutRebuilder::RebuildAll(); });
    g_hooks.late = Engine::lateUpdate.Subscribe([] { LayoutRebuilder::RebuildAll(); });
    g_hooks.shutdown = Engine::shutdown.Subscribe([] {
        Engine::beforeUpdate.Unsubscribe(g_hooks.before);
        Engine::lateUpdate.Unsubscribe(g_hooks.late);
        Engine::shutdown.Unsubscribe(g_hooks.shutdown);
        g_hooks = {};
        EventSystem::Reset();
    });
}

}  // namespace detail
}  // namespace engine::ui
