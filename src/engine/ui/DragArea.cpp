#include "engine/ui/DragArea.h"

namespace engine::ui {

Vector2 DragArea::ToLocal(Vector2 screen) const {
    if (auto* rect = RectOf(&gameObject())) return rect->ScreenToLocal(screen);
    return screen;
}

void DragArea::OnPointerDown(PointerEventData& data) {
    pressed_ = true;
    onPress.Invoke(ToLocal(data.position));
}

void DragArea::OnPointerUp(PointerEventData& data) {
    if (!pressed_) return;
    pressed_ = false;
    onRelease.Invoke(ToLocal(data.position));
}

// The drag begins only past the event system's threshold; the step from
// the press to here is delivered as the first drag.
void DragArea::OnBeginDrag(PointerEventData&) {}

void DragArea::OnDrag(PointerEventData& data) {
    if (pressed_) onDrag.Invoke(ToLocal(data.position));
}

// The release already came through OnPointerUp.
void DragArea::OnEndDrag(PointerEventData&) {}

void DragArea::OnPointerEnter(PointerEventData&) { onEnter.Invoke(); }

void DragArea::OnPointerExit(PointerEventData&) { onExit.Invoke(); }

}  // namespace engine::ui
