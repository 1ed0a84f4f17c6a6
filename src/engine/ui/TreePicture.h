#pragma once
// The engine's own picture of the widget trees: whichever renderer runs
// (a window, or the offscreen one of headless runs and tests) hands out the
// current frame, and callers cut rectangles out of it.
#include <functional>
#include <memory>

#include "engine/RenderTarget.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

// Draws the current frame and returns it (0xRRGGBBAA, top row first).
using PictureSource = std::function<RenderTarget()>;

// The running renderer installs its source; null removes it.
void SetPictureSource(PictureSource source);
bool HasPictureSource();

// The frame's pixels inside a screen rectangle (pixels, origin bottom-left,
// y up; the position rounded down, the size truncated), top row first.
// Null when no renderer runs or the rectangle lies outside the frame; parts
// outside the frame are transparent.
std::shared_ptr<RenderTarget> CaptureScreenRect(Rect screen);

// A rectangle cut out of a picture, as CaptureScreenRect cuts it.
std::shared_ptr<RenderTarget> CutPicture(const RenderTarget& frame, Rect screen);

}  // namespace engine::ui
