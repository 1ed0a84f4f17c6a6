#pragma once

namespace app {

// Registers the game's scenes; build indices follow the order, and index 0
// is the start-up scene.
void RegisterGameScenes();

}  // namespace app
