#pragma once
#include "app/AppConfig.h"

namespace app {

// Hands the configuration to the game before the first scene: the build
// settings (server addresses, build flags, certification key, ad ids; --server
// makes a test build against that development server) and the platform of a
// desktop run (device country, data folder, ads).
void ConfigureGame(const AppConfig& config);

}  // namespace app
