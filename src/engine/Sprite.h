#pragma once
// A picture: a rectangle cut from a texture file. Loaded by the resources
// layer; the UI only holds and shows it.
#include <string>

namespace engine {

struct Sprite {
    std::string name;
    std::string texturePath;  // the texture the rectangle is cut from
    // The rectangle in texture pixels, origin at the texture's top-left.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float pixelsPerUnit = 100;
    // Pivot as a fraction of the rectangle (0.5, 0.5 is the centre).
    float pivotX = 0.5f;
    float pivotY = 0.5f;

    bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace engine
