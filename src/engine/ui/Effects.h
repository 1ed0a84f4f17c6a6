#pragma once
// The UI side of effects: putting one widget onto another's place on
// screen (an attractor target onto a seat), and where the particles of an
// emitter are at a given time.
#include <vector>

#include "engine/Color.h"
#include "engine/Effects.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// Moves the rectangle so its pivot sits on the screen point (anchors and
// size stay as they are).
void SetScreenPosition(RectTransform& rect, Vector2 screen);
// Puts the centre of `moved` onto the centre of `target` on screen.
void MoveOnto(RectTransform& moved, const RectTransform& target);

struct ParticleDot {
    Vector2 screen;   // centre, screen pixels
    float radius = 0;  // screen pixels
    Color color;
};

// The emitter's particles at engine time `now`: each leaves from around the
// emitter's centre and reaches the attractor target's centre at the end of
// its life (without a target it rises and fades). Empty for an emitter that
// is not on a live rectangle.
std::vector<ParticleDot> ParticleDots(const ParticleEffect& effect, double now);

}  // namespace engine::ui
