#pragma once
// Pointer and selection handlers. A component implements the interfaces of
// the events it takes; the event system sends each event to the nearest
// object, from the one under the pointer up to the root, that has an
// enabled component with the matching interface.
#include "engine/Object.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

struct PointerEventData {
    Vector2 position;       // screen pixels, y up
    Vector2 pressPosition;  // where the pointer went down
    Vector2 delta;          // since the last move
    GameObject* pointerCurrentRaycast = nullptr;  // the object under the pointer
    GameObject* pointerPress = nullptr;           // the object that took the down
    bool dragging = false;
    int clickCount = 0;
    Vector2 scrollDelta;  // wheel notches: y > 0 away from the user, x > 0 to the right
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
// Told at a press, before any drag starts (a scroll rect stops gliding).
class InitializePotentialDragHandler {
public:
    virtual ~InitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect() = 0;
};
class DeselectHandler {
public:
    virtual ~DeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

// The component of `object` with interface H that takes events (enabled, on
// an active object), or null.
template <class H>
H* HandlerOn(const GameObject& object) {
    if (object.IsDestroyed() || !object.activeInHierarchy()) return nullptr;
    for (auto& c : object.components())
        if (auto* h = dynamic_cast<H*>(c.get()); h && !c->IsDestroyed() && c->enabled()) return h;
    return nullptr;
}

// The nearest object from `object` upwards with a handler of interface H.
template <class H>
GameObject* HandlerObjectFrom(GameObject* object) {
    for (auto* o = object; o; o = o->parent())
        if (HandlerOn<H>(*o)) return o;
    return nullptr;
}

}  // namespace engine::ui
