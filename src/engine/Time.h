#pragma once
// Frame time as the game reads it. Written only by the frame loop.

namespace engine {

struct Time {
    static inline double deltaTime = 0;   // seconds of the last frame
    static inline double time = 0;        // seconds since the engine started
    static inline long long frameCount = 0;
    static inline double unscaledTime = 0;
};

}  // namespace engine
