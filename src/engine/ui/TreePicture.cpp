/*
 * Cuts screen rectangles out of the picture a renderer draws. The renderer registers one
 * process-wide source; CaptureScreenRect asks it for a frame and passes that to CutPicture, which
 * converts bottom-up screen coordinates to top-down rows and copies the pixels.
 */
#include "engine/ui/TreePicture.h"

#include <cmath>

namespace engine::ui {
namespace {

PictureSource& Source() {
    static PictureSource source;
    return source;
}

}  // namespace

void SetPictureSource(PictureSource source) { Source() = std::move(source); }

bool HasPictureSource() { return static_cast<bool>(Source()); }

std::shared_ptr<RenderTarget> CutPicture(const RenderTarget& frame, Rect screen) {
    const int w = static_cast<int>(screen.width), h = static_cast<int>(screen.height);
    // A frame with fewer pixels than its size claims is refused, since the copy below indexes by
    // that size.
    if (w <= 0 || h <= 0 || frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() < static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height))
        return nullptr;
    const int left = static_cast<int>(std::floor(screen.x));
    const int bottom = static_cast<int>(std::floor(screen.y));
    // the frame counts rows from the top
    const int top = frame.height - (bottom + h);
    // With a frame 100 high, y = 10 and height 20 give top = 70. A rectangle wholly outside yields
    // null; a partly covered one is still cut at full size.
    if (left >= frame.width || top >= frame.height || left + w <= 0 || top + h <= 0) return nullptr;
    auto cut = std::make_shared<RenderTarget>(w, h, "cut");
    for (int y = 0; y < h; ++y) {
        const int fy = top + y;
        if (fy < 0 || fy >= frame.height) continue;
        for (int x = 0; x < w; ++x) {
            const int fx = left + x;
            if (fx < 0 || fx >= frame.width) continue;
            cut->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                frame.pixels[static_cast<std::size_t>(fy) * static_cast<std::size_t>(frame.width) +
                             static_cast<std::size_t>(fx)];
        }
    }
    cut->drawCount = 1;
    return cut;
}

std::shared_ptr<RenderTarget> CaptureScreenRect(Rect screen) {
    if (!Source()) return nullptr;
    const RenderTarget frame = Source()();
    return CutPicture(frame, screen);
}

}  // namespace engine::ui
