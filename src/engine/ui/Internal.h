#pragma once
// Shared between the UI sources only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "engine/ui/Geometry.h"

namespace engine {
class GameObject;
class Component;
}

namespace engine::ui {
class RectTransform;
class LayoutGroup;
class LayoutElement;
class ContentSizeFitter;
class Text;
class Image;
class Canvas;
}  // namespace engine::ui

namespace engine::ui::detail {

// Subscribes the per-frame layout to the engine's frame hooks (once per
// engine; dropped at engine shutdown).
void EnsureFrameHooks();

// Every live instance of T, in creation order, for the kinds the frame walks
// without casting through every component; T's constructor and destructor
// keep it. Never freed: it outlives static instances too.
template <class T>
std::vector<T*>& Instances() {
    static auto* all = new std::vector<T*>;
    return *all;
}

// Switched on, on an object not destroyed, in a loaded scene.
bool InPlay(const Component& component);

// A sprite's size in layout units: pixels at 100 pixels per unit.
Vector2 NativeSize(const Sprite& sprite);

// Moves whenever the text measurer is replaced (cached text sizes are stale).
std::uint64_t MeasurerGeneration();

// The change counter of the trees: moves whenever a layout pass found or made
// a change, or something asked for a redraw.
std::uint64_t& TreeChanges();

}  // namespace engine::ui::detail
