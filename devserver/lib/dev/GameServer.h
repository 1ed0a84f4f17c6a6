#pragma once
// The development game server's answers: start-up data from the world folder,
// sign-in with the platform's signed token, accounts and owned skin parts in
// a SQLite file, served through the routes of a TestServer.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dev/LobbyStore.h"
#include "dev/Round.h"
#include "engine/sdk/SigninToken.h"
#include "game/0.Common/Records.h"

namespace devserver {
class TestServer;
}

namespace devserver::dev {

class Rooms;

struct GameOptions {
    std::string dataDir = "./devserver-data";  // the accounts file lives here
    std::string worldDir = "data/world";       // language.json, skins.json, items.json
    std::string signinSecret{engine::sdk::DevelopmentSigninSecret};
    std::string version = "1.0.0";  // the published version table's value
    // What the address lookup answers; empty: the address the server listens on.
    std::string lookupAddress;
    // What accounts made from now on start with.
    NewAccount newAccount;
    // Phase lengths and the seed of the rooms' rounds.
    RoundSettings rounds;
    // Every player request must carry its player's session token; false
    // also takes requests without one. A wrong or expired one is refused
    // either way.
    bool requireSession = true;
    // How long a session token holds after the sign-in that issued it.
    std::chrono::seconds sessionLifetime = std::chrono::hours(24);
    // The time sessions are checked against; empty: the system clock.
    std::function<std::chrono::system_clock::time_point()> clock;
};

class GameServer {
public:
    // Opens (or creates) the accounts file; throws std::runtime_error.
    explicit GameServer(GameOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    const GameOptions& Options() const;
    // Adds every route to the server; anything else is answered 404 and
    // hub sockets are refused. Each request is logged in one line.
    void Install(TestServer& server);
    // A hub room as stored (its password unmasked); nullopt when there is none.
    std::optional<MurvaleCommon::RoomDataElement> RoomRecord(const std::string& id) const;
    // The hub's rooms, where the round engine plugs in (Rooms::SetRounds).
    Rooms& HubRooms();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace devserver::dev
