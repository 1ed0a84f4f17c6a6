#include "engine/ui/Effects.h"

#include <algorithm>

namespace engine::ui {

namespace {

// Moves the rectangle so that the screen point `from` on it lands on `to`.
void MoveScreenPoint(RectTransform& rect, Vector2 from, Vector2 to) {
    const RectTransform* parent = rect.parentRect();
    const Affine toScreen = parent ? parent->worldTransform() : Affine{};
    // the anchored position moves the pivot in the parent's space
    rect.anchoredPosition = rect.anchoredPosition + (toScreen.Inverse(to) - toScreen.Inverse(from));
}

}  // namespace

void SetScreenPosition(RectTransform& rect, Vector2 screen) {
    MoveScreenPoint(rect, rect.worldTransform().Apply({0, 0}), screen);  // the pivot is the local origin
}

void MoveOnto(RectTransform& moved, const RectTransform& target) {
    // centre onto centre, whatever either pivot is
    MoveScreenPoint(moved, moved.worldRect().center(), target.worldRect().center());
}

std::vector<ParticleDot> ParticleDots(const ParticleEffect& effect, double now) {
    std::vector<ParticleDot> dots;
    const auto* emitter = RectOf(&effect.gameObject());
    if (!emitter || effect.lifetime <= 0) return dots;
    const Vector2 origin = emitter->worldRect().center();
    const float scale = std::abs(emitter->worldTransform().scale.y);
    const RectTransform* target = nullptr;
    if (auto* go = effect.attractorTarget.Get()) target = RectOf(go);
    for (const auto& p : effect.particles()) {
        const float t = static_cast<float>(std::clamp((now - p.born) / effect.lifetime, 0.0, 1.0));
        if (now < p.born || t >= 1) continue;
        const Vector2 start = origin + Vector2{p.startX, p.startY} * scale;
        // eased in: they gather speed on the way to the target
        const float eased = t * t;
        const Vector2 end = target ? target->worldRect().center() : start + Vector2{0, effect.spread * 2 * scale};
        ParticleDot dot;
        dot.screen = start + (end - start) * eased;
        dot.radius = std::max(1.0f, 6 * scale * (1 - 0.5f * t));
        dot.color = effect.color;
        if (!target) dot.color.a *= 1 - t;
        dots.push_back(dot);
    }
    return dots;
}

}  // namespace engine::ui
