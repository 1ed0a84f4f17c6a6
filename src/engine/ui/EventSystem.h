#pragma once
// Pointer and keyboard input of the UI. One pointer (mouse or touch).
//
// A pointer goes to the topmost raycast target under it: root canvases in
// drawing order, and inside a canvas later siblings and deeper children on
// top. Canvas groups with blocksRaycasts off let the pointer through; any
// raycast target (a full-screen image, say) stops it. Layout runs before
// each pointer event, so positions are those about to be drawn.
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

struct ClickResult {
    bool active = false;          // the object is active in the hierarchy
    bool interactable = false;    // it takes clicks (selectables: effectively interactable)
    bool clicked = false;         // a click handler ran
    bool coveredAtCentre = false; // a tap at its centre would land on another object
    std::string coveredBy;        // that object's path
};

class EventSystem {
public:
    // Movement beyond this many pixels from the press turns it into a drag.
    static inline float dragThreshold = 10;

    // ---- pointer, screen pixels with y up
    static void PointerDown(float x, float y);
    static void PointerUp(float x, float y);
    static void PointerMove(float x, float y);
    // A mouse wheel turned over the point (notches, y > 0 away from the user).
    static void Scroll(float x, float y, Vector2 delta);
    // Down and up at one point; the object whose click handler ran, or null.
    static GameObject* Tap(float x, float y);
    // The topmost raycast target at the point, or null.
    static GameObject* RaycastAt(float x, float y);

    // Clicks a widget as a tap at its centre would, straight through its own
    // handlers (enter, down, up, click, exit). A widget something else lies
    // on at its centre is pressed by nobody, as a tap there would not press it.
    static ClickResult Click(GameObject* object);

    // ---- selection and keyboard
    static GameObject* currentSelectedGameObject();
    // Deselects the old object (an input field ends its edit), selects the new.
    static void SetSelectedGameObject(GameObject* object);
    // Committed text for the focused input field.
    static void TypeText(std::string_view utf8);
    // Text being composed by an input method: shown, not committed.
    static void SetComposition(std::string_view utf8);
    static void Backspace();
    // Submits the focused input field.
    static void Enter();
    // Raises backKey.
    static void Escape();

    // The platform back key (Escape on a desktop).
    static inline Event<> backKey;

    // Drops pointer and selection state (scene teardown, tests).
    static void Reset();
};

}  // namespace engine::ui
