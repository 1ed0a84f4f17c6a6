#pragma once
// Draws the widget trees of the root canvases with an SDL renderer.
// Internal to src/engine/window.
#include <memory>

#include "engine/window/detail/Fonts.h"

struct SDL_Renderer;

namespace engine::window::detail {

class UiRenderer {
public:
    UiRenderer(SDL_Renderer* renderer, std::shared_ptr<FontLibrary> fonts);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Lays the canvases out and draws them over the theme's background,
    // lowest sorting order first. The output is Screen::width x height.
    void DrawFrame();
    // DrawFrame, unless the frame would look as the last one drawn (and
    // force is off): every field the drawing reads goes into a signature of
    // the frame; a kind of graphic it does not know changes it every time.
    // Whether it drew.
    bool DrawFrameIfChanged(bool force);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::window::detail
