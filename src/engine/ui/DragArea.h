#pragma once
// A surface that reports the pointer while it is pressed on it: the press,
// every drag step and the release, each at the pointer's position in the
// surface's local space (relative to its pivot, layout units), plus the
// pointer entering and leaving it. Needs a raycast graphic on the object.
#include "engine/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class DragArea : public Component,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler,
                 public PointerEnterHandler,
                 public PointerExitHandler {
public:
    Event<Vector2> onPress;
    Event<Vector2> onDrag;
    Event<Vector2> onRelease;
    Event<> onEnter;
    Event<> onExit;

    bool pressed() const { return pressed_; }
    // A screen point in this surface's local space.
    Vector2 ToLocal(Vector2 screen) const;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace engine::ui
