#pragma once
// Small value types of the UI: points, rectangles, colours.
//
// UI coordinates: screen pixels with the origin at the bottom-left corner and
// y pointing up (a window backend with a top-left origin passes
// Screen::height - y). Layout units are canvas units before the canvas scale.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Color.h"

namespace engine::ui {

struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr float operator[](int axis) const { return axis == 0 ? x : y; }
    constexpr float& operator[](int axis) { return axis == 0 ? x : y; }
    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    // component-wise
    friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr bool operator==(Vector2 a, Vector2 b) = default;
};

enum class Axis { Horizontal = 0, Vertical = 1 };

struct Rect {
    float x = 0;  // left
    float y = 0;  // bottom
    float width = 0;
    float height = 0;

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // Edges included.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    static constexpr Rect FromMinMax(Vector2 a, Vector2 b) {
        const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Colours are the engine's (float channels 0..1).
using engine::Color;

// From 8-bit channels, as colours are usually written.
constexpr Color Rgb(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
constexpr Color kClear{0, 0, 0, 0};
// 0xRRGGBBAA
std::uint32_t ToRgba32(const Color& color);

// "#RRGGBB", "#RRGGBBAA" or a colour name (black, blue, red, white, ...);
// false when the text is neither.
bool ParseColor(std::string_view text, Color& out);

}  // namespace engine::ui
