#pragma once
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/ui/Ui.h"

namespace engine::ui {
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace engine::ui

namespace uitest {

using namespace engine;
using namespace engine::ui;

// A 1080 x 1920 screen with one root canvas of the same reference size, so
// layout units are screen pixels.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedWidth_ = Screen::width;
        savedHeight_ = Screen::height;
        Screen::width = 1080;
        Screen::height = 1920;
        canvas = MakeCanvas(nullptr, "Canvas");
        root = &canvas->gameObject();
    }
    void TearDown() override {
        Screen::width = savedWidth_;
        Screen::height = savedHeight_;
    }

    // A child's place inside its parent, measured from the parent's top-left
    // corner: {left, top, width, height}.
    static Rect FromTopLeft(const RectTransform& child) {
        Rect p = child.parentRect()->worldRect(), c = child.worldRect();
        return {c.x - p.x, p.yMax() - c.yMax(), c.width, c.height};
    }

    Engine engine{{.virtualClock = true}};
    Canvas* canvas = nullptr;
    GameObject* root = nullptr;

private:
    int savedWidth_ = 0;
    int savedHeight_ = 0;
};

}  // namespace uitest
