#pragma once
// A colour with float channels in 0 .. 1, opaque white by default.
namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }

    constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine
