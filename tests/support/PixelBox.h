#pragma once
// A rectangle of a drawn frame's pixels, as the screen tests measure it.

namespace testsupport {

struct Box {
    int x0, y0, x1, y1;  // x1, y1 excluded
    int Area() const { return (x1 - x0) * (y1 - y0); }
};

}  // namespace testsupport
