#pragma once
// Events pushed into SDL's queue, as a real window would deliver them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace windowtest {

inline void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// A left-button mouse event (or a motion) at window pixels x, y.
inline SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

}  // namespace windowtest
