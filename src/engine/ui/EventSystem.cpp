/*
 * Turns raw pointer and key calls into handler calls on scene objects, with one shared State
 * carrying a gesture from call to call. A pointer call raycasts for the topmost object, updates
 * the hover, then sends events to the object that handles them. PointerDown picks the press and
 * drag objects, PointerMove may turn the press into a drag, and PointerUp delivers the click and
 * clears the gesture. Click runs a similar sequence on a given object without touching the stored
 * press. Text and editing keys go to the selected input field, if it is focused.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {
namespace {

struct State {
    Ref<GameObject> selected;
    Ref<GameObject> hovered;
    Ref<GameObject> press;     // took the down (or would take the click)
    Ref<GameObject> rawPress;  // under the pointer at the down
    Ref<GameObject> drag;
    bool down = false;
    bool dragging = false;
    // Set by a down and cleared when a drag on another object takes over, so the release then
    // sends no click.
    bool eligibleForClick = false;
    // True while SetSelectedGameObject is calling handlers; blocks nested selection changes.
    bool selecting = false;
    Vector2 pressPosition;
    Vector2 lastPosition;
    // Written by each release that ends a press, null when it clicked nothing; Tap reads it.
    Ref<GameObject> lastClicked;
};

State& S() {
    static State state;
    return state;
}

Ref<GameObject> RefTo(GameObject* o) { return o ? o->SelfRef() : Ref<GameObject>{}; }

// Every enabled handler of interface H on the object.
template <class H>
std::vector<H*> HandlersOn(GameObject& o) {
    std::vector<H*> out;
    // A destroyed or inactive object yields no handlers, so Send does nothing on it and returns
    // false.
    if (o.IsDestroyed() || !o.activeInHierarchy()) return out;
    for (auto& c : o.components())
        if (auto* h = dynamic_cast<H*>(c.get()); h && !c->IsDestroyed() && c->enabled()) out.push_back(h);
    return out;
}

// Collects the handlers before calling the first, so a handler that changes the component list
// does not disturb the loop. Returns whether there was a handler to call.
template <class H, class F>
bool Send(GameObject* o, F&& f) {
    if (!o) return false;
    auto handlers = HandlersOn<H>(*o);
    for (auto* h : handlers) f(*h);
    return !handlers.empty();
}

// Walks in drawing order and lets each later hit overwrite `top`, so the last one drawn wins. An
// inactive object hides its whole subtree from the pointer.
void Visit(GameObject& o, Vector2 p, GameObject*& top) {
    if (o.IsDestroyed() || !o.activeSelf()) return;
    for (auto* g : o.GetComponents<Graphic>())
        if (g->Raycast(p)) {
            top = &o;
            break;
        }
    for (auto& child : o.children()) Visit(*child, p, top);
}

// The object and its ancestors, innermost first; empty for null.
std::vector<GameObject*> Chain(GameObject* o) {
    std::vector<GameObject*> out;
    for (; o; o = o->parent()) out.push_back(o);
    return out;
}

// Tells only the objects whose hover state changes. Moving from A/B/C to A/B/D sends an exit to C
// and an enter to D, while A and B hear nothing because they are in both chains.
void UpdateHover(GameObject* target, PointerEventData& data) {
    auto& s = S();
    GameObject* old = s.hovered.Get();
    if (old == target) return;
    auto oldChain = Chain(old), newChain = Chain(target);
    auto contains = [](const std::vector<GameObject*>& v, GameObject* o) {
        return std::find(v.begin(), v.end(), o) != v.end();
    };
    // Stored before the events go out, so a handler that leads back here compares against the new
    // target.
    s.hovered = RefTo(target);
    for (auto* o : oldChain)
        if (!contains(newChain, o)) Send<PointerExitHandler>(o, [&](auto& h) { h.OnPointerExit(data); });
    for (auto* o : newChain)
        if (!contains(oldChain, o)) Send<PointerEnterHandler>(o, [&](auto& h) { h.OnPointerEnter(data); });
}

// A down on `hit`: a press elsewhere ends the selection; returns the object
// that takes the press.
GameObject* PressOn(GameObject* hit, PointerEventData& data) {
    auto& s = S();
    GameObject* selectTarget = HandlerObjectFrom<SelectHandler>(hit);
    if (selectTarget != s.selected.Get()) EventSystem::SetSelectedGameObject(nullptr);
    GameObject* downTarget = HandlerObjectFrom<PointerDownHandler>(hit);
    data.pointerPress = downTarget;
    Send<PointerDownHandler>(downTarget, [&](auto& h) { h.OnPointerDown(data); });
    // An object that handles clicks but not downs is still remembered as the press, otherwise
    // PointerUp could not match it and would send no click.
    return downTarget ? downTarget : HandlerObjectFrom<PointerClickHandler>(hit);
}

InputField* FocusedField() {
    auto* o = S().selected.Get();
    if (!o) return nullptr;
    auto* f = o->GetComponent<InputField>();
    return f && f->isFocused() ? f : nullptr;
}

// The delta is measured from the last stored position, so callers must build the data before they
// overwrite lastPosition.
PointerEventData DataAt(Vector2 p, GameObject* hit) {
    PointerEventData d;
    d.position = p;
    d.pressPosition = S().down ? S().pressPosition : p;
    d.delta = p - S().lastPosition;
    d.pointerCurrentRaycast = hit;
    d.pointerPress = S().press.Get();
    d.dragging = S().dragging;
    return d;
}

}  // namespace

GameObject* EventSystem::RaycastAt(float x, float y) {
    LayoutRebuilder::RebuildAll();
    GameObject* top = nullptr;
    for (auto* canvas : Canvas::RootCanvasesInDrawOrder()) Visit(canvas->gameObject(), {x, y}, top);
    return top;
}

void EventSystem::PointerDown(float x, float y) {
    auto& s = S();
    // Finishes the old press where the pointer was last seen, so its handlers get their up before
    // a new press replaces the state.
    if (s.down) PointerUp(s.lastPosition.x, s.lastPosition.y);  // a lost release
    GameObject* hit = RaycastAt(x, y);
    auto data = DataAt({x, y}, hit);
    UpdateHover(hit, data);
    s.down = true;
    s.dragging = false;
    s.eligibleForClick = true;
    s.pressPosition = s.lastPosition = {x, y};
    data.pressPosition = {x, y};
    data.delta = {0, 0};
    s.rawPress = RefTo(hit);
    s.press = RefTo(PressOn(hit, data));
    s.drag = RefTo(HandlerObjectFrom<DragHandler>(hit));
    // Sent at the down, before it is known whether the pointer will move far enough to drag.
    Send<InitializePotentialDragHandler>(s.drag.Get(), [&](auto& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::Scroll(float x, float y, Vector2 delta) {
    GameObject* hit = RaycastAt(x, y);
    auto data = DataAt({x, y}, hit);
    data.scrollDelta = delta;
    UpdateHover(hit, data);
    Send<ScrollHandler>(HandlerObjectFrom<ScrollHandler>(hit), [&](auto& h) { h.OnScroll(data); });
}

void EventSystem::PointerMove(float x, float y) {
    auto& s = S();
    GameObject* hit = RaycastAt(x, y);
    auto data = DataAt({x, y}, hit);
    UpdateHover(hit, data);
    s.lastPosition = {x, y};
    if (!s.down) return;
    GameObject* drag = s.drag.Get();
    if (!drag) return;
    if (!s.dragging) {
        Vector2 moved = Vector2{x, y} - s.pressPosition;
        // The distance is taken from the press, not from the last move. With a threshold of 10, an
        // offset of (6, 7) is about 9.2 and waits, while (6, 8) is exactly 10 and starts the drag.
        if (std::hypot(moved.x, moved.y) < dragThreshold) return;
        s.dragging = true;
        data.dragging = true;
        Send<BeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(data); });
        // When one object takes both press and drag, it keeps the press and can still be clicked
        // on release.
        if (s.press.Get() != drag) {
            // a drag on something else cancels the press
            Send<PointerUpHandler>(s.press.Get(), [&](auto& h) { h.OnPointerUp(data); });
            s.eligibleForClick = false;
            s.press = {};
        }
    }
    // The move that starts the drag falls through to here, so OnDrag follows OnBeginDrag in the
    // same call.
    Send<DragHandler>(drag, [&](auto& h) { h.OnDrag(data); });
}

void EventSystem::PointerUp(float x, float y) {
    auto& s = S();
    GameObject* hit = RaycastAt(x, y);
    auto data = DataAt({x, y}, hit);
    s.lastPosition = {x, y};
    if (!s.down) {
        UpdateHover(hit, data);
        return;
    }
    GameObject* press = s.press.Get();
    Send<PointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(data); });
    GameObject* clickTarget = HandlerObjectFrom<PointerClickHandler>(hit);
    GameObject* clicked = nullptr;
    // A click needs the release to resolve to the same handler object as the press; sliding off a
    // button before letting go sends only the up.
    if (press && press == clickTarget && s.eligibleForClick) {
        data.clickCount = 1;
        Send<PointerClickHandler>(press, [&](auto& h) { h.OnPointerClick(data); });
        clicked = press;
    }
    if (s.dragging) Send<EndDragHandler>(s.drag.Get(), [&](auto& h) { h.OnEndDrag(data); });
    // Cleared only after up, click and end of drag, so those handlers run with the gesture's state
    // still in place.
    s.down = s.dragging = s.eligibleForClick = false;
    s.press = s.rawPress = s.drag = {};
    UpdateHover(hit, data);
    s.lastClicked = RefTo(clicked);
}

GameObject* EventSystem::Tap(float x, float y) {
    PointerDown(x, y);
    PointerUp(x, y);
    return S().lastClicked.Get();
}

ClickResult EventSystem::Click(GameObject* object) {
    ClickResult r;
    if (!object || object->IsDestroyed() || !object->activeInHierarchy()) return r;
    r.active = true;
    LayoutRebuilder::RebuildAll();
    GameObject* clickTarget = HandlerObjectFrom<PointerClickHandler>(object);
    GameObject* owner = clickTarget ? clickTarget : object;
    auto* selectable = owner->GetComponent<Selectable>();
    // A control must be interactable and enabled; anything else counts as interactable when a
    // click handler is found for it.
    r.interactable = selectable ? selectable->IsInteractable() && selectable->isActiveAndEnabled() : clickTarget != nullptr;
    // a toggle is tapped on its box: its row may be wider than what it draws, over whatever lies behind
    GameObject* aim = object;
    if (auto* toggle = object->GetComponent<Toggle>())
        if (auto* box = toggle->targetGraphic.Get(); box && box->isActiveAndEnabled()) aim = &box->gameObject();
    Vector2 centre{};
    if (auto* rect = RectOf(aim)) centre = rect->worldRect().center();
    GameObject* top = RaycastAt(centre.x, centre.y);
    // a centre where no target lies (a toggle's gap between box and label) covers nothing
    if (!top) {
        r.coveredAtCentre = false;
    } else if (clickTarget) {
        // Compares handler objects rather than the hit itself: an icon inside a button resolves to
        // that button and does not cover it.
        r.coveredAtCentre = HandlerObjectFrom<PointerClickHandler>(top) != clickTarget;
    } else {
        // With no click handler to compare, the object counts as uncovered if it is the hit or one
        // of its ancestors.
        auto chain = Chain(top);
        r.coveredAtCentre = std::find(chain.begin(), chain.end(), object) == chain.end();
    }
    if (r.coveredAtCentre) {
        r.coveredBy = top->Path();
        return r;
    }
    auto& s = S();
    PointerEventData data;
    data.position = data.pressPosition = centre;
    data.pointerCurrentRaycast = object;
    // Remembered because UpdateHover overwrites it; the real pointer's hover is put back at the
    // end, which also sends the exit.
    Ref<GameObject> hoveredBefore = s.hovered;
    UpdateHover(object, data);
    GameObject* press = PressOn(object, data);
    data.pointerPress = press;
    Send<PointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(data); });
    if (clickTarget) {
        data.clickCount = 1;
        // Handlers are looked up afresh here, so a target that the down or up switched off leaves
        // `clicked` false.
        r.clicked = Send<PointerClickHandler>(clickTarget, [&](auto& h) { h.OnPointerClick(data); });
    }
    UpdateHover(hoveredBefore.Get(), data);
    return r;
}

GameObject* EventSystem::currentSelectedGameObject() { return S().selected.Get(); }

void EventSystem::SetSelectedGameObject(GameObject* object) {
    auto& s = S();
    // Calls made from inside OnDeselect or OnSelect are dropped, which keeps two changes from
    // interleaving.
    if (s.selecting || s.selected.Get() == object) return;
    s.selecting = true;
    GameObject* old = s.selected.Get();
    Send<DeselectHandler>(old, [](auto& h) { h.OnDeselect(); });
    // Switched between the two events: OnDeselect still sees the old object as selected, OnSelect
    // already sees the new one.
    s.selected = RefTo(object);
    Send<SelectHandler>(object, [](auto& h) { h.OnSelect(); });
    s.selecting = false;
}

void EventSystem::TypeText(std::string_view utf8) {
    if (auto* f = FocusedField()) f->AppendFromUser(utf8);
}

void EventSystem::SetComposition(std::string_view utf8) {
    if (auto* f = FocusedField()) f->SetComposition(utf8);
}

void EventSystem::Backspace() {
    if (auto* f = FocusedField()) f->BackspaceFromUser();
}

void EventSystem::Enter() {
    if (auto* f = FocusedField()) f->Submit();
}

void EventSystem::Escape() { backKey.Invoke(); }

void EventSystem::Reset() {
    // Assigns in place, so references to the state stay valid. No exit, up or deselect events are
    // sent, and backKey keeps its listeners.
    S() = State{};
}

}  // namespace engine::ui
