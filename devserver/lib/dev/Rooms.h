#pragma once
// The hub's rooms: the room list and one room, room creation, the room
// socket (admission, join and leave, host hand-over), the knock, and the
// development controls that make and change fixture rooms. Rooms live in
// memory only. Times come from engine::Clock, so tests move them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestServer.h"
#include "dev/LobbyRoutes.h"
#include "game/0.Common/Records.h"

namespace devserver::dev {

class Store;
class WorldFiles;
class LobbyStore;

class Rooms {
public:
    static constexpr int kMaxMembers = 8;
    // A created room whose creator has not connected by then is deleted.
    static constexpr double kCreatorWaitSeconds = 30;
    // An admitted upgrade keeps its seat this long until its socket opens.
    static constexpr double kSeatHoldSeconds = 10;
    // Between two knocks of one player.
    static constexpr double kKnockPauseSeconds = 10;
    // Below this many LP no liar room admits a player.
    static constexpr int32_t kLpFloor = 20;

    Rooms(Store& store, LobbyStore& lobby, const WorldFiles& world);
    ~Rooms();
    Rooms(const Rooms&) = delete;
    Rooms& operator=(const Rooms&) = delete;

    void Install(TestServer& server, LobbyHooks hooks);

    // The stored record of a room as its host would read it.
    std::optional<MurvaleCommon::RoomDataElement> Room(const std::string& id);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver::dev
