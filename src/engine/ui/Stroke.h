#pragma once
// Freehand lines: a graphic that draws a polyline of points in its own
// rectangle's space as a round-capped line of a fixed width.
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine::ui {

class Stroke : public Graphic {
public:
    Stroke() { raycastTarget = false; }

    // Points in the rectangle's local space (relative to its pivot), in
    // drawing order.
    std::vector<Vector2> points;
    // Line width in layout units.
    float width = 10;

    void AddPoint(Vector2 local) { points.push_back(local); }
    // A stroke never takes the pointer.
    bool Raycast(Vector2) const override { return false; }
};

}  // namespace engine::ui
