#pragma once
// Rectangles of the UI tree, the canvases they hang from, and canvas groups.
//
// A RectTransform places its object's rectangle inside the parent's: the
// anchors (fractions of the parent's rectangle) give a reference area, the
// size delta adds to its size, the anchored position moves the pivot away
// from the anchors' reference point. Sibling order is the GameObject's;
// later siblings are drawn on top. World rectangles are in screen pixels.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

class Canvas;
class RectTransform;
class LayoutGroup;
class LayoutElement;
class ContentSizeFitter;
class Text;
class Image;

namespace detail {

// What a rectangle was last laid out from (the layout's own bookkeeping).
// The frame's layout pass compares it with the rectangle, its layout
// components and its children as they are now, and lays out again only what
// differs and what that affects.
struct LayoutNode {
    // the object's structure version the lists below were made for
    std::uint64_t structure = 0;
    // its layout components (the first enabled one of each)
    LayoutGroup* group = nullptr;
    LayoutElement* element = nullptr;
    ContentSizeFitter* fitter = nullptr;
    Text* text = nullptr;
    Image* image = nullptr;
    Canvas* rootCanvas = nullptr;  // the object is a root canvas
    // the nearest active rectangles below (through objects without one), and
    // those objects, whose structure is watched too
    std::vector<RectTransform*> children;
    std::vector<std::pair<GameObject*, std::uint64_t>> between;
    RectTransform* parent = nullptr;  // as last scanned
    // a layout group or size fitter lies in the subtree (for its subtree version)
    std::uint64_t relevanceVersion = 0;
    bool relevant = false;

    // the inputs as last laid out
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, localScale;
    Vector2 size{-1, -1};
    std::array<float, 40> componentInputs{};
    bool laidOut = false;
    std::uint64_t scannedSubtree = 0;  // the subtree version at the last scan
    std::string textInput;

    bool dirty = true;   // lays out again
    bool below = false;  // something under it does
};

LayoutNode& NodeOf(RectTransform& rect);

}  // namespace detail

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
    RectTransform();
    ~RectTransform() override;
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

private:
    friend detail::LayoutNode& detail::NodeOf(RectTransform& rect);
    // The parent rectangle and the own canvas, found again when the structure
    // of this object or its parent changes.
    void Lookup() const;
    const Canvas* RootCanvas() const;
    mutable std::uint64_t lookupVersion_ = 0;
    mutable std::uint64_t lookupParentVersion_ = 0;
    mutable RectTransform* parentRect_ = nullptr;
    mutable Canvas* ownCanvas_ = nullptr;
    detail::LayoutNode node_;
};

inline detail::LayoutNode& detail::NodeOf(RectTransform& rect) { return rect.node_; }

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

    Canvas();
    ~Canvas() override;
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
