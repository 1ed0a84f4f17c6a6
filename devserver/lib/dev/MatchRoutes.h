#pragma once
// What the match posts besides its room socket: a report on the room, paid
// with a ticket and kept in <dataDir>/reports.log (one JSON object a line),
// and the in-match items, checked against what the player owns and against
// the round he plays in.
#include <memory>
#include <string>

#include "TestServer.h"
#include "dev/LobbyRoutes.h"

namespace devserver::dev {

class Store;
class LobbyStore;
class Rooms;

class MatchRoutes {
public:
    MatchRoutes(Store& store, LobbyStore& lobby, Rooms& rooms, std::string dataDir);
    ~MatchRoutes();
    MatchRoutes(const MatchRoutes&) = delete;
    MatchRoutes& operator=(const MatchRoutes&) = delete;

    void Install(TestServer& server, LobbyHooks hooks);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver::dev
