#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/ui/Ui.h"
#include "engine/window/Backend.h"

namespace windowtest {

using namespace engine;
using namespace engine::ui;

struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline void PrintTo(const Rgba& c, std::ostream* os) { *os << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")"; }

inline Rgba ToRgba(const Color& c) {
    auto ch = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

inline Rgba Unpack(std::uint32_t p) {
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
}

inline std::uint32_t Pack(Rgba c) {
    return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
           static_cast<std::uint32_t>(c.b) << 8 | static_cast<std::uint32_t>(c.a);
}

// A place under the root canvas in screen pixels from the top-left.
inline Place Px(float x, float y, float w, float h) { return Place::At({0, 1}, {2 * x, -2 * y}, {2 * w, 2 * h}); }

// Within a couple of levels per channel (blending rounds).
inline bool Near(Rgba a, Rgba b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// An offscreen 540 x 960 screen over a 1080 x 1920 canvas: one layout unit
// is half a pixel. Points are given in screen pixels from the top-left, as
// a picture is read.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedWidth_ = Screen::width;
        savedHeight_ = Screen::height;
        dir = std::filesystem::temp_directory_path() /
              ("murvale_window_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(backend.StartOffscreen(540, 960));
        canvas = MakeCanvas(nullptr, "Canvas");
        root = &canvas->gameObject();
    }
    void TearDown() override {
        backend.Stop();
        std::error_code ec;
        // MURVALE_KEEP_SHOTS keeps the pictures for a look
        if (!::testing::Test::HasFailure() && !std::getenv("MURVALE_KEEP_SHOTS")) std::filesystem::remove_all(dir, ec);
        Screen::width = savedWidth_;
        Screen::height = savedHeight_;
    }

    // Draws a frame and keeps it for At.
    void Draw() {
        engine.Tick(0);
        frame = backend.Capture();
        ASSERT_EQ(frame.width, 540);
        ASSERT_EQ(frame.height, 960);
    }
    Rgba At(int x, int y) const {
        return Unpack(frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                                   static_cast<std::size_t>(x)]);
    }
    // Pixels in [x0, x1) x [y0, y1) for which the predicate holds.
    template <class P>
    int Count(int x0, int y0, int x1, int y1, P pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pred(At(x, y))) ++n;
        return n;
    }

    Engine engine{{.virtualClock = true}};
    window::Backend backend;
    std::filesystem::path dir;
    Canvas* canvas = nullptr;
    GameObject* root = nullptr;
    RenderTarget frame;

private:
    int savedWidth_ = 0;
    int savedHeight_ = 0;
};

}  // namespace windowtest
