/*
 * Decides whether a screen point hits a graphic, from its own state and rectangle and then the
 * masks and groups above it, and sizes images to their sprites.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/ui/Internal.h"

namespace engine::ui {

Vector2 detail::NativeSize(const Sprite& sprite) {
    // A scale of zero or less falls back to 100, which also avoids dividing by zero; 64 pixels at
    // 50 per unit give 128 layout units.
    const float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100;
    return {static_cast<float>(sprite.width) * 100 / ppu, static_cast<float>(sprite.height) * 100 / ppu};
}

bool InsideMasks(const GameObject& object, Vector2 screen) {
    for (auto* o = &object; o; o = o->parent())
        for (auto* m : o->GetComponents<Mask>()) {
            if (!m->enabled()) continue;
            auto* r = RectOf(o);
            if (r && !r->worldRect().Contains(screen)) return false;
        }
    return true;
}

bool Graphic::Raycast(Vector2 screen) const {
    if (!raycastTarget || !isActiveAndEnabled() || gameObject().IsDestroyed()) return false;
    auto* r = rectTransform();
    if (!r || !r->worldRect().Contains(screen)) return false;
    return InsideMasks(gameObject(), screen) && GroupsBlockRaycasts(gameObject());
}

void Image::SetFillAmount(float value) { fillAmount = std::clamp(value, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    auto* r = rectTransform();
    if (!r || !hasSprite()) return;
    r->sizeDelta = detail::NativeSize(*sprite);
    // With the anchors together the parent's size adds nothing, so sizeDelta is the whole size.
    r->anchorMax = r->anchorMin;
}

}  // namespace engine::ui
