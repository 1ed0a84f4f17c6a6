#pragma once
// Rectangles of the UI tree, the canvases they hang from, and canvas groups.
//
// A RectTransform places its object's rectangle inside the parent's: the
// anchors (fractions of the parent's rectangle) give a reference area, the
// size delta adds to its size, the anchored position moves the pivot away
// from the anchors' reference point. Sibling order is the GameObject's;
// later siblings are drawn on top. World rectangles are in screen pixels.
#include <vector>

#include "engine/Object.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

class Canvas;

// A weak handle to a component, empty for null.
template <class T>
Ref<T> RefOf(T* component) {
    return component ? component->template SelfRef<T>() : Ref<T>{};
}

// Maps local points to screen points: screen = scale * local + offset.
struct Affine {
    Vector2 scale{1, 1};
    Vector2 offset{0, 0};
    Vector2 Apply(Vector2 p) const { return p * scale + offset; }
    Vector2 Inverse(Vector2 p) const;
    Affine Then(const Affine& inner) const;  // this applied after inner
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    // -1 on x mirrors the rectangle and everything under it.
    Vector2 localScale{1, 1};

    // The rectangle in its own space, relative to the pivot.
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }
    // The pivot's position in the parent's space (relative to its pivot).
    Vector2 localPosition() const;

    // Edges relative to the anchors (lower-left and upper-right corner).
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    // Size along an axis, keeping anchors and pivot.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent, inset by the given margins.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // The nearest ancestor's RectTransform; null at the top of a tree.
    RectTransform* parentRect() const;
    // Local -> screen.
    Affine worldTransform() const;
    // The rectangle on screen (mirroring flips it but it stays min <= max).
    Rect worldRect() const;
    bool ContainsScreenPoint(Vector2 screen) const { return worldRect().Contains(screen); }
    Vector2 ScreenToLocal(Vector2 screen) const;

    // The canvas this rectangle belongs to (its own or the nearest above).
    Canvas* canvas() const;
};

// The RectTransform of an object, added when it has none.
RectTransform* EnsureRect(GameObject* object);
RectTransform* RectOf(const GameObject* object);

// Root of a UI tree. A root canvas covers the screen: its size in layout
// units is the screen size divided by the scale factor.
class Canvas : public Component {
public:
    // Root canvases draw in ascending order (higher on top).
    int sortingOrder = 0;
    // Scale with the screen: the reference resolution is the design size;
    // matchWidthOrHeight 0 matches the width, 1 the height, between blends.
    bool scaleWithScreenSize = true;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    // Used when not scaling with the screen.
    float constantScaleFactor = 1;

    float scaleFactor() const;
    bool isRootCanvas() const;
    RectTransform* rectTransform() const { return RectOf(&gameObject()); }

    void Awake() override;

    // Every root canvas on an active object, in drawing order (last on top).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
};

// Alpha, interaction and pointer blocking for a subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Groups above this one are not consulted.
    bool ignoreParentGroups = false;
};

// The combined effect of the enabled canvas groups on an object and above.
bool GroupsAllowInteraction(const GameObject& object);
bool GroupsBlockRaycasts(const GameObject& object);
float GroupAlpha(const GameObject& object);

}  // namespace engine::ui
