#pragma once
// An off-screen picture a camera draws into and a raw image shows.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct RenderTarget {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // RGBA, row-major, width * height when allocated
    std::string name;
    int drawCount = 0;  // frames drawn into it so far

    RenderTarget() = default;
    RenderTarget(int w, int h, std::string n = {})
        : width(w), height(h), pixels(static_cast<std::size_t>(w > 0 && h > 0 ? w * h : 0)), name(std::move(n)) {}
};

}  // namespace engine
