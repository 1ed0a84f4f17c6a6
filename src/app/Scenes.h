#pragma once

namespace app {

// Registers every scene of the game in build order (`scenes::kBuildOrder`),
// so build indices follow that list and index 0 is the start-up scene.
// Scenes not built yet get a stand-in that shows their name.
void RegisterGameScenes();

}  // namespace app
