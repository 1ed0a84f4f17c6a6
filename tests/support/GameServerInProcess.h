#pragma once
// The development game server in process behind a loopback test server.
#include <filesystem>
#include <memory>
#include <string>

#include "TestServer.h"
#include "dev/GameServer.h"

namespace testsupport {

inline std::filesystem::path ShippedWorld() { return std::filesystem::path(MURVALE_SOURCE_DIR) / "data" / "world"; }

// A game server keeping its stores under `dataDir`, installed on `server`.
inline std::unique_ptr<devserver::dev::GameServer> InstallGameServer(devserver::TestServer& server,
                                                                     const std::filesystem::path& dataDir,
                                                                     const std::filesystem::path& worldDir = ShippedWorld()) {
    devserver::dev::GameOptions options;
    options.dataDir = dataDir.string();
    options.worldDir = worldDir.string();
    auto game = std::make_unique<devserver::dev::GameServer>(options);
    game->Install(server);
    return game;
}

}  // namespace testsupport
