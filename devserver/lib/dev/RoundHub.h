#pragma once
// The hub rooms' round engine: one Round a room behind a lock of its own
// (the room's strand), polled by one ticker thread, plugged into Rooms as its
// RoundHook; and the development controls POST :8080/dev/rooms/{id}/next
// (fix the next round) and /skip (end the running timed phase).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "TestServer.h"
#include "dev/LobbyRoutes.h"
#include "dev/Round.h"
#include "dev/RoundWords.h"
#include "dev/Rooms.h"

namespace devserver::dev {

class Store;
class WorldFiles;

// Calls `poll` every `interval` seconds of real time on a thread of its own
// until destroyed.
class RoundTicker {
public:
    RoundTicker(std::function<void()> poll, double intervalSeconds = 0.02);
    ~RoundTicker();
    RoundTicker(const RoundTicker&) = delete;
    RoundTicker& operator=(const RoundTicker&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

class RoundHub final : public RoundHook {
public:
    RoundHub(RoomChannel& channel, RoundSettings settings, const WorldFiles& world, Store& store);
    ~RoundHub() override;
    RoundHub(const RoundHub&) = delete;
    RoundHub& operator=(const RoundHub&) = delete;

    // Adds the development controls; after Rooms' own routes, so they win.
    void Install(TestServer& server, const LobbyHooks& hooks);
    // Stops the ticker; nothing reaches the channel from it afterwards.
    void Stop();

    bool Start(const MurvaleCommon::RoomDataElement& room) override;
    void Message(const std::string& roomId, int64_t senderId, const std::string& code,
                 const std::string& payload) override;
    std::optional<std::string> GameInfo(const std::string& roomId, int64_t asker) override;
    void Left(const MurvaleCommon::RoomDataElement& room, int64_t userId) override;
    std::string Describe(const std::string& roomId) override;
    bool ItemUsed(const std::string& roomId, int64_t userId, int32_t itemId) override;

    // Fires what is due in every room (what the ticker does).
    void Poll();

private:
    struct Table;
    std::shared_ptr<Table> Find(const std::string& roomId, bool make);
    Response Next(const Request& request);
    Response Skip(const Request& request);

    RoomChannel& channel_;
    RoundSettings settings_;
    RoundWords words_;
    Store& store_;
    std::mutex mutex_;  // the map only; each table has its own lock
    std::map<std::string, std::shared_ptr<Table>> tables_;
    engine::DateTime lastSweep_;
    std::unique_ptr<RoundTicker> ticker_;
};

}  // namespace devserver::dev
