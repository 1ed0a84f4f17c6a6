#pragma once
// Application-wide settings the game reads and sets: version text, quit
// request, frame rate, screen size and sleep, data folder, focus events.
#include <string>

#include "engine/Event.h"

namespace engine {

class Application {
public:
    static inline std::string version = "1.0.0";
    // Frames per second the frame loop aims at.
    static inline int targetFrameRate = 60;
    // The folder for stored data (preferences, saves); set from --data-dir.
    static inline std::string persistentDataPath;
    // Raised on the main thread when the window gets the focus back.
    static inline Event<> OnFocusRegained;

    // Asks the frame loop to stop after the current frame.
    static void Quit();
    static bool IsQuitRequested();
    // For a new run in the same process (tests).
    static void ClearQuitRequest();
};

class Screen {
public:
    // Values of sleepTimeout.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static inline int width = 540;
    static inline int height = 960;
    // Kept for the game to set; a desktop window does not dim.
    static inline int sleepTimeout = SystemSetting;
};

}  // namespace engine
