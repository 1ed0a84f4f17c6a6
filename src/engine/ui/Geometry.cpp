/*
 * Converts float colours to packed 32-bit values and reads colours from text. Text starting with
 * '#' is parsed as hex digits, anything else is looked up in a small name table without regard to
 * case, and a failed parse returns false with the caller's colour untouched.
 */
#include "engine/ui/Geometry.h"

#include <array>
#include <cctype>
#include <cmath>
#include <utility>

namespace engine::ui {
namespace {

// Clamping first keeps the result in 0..255, so it cannot spill into a neighbouring channel when
// ToRgba32 shifts it; 0.5 gives 127.5, which rounds to 128.
std::uint32_t Channel(float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::uint32_t ToRgba32(const Color& c) {
    return Channel(c.r) << 24 | Channel(c.g) << 16 | Channel(c.b) << 8 | Channel(c.a);
}

bool ParseColor(std::string_view text, Color& out) {
    if (!text.empty() && text[0] == '#') {
        auto hex = text.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Alpha starts at 255, so six digits give an opaque colour.
        int bytes[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return false;
            // In "#FFA500" the pair at i = 2 is A5, so bytes[1] becomes 10 * 16 + 5 = 165.
            bytes[i / 2] = hi * 16 + lo;
        }
        out = Rgb(bytes[0], bytes[1], bytes[2], bytes[3]);
        return true;
    }
    static const std::array<std::pair<std::string_view, Color>, 16> names = {{
        {"black", Rgb(0, 0, 0)},        {"blue", Rgb(0, 0, 255)},      {"brown", Rgb(165, 42, 42)},
        {"cyan", Rgb(0, 255, 255)},     {"darkblue", Rgb(0, 0, 160)},  {"green", Rgb(0, 128, 0)},
        {"grey", Rgb(128, 128, 128)},   {"lightblue", Rgb(173, 216, 230)}, {"lime", Rgb(0, 255, 0)},
        {"magenta", Rgb(255, 0, 255)},  {"maroon", Rgb(128, 0, 0)},    {"orange", Rgb(255, 165, 0)},
        {"purple", Rgb(128, 0, 128)},   {"red", Rgb(255, 0, 0)},       {"white", Rgb(255, 255, 255)},
        {"yellow", Rgb(255, 255, 0)},
    }};
    std::string lower(text);
    // The cast is needed because tolower is undefined for negative char values.
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower == "gray") lower = "grey";
    for (auto& [name, color] : names)
        if (name == lower) {
            out = color;
            return true;
        }
    return false;
}

}  // namespace engine::ui
