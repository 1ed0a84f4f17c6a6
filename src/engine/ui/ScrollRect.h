#pragma once
// A viewport that shows part of a larger content rectangle. Normalized
// positions: 0 is the left/bottom end, 1 the right/top end of the scroll
// range. The content is kept inside the range after each layout pass; a
// content smaller than the view sits at its pivot's side (a top pivot at the
// top, a bottom pivot at the bottom).
//
// A released drag glides on (inertia) and slows down by `decelerationRate`
// a second; a new press stops it. The mouse wheel moves the content by
// `scrollSensitivity` screen pixels a notch.
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    ScrollRect();
    ~ScrollRect() override;
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: the scroll rect's own rectangle
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    // Share of the speed left after one second of gliding.
    float decelerationRate = 0.135f;
    float scrollSensitivity = 60;
    UiEvent<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    // Lays the content out first, so a row added this frame counts.
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);

    RectTransform* rectTransform() const { return RectOf(&gameObject()); }
    // Pulls the content back inside the scroll range.
    void Clamp();
    // Clamps every active scroll rect (after each layout pass).
    static void ClampAll();
    RectTransform* viewRect() const;
    // Gliding speed in screen pixels a second.
    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {0, 0}; }

    void Update() override;
    void OnDisable() override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

private:
    void SetAxis(int axis, float value);
    float AxisPosition(int axis) const;
    // Moves the content by screen pixels on the enabled axes, clamped; the
    // distance it really moved.
    Vector2 MoveBy(Vector2 screenDelta);
    bool dragging_ = false;
    Vector2 dragSinceUpdate_{0, 0};
    Vector2 velocity_{0, 0};
    float heldStill_ = 0;
};

}  // namespace engine::ui
