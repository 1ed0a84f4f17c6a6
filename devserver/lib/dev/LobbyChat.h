#pragma once
// What the lobby's channel chat needs besides the socket relay: the
// megaphone's use, and the history of sent lines, appended to
// <dataDir>/channelchat.log, one JSON object a line.
#include <cstdint>
#include <memory>
#include <string>

#include "TestServer.h"
#include "dev/LobbyRoutes.h"

namespace devserver::dev {

class Store;
class LobbyStore;

class LobbyChat {
public:
    LobbyChat(Store& store, LobbyStore& lobby, std::string dataDir);
    ~LobbyChat();
    LobbyChat(const LobbyChat&) = delete;
    LobbyChat& operator=(const LobbyChat&) = delete;

    void Install(TestServer& server, LobbyHooks hooks);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver::dev
