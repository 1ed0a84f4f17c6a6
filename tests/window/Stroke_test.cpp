// Freehand strokes in a window: a mouse or finger dragged over a drag
// surface draws a line where it went, and the renderer's picture can be cut
// back out of the screen.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "SdlEvents.h"
#include "WindowFixture.h"

using namespace windowtest;

namespace {

SDL_Event Finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 3;
    e.tfinger.x = x / 540.0f;
    e.tfinger.y = y / 960.0f;
    return e;
}

class StrokeWindowTest : public WindowTest {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        WindowTest::SetUp();
        backend.Stop();
        ASSERT_TRUE(backend.StartWindow(540, 960, false));
        // a white surface over window pixels 50 .. 490 x 200 .. 700
        auto* board = MakeImage(root, "board", nullptr, Place::At({0, 1}, {100, -400}, {880, 1000}, {0, 1}));
        auto* area = board->gameObject().AddComponent<DragArea>();
        // on the surface itself, so the surface's local points are the stroke's
        stroke = board->gameObject().AddComponent<Stroke>();
        stroke->color = Rgb(220, 40, 40);
        stroke->width = 12;
        area->onPress.Subscribe([this](Vector2 p) { stroke->AddPoint(p); });
        area->onDrag.Subscribe([this](Vector2 p) { stroke->AddPoint(p); });
        engine.Tick(0);
    }
    bool Red(int x, int y) const { return Near(At(x, y), ToRgba(stroke->color)); }

    Stroke* stroke = nullptr;
};

TEST_F(StrokeWindowTest, AMouseDragDrawsALine) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 300));
    engine.Tick(0);
    for (int x = 120; x <= 400; x += 40) {
        Push(Mouse(SDL_MOUSEMOTION, x, 300));
        engine.Tick(0);
    }
    Push(Mouse(SDL_MOUSEBUTTONUP, 400, 300));
    Draw();
    ASSERT_GT(stroke->points.size(), 2u);
    for (int x : {110, 200, 333, 395}) EXPECT_TRUE(Red(x, 300)) << x;  // between the points too
    EXPECT_FALSE(Red(250, 320));
    EXPECT_FALSE(Red(450, 300));

    // a cut of the screen over the line holds the line
    auto cut = CaptureScreenRect(Rect{200, 960 - 310.0f, 20, 20});
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(Near(Unpack(cut->pixels[10 * 20 + 10]), ToRgba(stroke->color)));
}

TEST_F(StrokeWindowTest, AFingerDragDrawsALine) {
    Push(Finger(SDL_FINGERDOWN, 300, 250));
    engine.Tick(0);
    for (int y = 280; y <= 650; y += 30) {
        Push(Finger(SDL_FINGERMOTION, 300, static_cast<float>(y)));
        engine.Tick(0);
    }
    Push(Finger(SDL_FINGERUP, 300, 650));
    Draw();
    for (int y : {260, 400, 640}) EXPECT_TRUE(Red(300, y)) << y;
    EXPECT_FALSE(Red(330, 400));
}

}  // namespace
