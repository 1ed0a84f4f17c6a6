#pragma once
// The development server's lobby side: the alarm lists, owned items and
// dated functions, room subjects, the hub's connected users,
// the lobby channel socket, and the development controls on accounts and
// grants. Installed by GameServer over its own routes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "TestServer.h"
#include "dev/LobbyStore.h"
#include "json/Value.h"

namespace devserver::dev {

class Store;
class WorldFiles;

struct LobbyHooks {
    // Holds the game server while a handler runs; null once it is gone.
    std::function<std::shared_ptr<void>()> keepAlive;
    // A refusal when the request may not act for userId (its own data).
    std::function<std::optional<Response>(const Request&, int64_t userId)> refuseOwner;
    // The session's player, or a refusal for a wrong session; 0 when the
    // request carries none.
    std::function<std::optional<Response>(const Request&, int64_t& sessionUser)> sessionUser;
    // One log line per request.
    std::function<void(const Request&, const Response&)> log;
};

// The handler as a route: it runs only while the game server lives (503
// after), an exception answers 500, and each answer is logged. The hooks are
// copied, so the route may outlive the object that installed it.
Handler Guarded(const LobbyHooks& hooks, Handler handler);

// The request's body when it is a JSON object; nullopt with a 400 in `refusal`.
std::optional<json::Value> JsonObject(const Request& request, Response& refusal);

// A whole-number field of a JSON object; nullopt when missing or not one.
std::optional<int64_t> IntField(const json::Value& object, const char* name);

// The player a JSON body names in "userid": an account, and the request
// carries his session; nullopt with the refusal.
std::optional<int64_t> BodyPlayer(const LobbyHooks& hooks, Store& store, const Request& request,
                                  const json::Value& body, Response& refusal);

class LobbyRoutes {
public:
    static constexpr const char* kLobbySocketPath = "/hub/free/ws";
    // Lines on the channel are cut to this many UTF-16 units after trimming.
    static constexpr int kChannelLineLimit = 80;

    LobbyRoutes(Store& store, const WorldFiles& world, NewAccount fresh);
    ~LobbyRoutes();
    LobbyRoutes(const LobbyRoutes&) = delete;
    LobbyRoutes& operator=(const LobbyRoutes&) = delete;

    void Install(TestServer& server, LobbyHooks hooks);

    LobbyStore& Data();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver::dev
