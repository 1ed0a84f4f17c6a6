#pragma once
// Shared between the UI sources only.
#include "engine/Sprite.h"
#include "engine/ui/Geometry.h"

namespace engine::ui::detail {

// Subscribes the per-frame layout to the engine's frame hooks (once per
// engine; dropped at engine shutdown).
void EnsureFrameHooks();

// A sprite's size in layout units: pixels at 100 pixels per unit.
Vector2 NativeSize(const Sprite& sprite);

}  // namespace engine::ui::detail
