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
    // Whether the frame would look different from the last one drawn (lays
    // the canvases out first): every field the drawing reads goes into a
    // signature of the frame. A kind of graphic it does not know changes it
    // every time.
    bool Changed();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::window::detail
