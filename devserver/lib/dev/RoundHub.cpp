/*
 * Keeps one round per room and carries room events, item uses, development requests and timer
 * polls to it, while the round's messages and status changes go out through the room channel. One
 * mutex guards the map of rooms and is held just to find, list, add or drop entries; each entry
 * has its own mutex, held for every call that advances its round. Shared ownership lets a caller
 * finish with an entry that another thread has just dropped. A ticker thread polls the running
 * rounds and drops idle entries whose room is gone.
 */
#include "dev/RoundHub.h"

#include <chrono>
#include <utility>
#include <vector>

#include "dev/Answers.h"
#include "engine/Log.h"
#include "json/Value.h"

namespace devserver::dev {
namespace {

constexpr std::string_view kDevRoomsPrefix = "/dev/rooms/";
// Rooms without a round are forgotten once their record is gone, looked at this often.
constexpr double kSweepSeconds = 1;

engine::DateTime Now() { return engine::Clock::UtcNow(); }

// "<id>" of "/dev/rooms/<id>/<action>"; "" for another shape.
std::string RoomIdOf(const std::string& path, std::string_view action) {
    // The id must be a single path segment: "/dev/rooms/r7/skip" shrinks to "r7/skip", "r7/" and
    // then "r7", while "/dev/rooms/a/b/skip" leaves "a/b" and is refused.
    std::string_view p(path);
    if (!p.starts_with(kDevRoomsPrefix) || !p.ends_with(action)) return "";
    p.remove_prefix(kDevRoomsPrefix.size());
    p.remove_suffix(action.size());
    if (!p.ends_with('/')) return "";
    p.remove_suffix(1);
    if (p.empty() || p.find('/') != std::string_view::npos) return "";
    return std::string(p);
}

}  // namespace

// The mutex covers both other fields. Start and Left replace the record; calls between them, such
// as Message and Poll, work on this copy.
struct RoundHub::Table {
    std::mutex mutex;
    MurvaleCommon::RoomDataElement room;  // as the round last got it
    std::unique_ptr<Round> round;
};

RoundHub::RoundHub(RoomChannel& channel, RoundSettings settings, const WorldFiles& world, Store& store)
    : channel_(channel), settings_(settings), words_(world), store_(store), lastSweep_(Now()) {
    // Started last, because its thread calls Poll, which uses the other members.
    ticker_ = std::make_unique<RoundTicker>([this] { Poll(); });
}

RoundHub::~RoundHub() { Stop(); }

// Destroying the ticker joins its thread, so no tick is running once this returns. Calling it
// while holding a lock that Poll needs would deadlock. A second call does nothing.
void RoundHub::Stop() { ticker_.reset(); }

// Lookup and creation share one hold of the mutex, so two callers cannot make two rounds for the
// same room. Callers lock the table only after this has returned.
std::shared_ptr<RoundHub::Table> RoundHub::Find(const std::string& roomId, bool make) {
    std::lock_guard lock(mutex_);
    auto it = tables_.find(roomId);
    if (it != tables_.end()) return it->second;
    if (!make) return nullptr;
    auto table = std::make_shared<Table>();
    RoundOutlet outlet;
    RoomChannel* channel = &channel_;
    // The room id is captured by copy because the outlet outlives this call; the channel is
    // captured as a pointer and must outlive the round.
    outlet.toAll = [channel, roomId](const std::string& text) { channel->SendAll(roomId, text); };
    outlet.status = [channel, roomId](const std::string& status) { channel->SetGameStatus(roomId, status); };
    table->round = std::make_unique<Round>(roomId, settings_, words_, store_, std::move(outlet));
    tables_.emplace(roomId, table);
    return table;
}

bool RoundHub::Start(const MurvaleCommon::RoomDataElement& room) {
    auto table = Find(room.id, true);
    std::lock_guard lock(table->mutex);
    table->room = room;
    if (auto error = table->round->Start(table->room, Now())) {
        engine::Log::Warning("devserver: room " + room.id + ": no round, " + *error);
        return false;
    }
    return true;
}

// A message never creates a table: without an earlier Start or Next for the room there is no round
// to take it.
void RoundHub::Message(const std::string& roomId, int64_t senderId, const std::string& code,
                       const std::string& payload) {
    auto table = Find(roomId, false);
    if (!table) return;
    std::lock_guard lock(table->mutex);
    table->round->Take(table->room, senderId, code, payload, Now());
}

std::optional<std::string> RoundHub::GameInfo(const std::string& roomId, int64_t) {
    auto table = Find(roomId, false);
    if (!table) return std::nullopt;
    std::lock_guard lock(table->mutex);
    return table->round->GameInfo();
}

void RoundHub::Left(const MurvaleCommon::RoomDataElement& room, int64_t userId) {
    auto table = Find(room.id, false);
    if (!table) return;
    {
        // This lock ends before the map's is taken, so this thread never waits for the map while
        // holding up the room.
        std::lock_guard lock(table->mutex);
        table->room = room;
        table->round->Left(table->room, userId, Now());
        if (!room.clients.empty() || table->round->Running()) return;
    }
    std::lock_guard lock(mutex_);
    tables_.erase(room.id);
}

std::string RoundHub::Describe(const std::string& roomId) {
    auto table = Find(roomId, false);
    if (!table) return "";
    std::lock_guard lock(table->mutex);
    return table->round->View();
}

bool RoundHub::ItemUsed(const std::string& roomId, int64_t userId, int32_t itemId) {
    auto table = Find(roomId, false);
    if (!table) return false;
    std::lock_guard lock(table->mutex);
    // Starts as a refusal, which a known item replaces with the round's own answer; an empty value
    // means the item was taken.
    std::optional<std::string> why = "not an in-match item";
    if (itemId == Rooms::kTimeChangeItem) why = table->round->GrantTimeChange(table->room, userId, Now());
    if (itemId == Rooms::kEraserItem) why = table->round->EraserFits(table->room, userId, Now());
    if (why)
        engine::Log::Info("devserver: room " + roomId + ": item " + std::to_string(itemId) + " of " +
                          std::to_string(userId) + " not taken, " + *why);
    return !why;
}

void RoundHub::Poll() {
    std::vector<std::pair<std::string, std::shared_ptr<Table>>> tables;
    {
        // The list is copied so that the map is not locked while rounds run and send.
        std::lock_guard lock(mutex_);
        tables.assign(tables_.begin(), tables_.end());
    }
    auto now = Now();
    // Ticks may come more often than sweeps: after a sweep at 10.0, one at 10.4 skips it and one
    // at 11.0 sweeps. The second test covers a clock set back, which would otherwise stop sweeping
    // until it caught up.
    bool sweep = (now - lastSweep_).TotalSeconds() >= kSweepSeconds || now < lastSweep_;
    if (sweep) lastSweep_ = now;
    std::vector<std::string> gone;
    for (auto& [id, table] : tables) {
        std::lock_guard lock(table->mutex);
        if (table->round->Running()) {
            table->round->Poll(table->room, now);
        } else if (sweep && !channel_.Record(id)) {
            gone.push_back(id);
        }
    }
    if (gone.empty()) return;
    std::lock_guard lock(mutex_);
    for (const auto& id : gone)
        if (auto it = tables_.find(id); it != tables_.end() && !it->second->round->Running()) tables_.erase(it);
}

Response RoundHub::Next(const Request& request) {
    std::string roomId = RoomIdOf(request.path, "next");
    json::Value body;
    if (!json::Parse(request.body, body) || !body.is_object()) return Text(400, "body is not a JSON object");
    FixedRound fix;
    // Absent and null both leave the field unset, so the round draws it; false means a value of
    // the wrong type.
    auto integer = [&](const char* name, auto& out) -> bool {
        auto it = body.find(name);
        if (it == body.end() || it->is_null()) return true;
        if (!it->is_number_integer()) return false;
        out = it->template get<typename std::decay_t<decltype(out)>::value_type>();
        return true;
    };
    auto text = [&](const char* name, std::optional<std::string>& out) -> bool {
        auto it = body.find(name);
        if (it == body.end() || it->is_null()) return true;
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    if (!integer("liarId", fix.liarId) || !integer("spyId", fix.spyId) || !integer("subjectId", fix.subjectId))
        return Text(400, "liarId, spyId and subjectId must be whole numbers");
    if (!text("keyword", fix.keyword) || !text("foolWord", fix.foolWord))
        return Text(400, "keyword and foolWord must be strings");
    if (auto order = body.find("order"); order != body.end() && !order->is_null()) {
        if (!order->is_array()) return Text(400, "order must be a list of user ids");
        std::vector<int64_t> ids;
        for (const auto& id : *order) {
            if (!id.is_number_integer()) return Text(400, "order must be a list of user ids");
            ids.push_back(id.get<int64_t>());
        }
        fix.order = std::move(ids);
    }
    // Checked before Find so that an unknown room gets no table. The channel's record is used
    // because a table made here has not yet been given one.
    auto record = channel_.Record(roomId);
    if (!record) return Text(404, "no such room");
    auto table = Find(roomId, true);
    std::lock_guard lock(table->mutex);
    if (auto error = table->round->FixNext(*record, std::move(fix))) return Text(400, *error);
    return Json(table->round->View());
}

Response RoundHub::Skip(const Request& request) {
    std::string roomId = RoomIdOf(request.path, "skip");
    auto table = Find(roomId, false);
    // No table means 409 for a room that exists and 404 for one that does not.
    if (!table) return Text(channel_.Record(roomId) ? 409 : 404, "no round runs");
    std::lock_guard lock(table->mutex);
    if (auto error = table->round->Skip(table->room, Now())) return Text(409, *error);
    return Json(table->round->View());
}

RoundTicker::RoundTicker(std::function<void()> poll, double intervalSeconds) {
    auto interval = std::chrono::duration<double>(intervalSeconds);
    thread_ = std::thread([this, poll = std::move(poll), interval] {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            // The wait counts from the end of the last poll, so a 0.1 s interval with a 0.03 s
            // poll ticks about every 0.13 s. The predicate ignores spurious wakeups.
            wake_.wait_for(lock, interval, [this] { return stop_; });
            if (stop_) break;
            // Unlocked during the poll so that the destructor can set the stop flag meanwhile.
            lock.unlock();
            poll();
            lock.lock();
        }
    });
}

RoundTicker::~RoundTicker() {
    {
        // Set under the mutex, or the thread could test the flag, miss the notify and sleep a full
        // interval. The lock must end before the join, since the thread needs it to leave its
        // loop.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

// The handlers hold a bare pointer to the hub, so it must outlive their use by the server.
void RoundHub::Install(TestServer& server, const LobbyHooks& hooks) {
    server.On("POST", kHubPort, "/dev/rooms/*/next", Guarded(hooks, [this](const Request& r) { return Next(r); }));
    server.On("POST", kHubPort, "/dev/rooms/*/skip", Guarded(hooks, [this](const Request& r) { return Skip(r); }));
}

}  // namespace devserver::dev
