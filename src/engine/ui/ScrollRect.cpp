/*
 * Scrolls by shifting the content's anchoredPosition and reads the scroll position back from the
 * world rectangles, so there is no stored offset to keep in step. Drags, the wheel and the glide
 * go through MoveBy(), setters through SetAxis(); both clamp and then raise onValueChanged only if
 * the normalized position differs. Update() turns the distance gathered by OnDrag() into a speed
 * during a drag and spends it after release. ClampAll() clamps without raising the event.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/ui/Internal.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

ScrollRect::ScrollRect() { detail::Instances<ScrollRect>().push_back(this); }
ScrollRect::~ScrollRect() { std::erase(detail::Instances<ScrollRect>(), this); }

void ScrollRect::ClampAll() {
    for (auto* scroll : detail::Instances<ScrollRect>())
        if (detail::InPlay(*scroll)) scroll->Clamp();
}

RectTransform* ScrollRect::viewRect() const {
    if (auto* v = viewport.Get()) return v;
    return RectOf(&gameObject());
}

namespace {

// Moves the content by a distance in screen pixels along an axis.
void MoveContent(RectTransform& content, int axis, float screenDelta) {
    // anchoredPosition is in the parent's units: at a parent scale of 2, 30 pixels add 15. A scale
    // of 0 has no such conversion, so nothing moves.
    auto* parent = content.parentRect();
    float scale = parent ? parent->worldTransform().scale[axis] : 1;
    if (scale == 0) return;
    content.anchoredPosition[axis] += screenDelta / scale;
}

}  // namespace

float ScrollRect::AxisPosition(int axis) const {
    auto* c = content.Get();
    auto* v = viewRect();
    // The start of a list is its top or left end, hence 1 for vertical and 0 for horizontal.
    if (!c || !v) return axis == 1 ? 1 : 0;
    Rect cr = c->worldRect(), vr = v->worldRect();
    float hidden = cr.size()[axis] - vr.size()[axis];
    if (hidden <= 0.001f) return axis == 1 ? 1 : 0;  // everything shows: at the start
    // Content 1000 high in a view of 400 hides 600; with its lower edge 150 below the view's, the
    // position is 150 / 600 = 0.25.
    return std::clamp((vr.min()[axis] - cr.min()[axis]) / hidden, 0.0f, 1.0f);
}

Vector2 ScrollRect::normalizedPosition() const { return {AxisPosition(0), AxisPosition(1)}; }

void ScrollRect::SetAxis(int axis, float value) {
    auto* c = content.Get();
    auto* v = viewRect();
    if (!c || !v) return;
    // Must come before the measurements, which would otherwise use the old size. `before` is read
    // after it, so a shift caused by layout alone raises no event.
    LayoutRebuilder::ForceRebuildLayoutImmediate(c);
    Vector2 before = normalizedPosition();
    Rect cr = c->worldRect(), vr = v->worldRect();
    float hidden = cr.size()[axis] - vr.size()[axis];
    if (hidden > 0) {
        // The inverse of AxisPosition(): 0.25 with 600 hidden puts the content's lower edge 150
        // below the view's.
        float wantedMin = vr.min()[axis] - std::clamp(value, 0.0f, 1.0f) * hidden;
        MoveContent(*c, axis, wantedMin - cr.min()[axis]);
    }
    Clamp();
    if (normalizedPosition() != before) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    // The axes are set one after the other, so a change on both raises onValueChanged twice.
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
        // Content 100 high with pivot 1 in a view of 400 gets its lower edge at 300, flush with
        // the top.
        if (cr.size()[axis] <= vr.size()[axis]) {
            // smaller than the view: at the side of its pivot
            delta = vr.min()[axis] + (vr.size()[axis] - cr.size()[axis]) * c->pivot[axis] - cr.min()[axis];
        } else if (cr.min()[axis] > vr.min()[axis]) {
            // Larger content may not leave a gap: this closes one at the left or bottom, the next
            // branch one at the right or top.
            delta = vr.min()[axis] - cr.min()[axis];
        } else if (cr.max()[axis] < vr.max()[axis]) {
            delta = vr.max()[axis] - cr.max()[axis];
        }
        // Ignores rounding residue, so repeated passes do not keep rewriting anchoredPosition.
        if (std::abs(delta) > 0.0001f) MoveContent(*c, axis, delta);
    }
}

Vector2 ScrollRect::MoveBy(Vector2 screenDelta) {
    auto* c = content.Get();
    if (!c) return {0, 0};
    Vector2 before = normalizedPosition();
    // The distance is measured after clamping: 50 pixels asked with 20 left to the end returns 20.
    Vector2 start = c->worldRect().min();
    if (horizontal) MoveContent(*c, 0, screenDelta.x);
    if (vertical) MoveContent(*c, 1, screenDelta.y);
    Clamp();
    if (normalizedPosition() != before) onValueChanged.Invoke(normalizedPosition());
    return c->worldRect().min() - start;
}

void ScrollRect::Update() {
    float dt = static_cast<float>(Time::deltaTime);
    // Time standing still would divide by zero below; the gathered drag distance waits for the
    // next frame.
    if (dt <= 0) return;
    if (dragging_) {
        // the speed of the last frames; a finger held still a moment leaves none
        bool still = dragSinceUpdate_.x == 0 && dragSinceUpdate_.y == 0;
        heldStill_ = still ? heldStill_ + dt : 0;
        Vector2 now = dragSinceUpdate_ * (1 / dt);
        float blend = std::min(1.0f, dt * 10);
        // Smooths the speed over frames: 6 pixels in 0.02 s is 300 a second, and a blend of 0.2
        // takes the first frame from 0 to 60.
        velocity_ = heldStill_ >= 0.1f ? Vector2{0, 0} : velocity_ + (now - velocity_) * blend;
        dragSinceUpdate_ = {0, 0};
        return;
    }
    if (!inertia || (velocity_.x == 0 && velocity_.y == 0)) return;
    Vector2 wanted = velocity_ * dt;
    Vector2 moved = MoveBy(wanted);
    // The power makes the slowdown independent of frame rate: two steps of 0.5 s multiply to one
    // full decelerationRate.
    float slow = std::pow(decelerationRate, dt);
    for (int axis = 0; axis < 2; ++axis) {
        // an end of the range stops the glide on that axis
        if (std::abs(moved[axis] - wanted[axis]) > 0.5f) velocity_[axis] = 0;
        velocity_[axis] *= slow;
        // Decay alone only creeps towards zero; below one pixel a second the glide ends.
        if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
    }
}

void ScrollRect::OnDisable() {
    // Without this a scroll rect disabled in mid-drag would still take the drag branch of Update()
    // once enabled again.
    dragging_ = false;
    StopMovement();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { StopMovement(); }

void ScrollRect::OnBeginDrag(PointerEventData&) {
    dragging_ = true;
    dragSinceUpdate_ = {0, 0};
    heldStill_ = 0;
    StopMovement();
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!content.Get() || !isActiveAndEnabled()) return;
    // Adds the distance really moved, not the pointer's, so pushing against an end builds up no
    // speed.
    dragSinceUpdate_ = dragSinceUpdate_ + MoveBy(data.delta);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // With inertia the speed is left in place for Update() to spend.
    dragging_ = false;
    if (!inertia) StopMovement();
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!content.Get() || !isActiveAndEnabled()) return;
    StopMovement();
    // a wheel turned away from the user shows what lies above, or on a
    // horizontal list what lies to the left
    Vector2 delta = data.scrollDelta;
    // For a wheel step of y = 1 this gives x = -1, moving the content 60 pixels right at the
    // default sensitivity; MoveBy() drops the vertical part.
    if (!vertical && delta.x == 0) delta.x = -delta.y;
    MoveBy({-delta.x * scrollSensitivity, -delta.y * scrollSensitivity});
}

}  // namespace engine::ui
