/*
 * Works out rectangles and transforms on demand from anchors, pivots and canvas scale. rect() and
 * worldTransform() recurse through parentRect() until they meet a root canvas or the top of the
 * tree, so a changed anchor takes effect on the next call; only the parent and canvas pointers are
 * cached, by Lookup(). Local coordinates have their origin at the rectangle's pivot, which lets
 * transforms chain as a plain scale and offset. Canvas group queries walk the other state, from an
 * object upwards.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/Application.h"
#include "engine/Scene.h"
#include "engine/ui/Internal.h"

namespace engine::ui {
namespace {

Vector2 ScreenSize() { return {static_cast<float>(Screen::width), static_cast<float>(Screen::height)}; }

// A zero divisor gives 0, so a rectangle scaled to nothing maps screen points to local 0 instead
// of infinity or NaN.
float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }

}  // namespace

Vector2 Affine::Inverse(Vector2 p) const {
    return {SafeDiv(p.x - offset.x, scale.x), SafeDiv(p.y - offset.y, scale.y)};
}

Affine Affine::Then(const Affine& inner) const {
    // Expands scale * (inner.scale * p + inner.offset) + offset. Outer scale 2, offset 10 and
    // inner scale 3, offset 5 give scale 6, offset 20.
    return {scale * inner.scale, scale * inner.offset + offset};
}

RectTransform* RectOf(const GameObject* object) {
    if (!object) return nullptr;
    // the rectangle is nearly always the first component: no cast through the others
    const auto& components = object->components();
    // The exact type match is what makes the static_cast valid; a derived type or a destroyed
    // first component takes the general search below.
    if (!components.empty() && typeid(*components.front()) == typeid(RectTransform) &&
        !components.front()->IsDestroyed())
        return static_cast<RectTransform*>(components.front().get());
    return object->GetComponent<RectTransform>();
}

RectTransform* EnsureRect(GameObject* object) {
    if (!object) return nullptr;
    if (auto* r = object->GetComponent<RectTransform>()) return r;
    return object->AddComponent<RectTransform>();
}

RectTransform::RectTransform() = default;
RectTransform::~RectTransform() = default;

void RectTransform::Lookup() const {
    const GameObject& o = gameObject();
    const GameObject* p = o.parent();
    const std::uint64_t parentVersion = p ? p->structureVersion() : 0;
    // Both versions must match: a change in the parent can add or remove its rectangle without
    // this object changing.
    if (lookupVersion_ == o.structureVersion() && lookupParentVersion_ == parentVersion) return;
    ownCanvas_ = o.GetComponent<Canvas>();
    parentRect_ = nullptr;
    const GameObject* holder = nullptr;
    for (auto* a = p; a && !parentRect_; a = a->parent()) {
        parentRect_ = a->GetComponent<RectTransform>();
        holder = a;
    }
    // through objects without a rectangle the answer is not kept
    const bool keep = !p || holder == p;
    // Only this object and its parent are watched, so a rectangle found higher up could change
    // unnoticed; 0 marks the answer as not kept.
    lookupVersion_ = keep ? o.structureVersion() : 0;
    lookupParentVersion_ = parentVersion;
}

// A root canvas's own rectangle is driven by the screen.
const Canvas* RectTransform::RootCanvas() const {
    Lookup();
    if (!ownCanvas_) return nullptr;
    if (!gameObject().parent()) return ownCanvas_;
    // A canvas nested below another yields null here and is placed like an ordinary rectangle.
    return ownCanvas_->isRootCanvas() ? ownCanvas_ : nullptr;
}

RectTransform* RectTransform::parentRect() const {
    Lookup();
    return parentRect_;
}

Rect RectTransform::rect() const {
    Vector2 size;
    if (auto* canvas = RootCanvas()) {
        float s = canvas->scaleFactor();
        // Anchors and size delta play no part for a root canvas: a 1080 x 1920 screen at scale 2
        // gives 540 x 960.
        size = {SafeDiv(ScreenSize().x, s), SafeDiv(ScreenSize().y, s)};
    } else {
        auto* parent = parentRect();
        Vector2 parentSize = parent ? parent->rect().size() : ScreenSize();
        // A parent 400 wide with anchors 0.25 to 0.75 and a size delta of 20 gives 400 * 0.5 + 20
        // = 220. With equal anchors the size delta alone is the size.
        size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    }
    // The pivot is the origin: width 200 with pivot 0.25 spans -50 to 150.
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::localPosition() const {
    // Cancels the -pivot * size in rect(), so the canvas's lower-left corner lands on screen pixel
    // 0.
    if (RootCanvas()) return pivot * rect().size();
    auto* parent = parentRect();
    // With no parent the reference is the screen with its origin in the corner, matching the
    // identity transform worldTransform() starts from.
    Rect pr = parent ? parent->rect() : Rect{0, 0, ScreenSize().x, ScreenSize().y};
    // The reference point lies between the anchors at the pivot's fraction. Parent from -200 to
    // 200, anchors 0.25 and 0.75, pivot 0.5: -200 + 400 * 0.5 = 0.
    Vector2 ref = pr.min() + pr.size() * (anchorMin + (anchorMax - anchorMin) * pivot);
    return ref + anchoredPosition;
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition + sizeDelta * (Vector2{1, 1} - pivot); }

void RectTransform::SetOffsetMin(Vector2 value) {
    // Moves the lower-left corner and leaves offsetMax() as it was. With pivot 0.5, size 100 and
    // position 0, setting -30 gives an offset of 20, size 80 and position 10: edges -30 and 50.
    Vector2 offset = value - offsetMin();
    sizeDelta = sizeDelta - offset;
    anchoredPosition = anchoredPosition + offset * (Vector2{1, 1} - pivot);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    // The counterpart of SetOffsetMin(): growth is shared out by the pivot so that offsetMin()
    // stays put.
    Vector2 offset = value - offsetMax();
    sizeDelta = sizeDelta + offset;
    anchoredPosition = anchoredPosition + offset * pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int a = static_cast<int>(axis);
    auto* parent = parentRect();
    Vector2 parentSize = parent ? parent->rect().size() : ScreenSize();
    // Solves the size formula of rect() for the size delta: 300 wanted in a 400 parent with
    // anchors 0 and 1 stores -100. With stretched anchors the size still follows later changes of
    // the parent.
    sizeDelta[a] = size - parentSize[a] * (anchorMax[a] - anchorMin[a]);
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsetMin({left, bottom});
    // Margins count inwards, while offsetMax() grows outwards, hence the signs: a right margin of
    // 10 is an offset of -10.
    SetOffsetMax({-right, -top});
}

Affine RectTransform::worldTransform() const {
    if (auto* canvas = RootCanvas()) {
        float s = canvas->scaleFactor();
        // The position is in layout units and the offset in pixels, hence the factor. Ancestors
        // are left out on purpose: a root canvas starts its own chain.
        return {{s, s}, localPosition() * s};
    }
    auto* parent = parentRect();
    Affine parentWorld = parent ? parent->worldTransform() : Affine{};
    // The local origin is the pivot, so localScale grows or mirrors the rectangle about its pivot.
    return parentWorld.Then(Affine{localScale, localPosition()});
}

Rect RectTransform::worldRect() const {
    Rect r = rect();
    Affine t = worldTransform();
    return Rect::FromMinMax(t.Apply(r.min()), t.Apply(r.max()));
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const { return worldTransform().Inverse(screen); }

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

// ---- Canvas ---------------------------------------------------------------

float Canvas::scaleFactor() const {
    if (!scaleWithScreenSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
    // The logarithms need positive ratios; a missing screen or reference size falls back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || Screen::width <= 0 || Screen::height <= 0)
        return 1;
    // blend in log space so that halving one side and doubling the other cancel out
    float logW = std::log2(static_cast<float>(Screen::width) / referenceResolution.x);
    float logH = std::log2(static_cast<float>(Screen::height) / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // A 2160 x 1920 screen against 1080 x 1920 has logs 1 and 0: match 0 gives scale 2, match 1
    // gives 1, match 0.5 about 1.41.
    return std::exp2(logW + (logH - logW) * match);
}

bool detail::InPlay(const Component& component) {
    // The instance lists also hold disabled components and those of scenes not loaded, so users of
    // the lists filter with this.
    const GameObject& o = component.gameObject();
    return !o.IsDestroyed() && component.isActiveAndEnabled() && o.scene() && o.scene()->loaded;
}

// Every canvas there is; drawing and layout filter it.
Canvas::Canvas() { detail::Instances<Canvas>().push_back(this); }
// The list holds raw pointers; leaving it here keeps it from pointing at a dead canvas.
Canvas::~Canvas() { std::erase(detail::Instances<Canvas>(), this); }

bool Canvas::isRootCanvas() const {
    for (auto* o = gameObject().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Awake() { detail::EnsureFrameHooks(); }

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> roots;
    for (auto* c : detail::Instances<Canvas>())
        if (detail::InPlay(*c) && c->isRootCanvas()) roots.push_back(c);
    // Stable, so canvases with equal sortingOrder keep their order in the instance list.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

// ---- canvas groups ----------------------------------------------------------

namespace {

template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
    // Visits groups from the nearest upwards until f returns false. A group that ignores its
    // parents is still applied itself before the walk ends; a disabled one is skipped along with
    // its ignore flag.
    for (auto* o = &object; o; o = o->parent())
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!f(*g)) return;
            if (g->ignoreParentGroups) return;
        }
}

}  // namespace

bool GroupsAllowInteraction(const GameObject& object) {
    bool allow = true;
    // The assignment is also the return value, so the first group that forbids settles the answer;
    // without groups it stays true.
    ForEachGroup(object, [&](const CanvasGroup& g) { return allow = g.interactable; });
    return allow;
}

bool GroupsBlockRaycasts(const GameObject& object) {
    bool block = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return block = g.blocksRaycasts; });
    return block;
}

float GroupAlpha(const GameObject& object) {
    float alpha = 1;
    // Multiplies all the way up: two nested groups at 0.5 give 0.25.
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

}  // namespace engine::ui
