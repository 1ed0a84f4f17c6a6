#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Layout.h"

namespace engine::ui {

RectTransform* ScrollRect::viewRect() const {
    if (auto* v = viewport.Get()) return v;
    return RectOf(&gameObject());
}

namespace {

// Moves the content by a distance in screen pixels along an axis.
void MoveContent(RectTransform& content, int axis, float screenDelta) {
    auto* parent = content.parentRect();
    float scale = parent ? parent->worldTransform().scale[axis] : 1;
    if (scale == 0) return;
    content.anchoredPosition[axis] += screenDelta / scale;
}

}  // namespace

float ScrollRect::AxisPosition(int axis) const {
    auto* c = content.Get();
    auto* v = viewRect();
    if (!c || !v) return axis == 1 ? 1 : 0;
    Rect cr = c->worldRect(), vr = v->worldRect();
    float hidden = cr.size()[axis] - vr.size()[axis];
    if (hidden <= 0.001f) return axis == 1 ? 1 : 0;  // everything shows: at the start
    return std::clamp((vr.min()[axis] - cr.min()[axis]) / hidden, 0.0f, 1.0f);
}

Vector2 ScrollRect::normalizedPosition() const { return {AxisPosition(0), AxisPosition(1)}; }

void ScrollRect::SetAxis(int axis, float value) {
    auto* c = content.Get();
    auto* v = viewRect();
    if (!c || !v) return;
    LayoutRebuilder::ForceRebuildLayoutImmediate(c);
    Vector2 before = normalizedPosition();
    Rect cr = c->worldRect(), vr = v->worldRect();
    float hidden = cr.size()[axis] - vr.size()[axis];
    if (hidden > 0) {
        float wantedMin = vr.min()[axis] - std::clamp(value, 0.0f, 1.0f) * hidden;
        MoveContent(*c, axis, wantedMin - cr.min()[axis]);
    }
    Clamp();
    if (normalizedPosition() != before) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetAxis(0, value.x);
    SetAxis(1, value.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetAxis(0, value); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetAxis(1, value); }

void ScrollRect::Clamp() {
    auto* c = content.Get();
    auto* v = viewRect();
    if (!c || !v) return;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        Rect cr = c->worldRect(), vr = v->worldRect();
        float delta = 0;
        if (cr.size()[axis] <= vr.size()[axis]) {
            // smaller than the view: keep it at the top (or left)
            delta = axis == 1 ? vr.max()[axis] - cr.max()[axis] : vr.min()[axis] - cr.min()[axis];
        } else if (cr.min()[axis] > vr.min()[axis]) {
            delta = vr.min()[axis] - cr.min()[axis];
        } else if (cr.max()[axis] < vr.max()[axis]) {
            delta = vr.max()[axis] - cr.max()[axis];
        }
        if (std::abs(delta) > 0.0001f) MoveContent(*c, axis, delta);
    }
}

void ScrollRect::OnBeginDrag(PointerEventData&) { dragging_ = true; }

void ScrollRect::OnDrag(PointerEventData& data) {
    auto* c = content.Get();
    if (!c || !isActiveAndEnabled()) return;
    Vector2 before = normalizedPosition();
    if (horizontal) MoveContent(*c, 0, data.delta.x);
    if (vertical) MoveContent(*c, 1, data.delta.y);
    Clamp();
    if (normalizedPosition() != before) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

}  // namespace engine::ui
