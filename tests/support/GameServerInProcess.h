#pragma once
// The development game server in process behind a loopback test server.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "TestServer.h"
#include "dev/GameServer.h"
#include "engine/Engine.h"
#include "engine/Task.h"
#include "net/Http.h"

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

// A request from outside any game, on a frame loop of its own (none may
// run already); status -1 when no answer comes in time.
inline net::HttpResult FromOutside(engine::Task<net::HttpResult> request) {
    engine::Engine engine{{.virtualClock = true}};
    std::optional<net::HttpResult> out;
    auto run = [&](engine::Task<net::HttpResult> r) -> engine::Task<void> { out = co_await std::move(r); };
    engine::Spawn(run(std::move(request)));
    engine.RunUntil([&] { return out.has_value(); }, 10);
    return out.value_or(net::HttpResult{-1, {}});
}

// A JSON POST from outside any game; the answer's status.
inline long PostStatus(const std::string& url, const std::string& body, const net::Headers& headers = {}) {
    return FromOutside(net::PostRaw(url, body, "application/json", headers)).status;
}

}  // namespace testsupport
