/*
 * Keeps the hub's rooms in memory and serves them over HTTP and one socket per member. A room is
 * created by request, an admitted upgrade reserves a seat, and the opened socket turns that seat
 * into a member; messages, closings and a timer then change the room. One mutex guards this state.
 * Calls into the round engine are returned as functions and run after the mutex is released, since
 * the engine's channel back into the rooms locks it too. Install must come before requests and
 * socket events, because it sets the server and the hooks.
 */
#include "dev/Rooms.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

#include "dev/Answers.h"
#include "dev/LobbyStore.h"
#include "dev/Store.h"
#include "dev/WorldFiles.h"
#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "json/Json.h"
#include "json/Value.h"

namespace devserver::dev {
namespace {

using MurvaleCommon::Client;
using MurvaleCommon::RoomDataElement;

// Both prefixes end with the slash before the id, as RoomIdOf cuts exactly their length off the
// path.
constexpr std::string_view kRoomPrefix = "/hub/free/room/";
constexpr std::string_view kDevRoomsPrefix = "/dev/rooms/";
constexpr const char* kRoomSocketPattern = "/hub/free/room/*/ws";
// The game status between rounds; the code below takes any other value as a running round.
constexpr const char* kWaiting = "GAME_NONE";
// Kept in roomStatus and not in gameStatus, so a room in a kick vote still counts as waiting for a
// round.
constexpr const char* kKicking = "KICKING";
constexpr int64_t kKnockFunction = 19;
constexpr int64_t kSuperHostFunction = 18;
// The operator's account, which no vote or host removes.
constexpr int64_t kOperatorId = 1;
constexpr int kNoticeLimit = 512;  // UTF-16 units of a super host's notice

// The codes a member may send. Everything else, the server's own codes in
// particular, is dropped: receivers cannot tell a relayed text from ours.
const std::set<std::string_view> kClientCodes = {
    "READY",       "UNREADY", "GAME_START",  "GET_GAME_INFO", "EXPLAIN",   "LATE_EXPLAIN",   "TIME_EXTEND",
    "TIME_REDUCE", "VOTE",    "LIAR_SELECT", "CHAT",          "FORCE_OUT", "VOTE_FORCE_OUT", "UPDATE_ROOM"};
// The round's own codes: the round engine checks and relays them.
const std::set<std::string_view> kRoundCodes = {"EXPLAIN",     "LATE_EXPLAIN", "TIME_EXTEND",
                                                "TIME_REDUCE", "VOTE",         "LIAR_SELECT"};
// Phases in which no client chats; a line then is not ours to pass on.
const std::set<std::string_view> kNoChatPhases = {"GAME_EXPLAIN", "GAME_VOTE", "GAME_LIAR_SELECT", "GAME_RESULT"};

// The room id of "/hub/free/room/<id>" + suffix; "" when the path has another shape.
std::string RoomIdOf(std::string_view path, std::string_view prefix, std::string_view suffix) {
    // The length test stops prefix and suffix from sharing a slash: "/hub/free/room/ws" begins
    // with the 15-character prefix and ends with "/ws", but its 17 characters are fewer than 18,
    // so it names no room.
    if (!path.starts_with(prefix) || !path.ends_with(suffix) || path.size() < prefix.size() + suffix.size())
        return "";
    std::string_view id = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    // Without this, "/hub/free/room/12/knock" read with an empty suffix would give the id
    // "12/knock".
    if (id.find('/') != std::string_view::npos) return "";
    return std::string(id);
}

// Either status bars an account both from creating a room and from entering one.
bool Banned(const MurvaleCommon::AccountInfo& account) { return account.Status == 2 || account.Status == 9; }

// A room message: {"code", "payload", "senderId"}.
std::string Envelope(const char* code, json::Value payload, int64_t senderId) {
    json::Value message = json::Value::object();
    message["code"] = code;
    message["payload"] = std::move(payload);
    message["senderId"] = senderId;
    return json::Dump(message);
}

json::Value ClientsPayload(const std::vector<Client>& clients) {
    // Carries the whole member list as it stands after a change, not the difference.
    json::Value payload = json::Value::object();
    payload["clients"] = json::ToValue(json::Mode::Full, clients);
    return payload;
}

// "READY"/"UNREADY": who changed (0 for none) and every member's flag.
json::Value ReadyPayload(int64_t userId, const std::vector<Client>& clients) {
    json::Value payload = json::Value::object();
    payload["user_id"] = userId;
    payload["clients"] = json::ToValue(json::Mode::Full, clients);
    return payload;
}

// A member who watches the running round without playing in it.
bool Observing(const RoomDataElement& room, const Client& c) { return room.gameStatus != kWaiting && !c.isPlayer; }

// A deferred call into the round engine, made once the rooms' lock is released.
using Then = std::function<void()>;

// Strict reading of a JSON object body: a present field of the wrong kind is
// an error, never a silent default.
class BodyFields {
public:
    // Keeps a reference, so the parsed body must outlive the reader. A failed read notes its
    // reason and returns, which lets a caller read a whole set of fields and look at Error() once.
    explicit BodyFields(const json::Value& object) : object_(object) {}

    std::optional<int64_t> Int(const char* name, std::optional<int64_t> fallback = std::nullopt) {
        auto it = object_.find(name);
        // A null counts as an absent field. Without a fallback the error is noted and the returned
        // fallback is itself empty.
        if (it == object_.end() || it->is_null()) {
            if (!fallback) Fail(std::string("field ") + name + " missing");
            return fallback;
        }
        if (!it->is_number_integer()) {
            Fail(std::string("field ") + name + " is not a whole number");
            return std::nullopt;
        }
        return it->get<int64_t>();
    }
    std::optional<int32_t> Int32(const char* name, std::optional<int64_t> fallback = std::nullopt) {
        auto value = Int(name, fallback);
        if (!value) return std::nullopt;
        // Checked on the 64-bit value: 2147483648 is refused here, while a cast alone would turn
        // it negative.
        if (*value < INT32_MIN || *value > INT32_MAX) {
            Fail(std::string("field ") + name + " out of range");
            return std::nullopt;
        }
        return static_cast<int32_t>(*value);
    }
    bool Bool(const char* name) {
        auto it = object_.find(name);
        // An absent flag is simply false; unlike the other readers, this one has no error for a
        // missing field.
        if (it == object_.end() || it->is_null()) return false;
        if (!it->is_boolean()) {
            Fail(std::string("field ") + name + " is not true or false");
            return false;
        }
        return it->get<bool>();
    }
    std::optional<std::string> String(const char* name, std::optional<std::string> fallback = std::nullopt) {
        auto it = object_.find(name);
        if (it == object_.end() || it->is_null()) {
            if (!fallback) Fail(std::string("field ") + name + " missing");
            return fallback;
        }
        if (!it->is_string()) {
            Fail(std::string("field ") + name + " is not a string");
            return std::nullopt;
        }
        return it->get<std::string>();
    }
    const std::string& Error() const { return error_; }

private:
    void Fail(std::string why) {
        // The first failure is kept: a body without roomName and with a text as limit is answered
        // with the missing roomName.
        if (error_.empty()) error_ = std::move(why);
    }
    const json::Value& object_;
    std::string error_;
};

// What a room is made or changed with.
struct RoomSettings {
    std::string roomName;
    std::string password;
    int32_t limit = 0;
    int32_t gameMode = 0;
    int32_t talkSec = 0;
    int32_t presentQty = 0;
    int32_t minLp = 0;
    int32_t maxLp = 0;
    bool observed = false;
    bool observersSeeWord = false;
    bool openBook = false;
    bool friendly = false;
};

constexpr int kRoomNameLimit = 20;  // UTF-16 units

// The settings fields of a creation or an update; check f.Error() after.
std::optional<RoomSettings> ReadSettings(BodyFields& f) {
    RoomSettings s;
    auto roomName = f.String("roomName");
    // The one value here with a fallback: a body without a password asks for an open room.
    auto password = f.String("password", std::string());
    auto limit = f.Int32("limit");
    auto gameMode = f.Int32("gameMode");
    auto talkSec = f.Int32("talkSec");
    auto presentQty = f.Int32("presentQty");
    auto minLp = f.Int32("optionMinLP");
    auto maxLp = f.Int32("optionMaxLP");
    s.observed = f.Bool("isObserved");
    s.observersSeeWord = f.Bool("isOpenObservPresentation");
    s.openBook = f.Bool("optionOpenBook");
    s.friendly = f.Bool("optionFriendlyMatch");
    // An empty value here has already left its reason in f. A flag of the wrong kind does not
    // empty the result, so a caller has to look at f.Error() and not just at the returned
    // optional.
    if (!roomName || !password || !limit || !gameMode || !talkSec || !presentQty || !minLp || !maxLp)
        return std::nullopt;
    s.roomName = *roomName;
    s.password = *password;
    s.limit = *limit;
    s.gameMode = *gameMode;
    s.talkSec = *talkSec;
    s.presentQty = *presentQty;
    s.minLp = *minLp;
    s.maxLp = *maxLp;
    return s;
}

// Why a liar room cannot run with these settings; nullopt when it can.
std::optional<std::string> LiarRoomRefusal(const RoomSettings& s) {
    if (s.limit < 4 || s.limit > Rooms::kMaxMembers) return "limit must be 4 to 8";
    if (s.gameMode < 1 || s.gameMode > 3) return "gameMode must be 1, 2 or 3";
    // open book exists for the normal and spy modes only
    if (s.openBook && s.gameMode == 3) return "open book is for the normal and spy modes only";
    if (s.talkSec != 10 && s.talkSec != 15 && s.talkSec != 20 && s.talkSec != 25)
        return "talkSec must be 10, 15, 20 or 25";
    return std::nullopt;
}

// The match holds 20 candidate buttons and reads the first presentQty.
std::optional<std::string> WordCountRefusal(int32_t presentQty) {
    if (presentQty != 8 && presentQty != 12 && presentQty != 16 && presentQty != 20)
        return "presentQty must be 8, 12, 16 or 20";
    return std::nullopt;
}

// The settings onto a record; what only a talk-only room reads comes along.
void Apply(const RoomSettings& s, RoomDataElement& r) {
    // Id, host, members, status and subjects stay as they are. The subject list is set apart from
    // this: Create takes the full list, ApplyUpdate the checked choice of the host.
    r.name = s.roomName;
    r.password = s.password;
    r.limit = s.limit;
    r.gameMode = s.gameMode;
    r.isObserved = s.observed;
    r.isOpenObservPresentation = s.observersSeeWord;
    r.talkSec = s.talkSec;
    r.optionOpenBook = s.openBook;
    r.presentQty = s.presentQty;
    r.optionMinLP = s.minLp;
    r.optionMaxLP = s.maxLp;
    r.optionFriendlyMatch = s.friendly;
}

}  // namespace

// Holds the state behind Rooms. What is declared after the mutex up to the round hook is read and
// changed under it; the server pointer and hooks are set once by Install, without it.
struct Rooms::Impl {
    struct RoomState {
        // The part clients see. Its member list can name fixture players who have no entry in
        // sockets; broadcasts do not reach those.
        RoomDataElement record;
        bool visible = false;        // listed and joinable by everyone
        bool fixture = false;        // made by a development control
        engine::DateTime created;
        std::map<int64_t, int> sockets;  // member with a socket -> socket id
        // A kick vote from its "FORCE_OUT" to its result.
        struct KickVote {
            int64_t target = 0;
            std::set<int64_t> voters;  // the members when it started
            // Records who has voted but not how; the two counters below hold just the sums.
            std::set<int64_t> voted;
            int32_t agree = 0;
            int32_t disagree = 0;
            // When it passes, Poll ends the vote with the votes cast so far.
            engine::DateTime until;
        };
        // StartKickVote sets this together with roomStatus, and EndKickVote clears both together.
        std::optional<KickVote> kick;
    };
    // A member the server takes out itself when his own client has not left by then.
    struct Removal {
        std::string room;
        int64_t userId = 0;
        // The socket he had when the removal was scheduled. If he has left and come back on
        // another one, the new socket is not touched.
        int socket = 0;
        engine::DateTime at;
    };
    // An admitted upgrade whose socket is not open yet keeps a seat.
    struct Hold {
        std::string room;
        int64_t userId = 0;
        engine::DateTime until;
    };

    Store& store;
    LobbyStore& lobby;
    const WorldFiles& world;
    TestServer* server = nullptr;
    LobbyHooks hooks;

    std::mutex mutex;
    std::map<std::string, RoomState> rooms;
    // Counted as taken seats by DecideUpgrade until Opened uses them up or Sweep drops them.
    std::vector<Hold> holds;
    std::vector<Removal> removals;
    // The way back from RoomState::sockets. Opened fills both and Leave clears both; an entry in
    // one alone would leave a member who cannot speak or cannot be reached.
    std::map<int, std::pair<std::string, int64_t>> socketMembers;  // socket id -> room, member
    // Kept by player and not by room, so the pause also holds between knocks on different rooms.
    std::map<int64_t, engine::DateTime> lastKnock;
    int64_t nextId = 1;
    // Orders the room list; ids are text and would sort differently.
    int32_t nextIndex = 1;
    double kickSeconds = kKickVoteSeconds;
    // Null while no round engine is set. Deferred calls copy this pointer, so an engine replaced
    // by SetRounds lives on until such a call has finished.
    std::shared_ptr<RoundHook> rounds;

    // The round's way into its room: each call takes the rooms' lock.
    struct Link final : RoomChannel {
        Impl& impl;
        // Because its calls lock the mutex, none of them may be made from code that already holds
        // it: std::mutex is not recursive.
        explicit Link(Impl& i) : impl(i) {}
        int SendAll(const std::string& roomId, const std::string& text) override {
            std::lock_guard lock(impl.mutex);
            auto it = impl.rooms.find(roomId);
            return it == impl.rooms.end() ? 0 : impl.Broadcast(it->second, text);
        }
        bool SendTo(const std::string& roomId, int64_t userId, const std::string& text) override {
            std::lock_guard lock(impl.mutex);
            auto it = impl.rooms.find(roomId);
            return it != impl.rooms.end() && impl.SendTo(it->second, userId, text);
        }
        std::optional<RoomDataElement> Record(const std::string& roomId) override {
            std::lock_guard lock(impl.mutex);
            auto it = impl.rooms.find(roomId);
            if (it == impl.rooms.end()) return std::nullopt;
            // A copy, which the caller can read after the lock is gone.
            return it->second.record;
        }
        bool SetGameStatus(const std::string& roomId, const std::string& status) override {
            std::lock_guard lock(impl.mutex);
            auto it = impl.rooms.find(roomId);
            if (it == impl.rooms.end()) return false;
            RoomDataElement& r = it->second.record;
            r.gameStatus = status;
            // a new round starts from nobody ready, those who watched the last one included
            if (status == kWaiting)
                for (auto& c : r.clients) {
                    c.isReady = false;
                    c.isPlayer = true;
                }
            engine::Log::Info("devserver: room " + roomId + ": " + engine::Utf16Cut(status, 30));
            return true;
        }
    } link{*this};

    Impl(Store& s, LobbyStore& l, const WorldFiles& w) : store(s), lobby(l), world(w) {}

    // ---- helpers (under the mutex) ---------------------------------------------------

    static engine::DateTime Now() { return engine::Clock::UtcNow(); }

    // Drops lapsed seat holds and created rooms whose creator never came.
    void Sweep() {
        // No timer runs this. Requests that depend on up-to-date rooms call it first, so a lapsed
        // hold still takes its seat until the next such request.
        auto now = Now();
        // Comes first, since the search below must not see a lapsed hold as a reason to keep the
        // room.
        std::erase_if(holds, [&](const Hold& h) { return h.until < now; });
        for (auto it = rooms.begin(); it != rooms.end();) {
            const RoomState& room = it->second;
            bool held = std::any_of(holds.begin(), holds.end(), [&](const Hold& h) { return h.room == it->first; });
            // All conditions are needed: a visible room has had its creator, a fixture waits for
            // nobody, and a hold means the creator is between his admitted upgrade and his open
            // socket.
            if (!room.visible && !room.fixture && room.sockets.empty() && !held &&
                (now - room.created).TotalSeconds() >= kCreatorWaitSeconds) {
                engine::Log::Info("devserver: room " + it->first + " deleted, its creator never connected");
                // erase returns the next entry; advancing the erased iterator would be invalid.
                it = rooms.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::vector<int32_t> AllSubjects() const {
        std::vector<int32_t> out;
        auto file = world.Get("subjects.json");
        // A missing or unreadable file gives an empty list. Create then makes a room without
        // subjects, and ApplyUpdate knows none to accept.
        if (!file->exists) return out;
        json::Value rows;
        if (!json::Parse(file->text, rows) || !rows.is_array()) return out;
        // Rows without a whole SubjectId are passed over, and the rest still count.
        for (const auto& row : rows)
            if (row.is_object() && row.contains("SubjectId") && row["SubjectId"].is_number_integer())
                out.push_back(row["SubjectId"].get<int32_t>());
        return out;
    }

    // A room where this player has a socket or a held seat.
    bool InAnyRoom(int64_t userId) const {
        for (const auto& [id, room] : rooms)
            if (room.sockets.contains(userId)) return true;
        // Held seats count, so a second upgrade cannot be admitted while the player's first socket
        // is still opening.
        return std::any_of(holds.begin(), holds.end(), [&](const Hold& h) { return h.userId == userId; });
    }

    std::size_t HeldSeats(const std::string& roomId) const {
        return static_cast<std::size_t>(
            std::count_if(holds.begin(), holds.end(), [&](const Hold& h) { return h.room == roomId; }));
    }

    // A room's password is its host's to read; others learn only that there is one.
    static RoomDataElement AsSeenBy(RoomDataElement record, int64_t viewer) {
        // The test for 0 matters for a fixture without members, whose masterId can be 0: a viewer
        // without a session would otherwise match it as host. The record is a copy, so the stored
        // password stays.
        if (!record.password.empty() && (viewer == 0 || viewer != record.masterId)) record.password = "*";
        return record;
    }

    static int32_t FreeSeat(const RoomDataElement& record) {
        // Finds the lowest gap: with seats 0, 1 and 3 taken the next member gets 2, so a seat left
        // by someone is filled again.
        std::set<int32_t> taken;
        for (const auto& c : record.clients) taken.insert(c.index);
        int32_t seat = 0;
        while (taken.contains(seat)) ++seat;
        return seat;
    }

    // The number of members reached.
    int Broadcast(const RoomState& room, const std::string& text) {
        // Counts successful pushes, so a socket that is already going down is left out of the
        // number.
        int reached = 0;
        for (const auto& [user, socket] : room.sockets)
            if (server->Push(socket, text)) ++reached;
        return reached;
    }
    static std::string To(int reached) { return " to " + std::to_string(reached) + " members"; }

    bool SendTo(const RoomState& room, int64_t userId, const std::string& text) {
        auto socket = room.sockets.find(userId);
        return socket != room.sockets.end() && server->Push(socket->second, text);
    }

    // The pointer leads into r.clients and is good only until that list changes.
    static Client* MemberOf(RoomDataElement& r, int64_t userId) {
        auto it = std::find_if(r.clients.begin(), r.clients.end(), [&](const Client& c) { return c.userId == userId; });
        return it == r.clients.end() ? nullptr : &*it;
    }

    // One log line per room message: code, room, sender and what became of it.
    static void Note(const std::string& roomId, std::string_view code, int64_t sender, const std::string& what) {
        engine::Log::Info("devserver: room " + roomId + ": " + engine::Utf16Cut(code, 30) + " from " +
                          std::to_string(sender) + " " + what);
    }

    // The session's player (0 without a session); a wrong session is refused.
    std::optional<Response> Viewer(const Request& request, int64_t& viewer) {
        viewer = 0;
        return hooks.sessionUser(request, viewer);
    }

    // ---- the list and one room ------------------------------------------------------

    Response List(const Request& request) {
        int64_t viewer = 0;
        // A filled result is the refusal to send back; otherwise viewer is set, to 0 when there is
        // no session.
        if (auto r = Viewer(request, viewer)) return *r;
        std::lock_guard lock(mutex);
        Sweep();
        MurvaleCommon::NewRoomData answer;
        for (const auto& [id, room] : rooms)
            if (room.visible) answer.rooms.push_back(AsSeenBy(room.record, viewer));
        // The map orders ids as text, "10" before "2"; the index restores the order in which rooms
        // were made.
        std::stable_sort(answer.rooms.begin(), answer.rooms.end(),
                         [](const RoomDataElement& a, const RoomDataElement& b) { return a.index < b.index; });
        return Json(json::WriteFull(answer));
    }

    Response One(const Request& request) {
        int64_t viewer = 0;
        if (auto r = Viewer(request, viewer)) return *r;
        std::string id = RoomIdOf(request.path, kRoomPrefix, "");
        std::lock_guard lock(mutex);
        Sweep();
        auto it = rooms.find(id);
        // until its creator arrives a room is his alone
        if (it == rooms.end() || (!it->second.visible && (viewer == 0 || viewer != it->second.record.masterId)))
            return Text(404, "no such room");
        return Json(json::WriteFull(AsSeenBy(it->second.record, viewer)));
    }

    // ---- creation -------------------------------------------------------------------

    Response Create(const Request& request) {
        json::Value body;
        if (!json::Parse(request.body, body) || !body.is_object()) return Text(400, "body is not a JSON object");
        BodyFields f(body);
        auto userId = f.Int("userId");
        bool talkOnly = f.Bool("optionJustChat");
        auto settings = ReadSettings(f);
        // Past this line userId and settings are known to hold values, because a missing one has
        // noted an error. The dereferences below rely on it.
        if (!f.Error().empty()) return Text(400, f.Error());

        int64_t sessionUser = 0;
        if (auto r = Viewer(request, sessionUser)) return *r;
        // The comparison applies only when there is a session, as 0 means none.
        if (sessionUser != 0 && sessionUser != *userId) return Text(400, "userId is not the session's player");
        auto account = store.Account(*userId);
        if (!account) return Text(400, "no such player");
        if (Banned(*account)) return Text(400, "the player is banned");

        const RoomSettings& s = *settings;
        // Counted in UTF-16 units, so a character outside the basic plane, such as most emoji,
        // takes two of the 20.
        int units = engine::Utf16Length(s.roomName);
        if (units == 0 || units > kRoomNameLimit) return Text(400, "roomName must be 1 to 20 characters");
        if (talkOnly) {
            if (s.limit < 1 || s.limit > kMaxMembers) return Text(400, "limit must be 1 to 8");
        } else if (auto why = LiarRoomRefusal(s)) {
            return Text(400, *why);
        }
        // Applies to talk-only rooms too: their creation must carry 8, 12, 16 or 20 even though
        // the value is set to 0 further down.
        if (auto why = WordCountRefusal(s.presentQty)) return Text(400, *why);
        // Equal bounds are refused as well, so 100 to 100 is not a range.
        if (s.minLp >= s.maxLp) return Text(400, "optionMinLP must be below optionMaxLP");

        // Taken after the checks that need only the body and the account; from here on the shared
        // rooms are read and changed.
        std::lock_guard lock(mutex);
        Sweep();
        if (InAnyRoom(*userId)) return Text(400, "the player is in a room already");
        RoomState room;
        RoomDataElement& r = room.record;
        r.id = NewId();
        r.index = nextIndex++;
        r.masterId = *userId;
        r.masterNickname = account->NickName;
        r.gameStatus = kWaiting;
        // A new room starts with every subject the file lists; the host narrows them later with
        // UPDATE_ROOM.
        r.subjectList = AllSubjects();
        r.optionJustChat = talkOnly;
        Apply(s, r);
        // a talk-only room starts as plain talk, whatever word count came along
        if (talkOnly) r.presentQty = 0;
        // Starts the creator's waiting time. The room stays unlisted until his socket opens, and
        // Sweep deletes it if that does not happen in time.
        room.created = Now();
        // Written before the room is moved into the map, which empties what r refers to. The
        // password is left readable, as the answer goes to the room's own host.
        std::string answer = json::WriteFull(r);
        engine::Log::Info("devserver: room " + r.id + " \"" + r.name + "\" made by " + std::to_string(*userId));
        rooms.emplace(r.id, std::move(room));
        return Json(std::move(answer));
    }

    // Skips numbers a fixture has taken as its id. Needs the mutex, and the id must be used under
    // the same lock.
    std::string NewId() {
        while (rooms.contains(std::to_string(nextId))) ++nextId;
        return std::to_string(nextId++);
    }

    // ---- the room socket ------------------------------------------------------------

    int DecideUpgrade(const Request& request) {
        // Returns the HTTP status for the upgrade, 101 to admit. The lock spans the checks and the
        // hold at the end, so two players cannot both be promised the last seat.
        std::string roomId = RoomIdOf(request.path, kRoomPrefix, "/ws");
        std::lock_guard lock(mutex);
        Sweep();
        auto it = rooms.find(roomId);
        if (it == rooms.end()) return 404;
        RoomState& room = it->second;
        const RoomDataElement& r = room.record;
        auto userId = ParseInt(request.Query("userId"));
        if (!userId || *userId <= 0) return 400;
        // A new room admits its creator alone, and his arrival is what makes it visible to others.
        bool creatorFirst = !room.visible && !room.fixture && *userId == r.masterId;
        // To everyone else the room answers as if it did not exist.
        if (!room.visible && !creatorFirst) return 404;

        int64_t sessionUser = 0;
        if (Viewer(request, sessionUser)) return 403;
        if (sessionUser != 0 && sessionUser != *userId) return 403;
        auto account = store.Account(*userId);
        if (!account) return 403;

        // The creator has to send the password as well.
        if (!r.password.empty() && request.Query("password") != r.password) return 401;
        if (std::find(r.bannedUserId.begin(), r.bannedUserId.end(), *userId) != r.bannedUserId.end()) return 406;
        if (InAnyRoom(*userId)) return 406;
        // Members and held seats add up: with a limit of 6, five members and one hold make 6 and
        // the next player is refused.
        if (r.clients.size() + HeldSeats(roomId) >= static_cast<std::size_t>(std::min(r.limit, kMaxMembers)))
            return 406;
        // A running round lets newcomers in only as observers, and so only where the room allows
        // those.
        if (r.gameStatus != kWaiting && !r.isObserved) return 406;
        // Talk-only rooms skip the LP checks altogether.
        if (!r.optionJustChat) {
            if (account->Lpoints < kLpFloor) return 406;
            // the creation scene checks no bounds, so its own first entry is not held to them
            if (!creatorFirst && (account->Lpoints < r.optionMinLP || account->Lpoints > r.optionMaxLP)) return 406;
        }
        if (r.optionJustChat && r.presentQty > 10000) return 406;
        if (Banned(*account)) return 406;
        // Added last, so a refused upgrade leaves no seat behind. Opened turns it into a member,
        // or Sweep removes it after its time.
        holds.push_back(Hold{roomId, *userId, Now() + engine::TimeSpan::FromSeconds(kSeatHoldSeconds)});
        return 101;
    }

    void Opened(const SocketInfo& socket) {
        std::string roomId = RoomIdOf(socket.path, kRoomPrefix, "/ws");
        // A socket on another port or path is not a room's and is left alone.
        if (socket.port != kHubPort || roomId.empty()) return;
        // An unreadable id becomes 0, for which no hold can exist because DecideUpgrade refuses
        // ids below 1; the socket is then closed below.
        auto userId = ParseInt(socket.Query("userId")).value_or(0);
        std::lock_guard lock(mutex);
        auto hold = std::find_if(holds.begin(), holds.end(),
                                 [&](const Hold& h) { return h.room == roomId && h.userId == userId; });
        auto it = rooms.find(roomId);
        auto account = store.Account(userId);
        // The hold can have lapsed, or the room can have gone, between the admitted upgrade and
        // this event.
        if (hold == holds.end() || it == rooms.end() || !account) {
            if (hold != holds.end()) holds.erase(hold);
            engine::Log::Info("devserver: room socket " + std::to_string(socket.id) + " closed, its seat is gone");
            server->CloseSocket(socket.id, 1008, "no seat");
            return;
        }
        // The hold ends here whether or not he gets in; kept longer, it would count his seat
        // twice.
        holds.erase(hold);
        RoomState& room = it->second;
        RoomDataElement& r = room.record;
        // the seat held for him may be gone since (a lower limit): never more members than seats
        if (r.clients.size() >= static_cast<std::size_t>(std::min(r.limit, kMaxMembers))) {
            engine::Log::Info("devserver: room " + roomId + ": " + std::to_string(userId) + " not let in, no seat is free");
            server->CloseSocket(socket.id, 1008, "no seat");
            return;
        }
        Client member;
        member.userId = userId;
        member.userNickname = account->NickName;
        member.lp = account->Lpoints;
        // Must be chosen before he is added to the list it searches.
        member.index = FreeSeat(r);
        member.isConnected = true;
        // Whoever enters during a round watches it; SetGameStatus makes him a player once the room
        // waits again.
        member.isPlayer = r.gameStatus == kWaiting;
        member.isMaster = userId == r.masterId;
        // The member list and both socket maps change together here, and Leave undoes all three.
        r.clients.push_back(member);
        room.sockets[userId] = socket.id;
        socketMembers[socket.id] = {roomId, userId};
        // The first to arrive in an unlisted room is its creator, since DecideUpgrade admits
        // nobody else.
        if (!room.visible) {
            room.visible = true;
            engine::Log::Info("devserver: room " + roomId + " listed, its creator is in");
        }
        // Sent after he is added, so the newcomer gets the list too and finds himself in it.
        int reached = Broadcast(room, Envelope("JOIN", ClientsPayload(r.clients), userId));
        engine::Log::Info("devserver: room " + roomId + ": JOIN from " + std::to_string(userId) + To(reached));
    }

    void Closed(const SocketInfo& socket) {
        // The inner block releases the lock before the round engine is called; the engine may
        // answer through link, which would otherwise wait for this very thread.
        Then then;
        {
            std::lock_guard lock(mutex);
            then = Leave(socket.id);
        }
        if (then) then();
    }

    // Takes a socket's member out of his room and returns what is to be told to the round, if one
    // runs. Needs the mutex; the caller runs the result after releasing it. A second call for the
    // same socket finds no entry and does nothing.
    Then Leave(int socketId) {
        auto member = socketMembers.find(socketId);
        if (member == socketMembers.end()) return {};
        // These are copies, so they stay usable after the map entry is erased in the next line.
        auto [roomId, userId] = member->second;
        socketMembers.erase(member);
        auto it = rooms.find(roomId);
        if (it == rooms.end()) return {};
        RoomState& room = it->second;
        RoomDataElement& r = room.record;
        room.sockets.erase(userId);
        std::erase_if(r.clients, [&](const Client& c) { return c.userId == userId; });
        bool roundRuns = rounds && r.gameStatus != kWaiting;
        // Copies the record into the returned call, already without the leaving member. It has to
        // be used while the room still exists, because r refers into it.
        auto tellRound = [&]() -> Then {
            if (!roundRuns) return {};
            return [hook = rounds, left = r, userId] { hook->Left(left, userId); };
        };
        if (r.clients.empty()) {
            engine::Log::Info("devserver: room " + roomId + " deleted, its last member left");
            // Made before the erase, which destroys the record it copies.
            Then then = tellRound();
            rooms.erase(it);
            return then;
        }
        int reached = Broadcast(room, Envelope("DISCONNECT", ClientsPayload(r.clients), userId));
        engine::Log::Info("devserver: room " + roomId + ": DISCONNECT from " + std::to_string(userId) + To(reached));
        // Comes after the empty-room return above, so there is someone left to take over.
        if (r.masterId == userId) HandOver(room, userId);
        // A leaving voter can complete the vote: of four voters three have voted and the fourth
        // leaves, so nobody is waited for any longer. A leaving target ends it without a kick.
        if (room.kick && (room.kick->target == userId || AllVoted(room))) EndKickVote(room, room.kick->target == userId);
        return tellRound();
    }

    // The next host: players before observers, then the lowest seat.
    void HandOver(RoomState& room, int64_t userId) {
        RoomDataElement& r = room.record;
        const std::string& roomId = r.id;
        // Needs at least one member, as next is dereferenced. An observer on seat 0 loses to
        // players on seats 2 and 3, and seat 2 becomes host.
        auto next = std::min_element(r.clients.begin(), r.clients.end(), [](const Client& a, const Client& b) {
            if (a.isPlayer != b.isPlayer) return a.isPlayer;
            return a.index < b.index;
        });
        r.masterId = next->userId;
        r.masterNickname = next->userNickname;
        // Set anew for everyone, so the old flag cannot remain beside the new one.
        for (auto& c : r.clients) c.isMaster = c.userId == r.masterId;
        json::Value change = json::Value::object();
        change["lastMasterId"] = userId;
        change["newMasterId"] = r.masterId;
        // The sender 0 marks a message of the server's own.
        int reached = Broadcast(room, Envelope("LEAVE_MASTER", std::move(change), 0));
        engine::Log::Info("devserver: room " + roomId + ": LEAVE_MASTER, " + std::to_string(r.masterId) + " hosts" +
                          To(reached));
    }

    // ---- what members send ----------------------------------------------------------

    void Message(int socketId, const std::string& text) {
        Then then;
        {
            std::lock_guard lock(mutex);
            then = Handle(socketId, text);
        }
        if (then) then();
    }

    Then Handle(int socketId, const std::string& text) {
        auto member = socketMembers.find(socketId);
        // A message can still arrive from a socket whose member was already taken out, and is then
        // ignored.
        if (member == socketMembers.end()) return {};
        // The sender is the member registered for the socket; a senderId written into the message
        // is not read.
        auto [roomId, sender] = member->second;
        auto it = rooms.find(roomId);
        if (it == rooms.end()) return {};
        RoomState& room = it->second;
        json::Value envelope;
        if (!json::Parse(text, envelope) || !envelope.is_object() || !envelope.contains("code") ||
            !envelope["code"].is_string()) {
            Note(roomId, "?", sender, "dropped, not a room message");
            return {};
        }
        const std::string code = envelope["code"].get<std::string>();
        if (!kClientCodes.contains(code)) {
            Note(roomId, code, sender, "dropped, not a member's code");
            return {};
        }
        // A missing payload becomes null, and the methods that use a payload check its kind
        // themselves.
        const json::Value payload = envelope.contains("payload") ? envelope["payload"] : json::Value();
        if (code == "READY" || code == "UNREADY") {
            Ready(room, sender, code, code == "READY");
            return {};
        }
        if (code == "CHAT") {
            Chat(room, sender, payload);
            return {};
        }
        if (code == "UPDATE_ROOM") {
            Update(room, sender, payload);
            return {};
        }
        if (code == "FORCE_OUT") {
            StartKickVote(room, sender, payload);
            return {};
        }
        if (code == "VOTE_FORCE_OUT") {
            KickVote(room, sender, payload);
            return {};
        }
        if (code == "GAME_START") return Start(room, sender);
        if (code == "GET_GAME_INFO") return GameInfo(room, sender);
        if (kRoundCodes.contains(code)) {
            // The engine is left alone while the room waits, so late votes or explanations do not
            // reach it after a round.
            if (!rounds || room.record.gameStatus == kWaiting) {
                Note(roomId, code, sender, "dropped, no round runs");
                return {};
            }
            Note(roomId, code, sender, "to the round");
            // Everything is copied into the call, since the room may be gone by the time it runs
            // without the lock.
            return [hook = rounds, roomId, sender, code, text = json::Dump(payload)] {
                hook->Message(roomId, sender, code, text);
            };
        }
        // The codes now in kClientCodes have a branch above; this catches one added there without
        // a handler.
        Note(roomId, code, sender, "dropped, not handled here");
        return {};
    }

    // "READY"/"UNREADY": while waiting, the flag and every member's flags to all.
    void Ready(RoomState& room, int64_t sender, const std::string& code, bool ready) {
        RoomDataElement& r = room.record;
        // The flags stay as they are during a round and during a kick vote.
        if (r.gameStatus != kWaiting || r.roomStatus == kKicking) {
            Note(r.id, code, sender, "dropped, the room is not waiting");
            return;
        }
        Client* c = MemberOf(r, sender);
        if (!c) return;
        c->isReady = ready;
        int reached = Broadcast(room, Envelope(code.c_str(), ReadyPayload(sender, r.clients), sender));
        // To() begins with a space for appending to a sentence; Note adds its own, so the first
        // character is dropped.
        Note(r.id, code, sender, To(reached).substr(1));
    }

    // A chat line: the sender is the socket's; an observer's line goes to observers only.
    void Chat(RoomState& room, int64_t sender, const json::Value& payload) {
        RoomDataElement& r = room.record;
        if (!payload.is_object() || !payload.contains("code2") || !payload["code2"].is_string()) {
            Note(r.id, "CHAT", sender, "dropped, no code2");
            return;
        }
        const std::string code2 = payload["code2"].get<std::string>();
        // Both super host messages branch off before the phase checks below, so they work during a
        // round too.
        if (code2 == "SUPER_KICK") return SuperKick(room, sender, payload);
        if (code2 == "SUPER_HOST_NOTICE") return SuperHostNotice(room, sender, payload);
        if (code2 != "CHAT") {
            Note(r.id, "CHAT", sender, "(" + engine::Utf16Cut(code2, 30) + ") dropped, not handled here");
            return;
        }
        if (!payload.contains("msg") || !payload["msg"].is_string()) {
            Note(r.id, "CHAT", sender, "dropped, no msg");
            return;
        }
        // Trimmed before it is cut, so leading blanks do not use up the limit and a line of blanks
        // ends up empty and is dropped.
        std::string line = engine::Utf16Cut(engine::Trim(payload["msg"].get<std::string>()), kChatLineLimit);
        if (line.empty()) {
            Note(r.id, "CHAT", sender, "dropped, an empty line");
            return;
        }
        if (kNoChatPhases.contains(r.gameStatus) || r.roomStatus == kKicking) {
            Note(r.id, "CHAT", sender, "dropped, no chat in " + engine::Utf16Cut(r.roomStatus == kKicking ? r.roomStatus : r.gameStatus, 30));
            return;
        }
        Client* c = MemberOf(r, sender);
        if (!c) return;
        // Built anew from the two known fields, so extra fields in the sender's payload are not
        // passed on.
        json::Value relayed = json::Value::object();
        relayed["code2"] = "CHAT";
        relayed["msg"] = std::move(line);
        std::string text = Envelope("CHAT", std::move(relayed), sender);
        int reached = 0;
        // Keeps those who watch from telling the players what they see. A player's line goes to
        // the whole room, observers included.
        if (Observing(r, *c)) {
            for (const Client& other : r.clients)
                if (Observing(r, other) && SendTo(room, other.userId, text)) ++reached;
            Note(r.id, "CHAT", sender, "to " + std::to_string(reached) + " observers");
        } else {
            reached = Broadcast(room, text);
            Note(r.id, "CHAT", sender, To(reached).substr(1));
        }
    }

    // ---- running the room: settings, kick vote, super host ------------------------

    bool HoldsSuperHost(int64_t userId) {
        // The lobby store counts in whole seconds, so the microseconds are divided down.
        for (const auto& f : lobby.Functions(userId, Now().UnixMicroseconds() / 1'000'000))
            if (f.itemId == kSuperHostFunction) return true;
        return false;
    }

    // Why the host's "UPDATE_ROOM" cannot be applied; nullopt when `r` holds it.
    std::optional<std::string> ApplyUpdate(RoomDataElement& r, const json::Value& payload) {
        if (!payload.is_object()) return "not an object";
        BodyFields f(payload);
        // Changes go onto a copy that replaces the record at the very end, so a refusal halfway
        // leaves the room as it was.
        RoomDataElement changed = r;
        if (r.optionJustChat) {
            // a talk-only room's options: its name, seats, password and mode
            auto roomName = f.String("roomName");
            auto password = f.String("password", std::string());
            auto limit = f.Int32("limit");
            auto mode = f.Int32("presentQty");
            if (!f.Error().empty()) return f.Error();
            if (*limit < 1 || *limit > kMaxMembers) return "limit must be 1 to 8";
            // In a talk-only room presentQty holds a mode and not a word count, which is why
            // ReadSettings and its word count check are not used on this branch.
            if (*mode < 0 || *mode > 2) return "presentQty must be a mode 0 to 2";
            // An update shortens a long name where Create refuses it: 25 units become the first
            // 20.
            changed.name = engine::Utf16Cut(*roomName, kRoomNameLimit);
            changed.password = *password;
            changed.limit = *limit;
            changed.presentQty = *mode;
        } else {
            auto settings = ReadSettings(f);
            std::vector<int32_t> subjects;
            auto list = payload.find("subjectList");
            if (list == payload.end() || !list->is_array()) return "subjectList missing or not a list";
            // Has to come before settings is dereferenced, which is empty when a required field
            // was missing.
            if (!f.Error().empty()) return f.Error();
            auto known = AllSubjects();
            for (const auto& id : *list) {
                if (!id.is_number_integer()) return "subjectList holds something else than ids";
                // Compared as 64 bits against the known 32-bit ids, so an oversized number matches
                // none and the later cast cannot change a value.
                auto subject = id.get<int64_t>();
                if (std::find(known.begin(), known.end(), subject) == known.end()) return "an unknown subject";
                // A repeated id is taken once, in the order of first mention: 3, 5, 3 gives 3, 5.
                if (std::find(subjects.begin(), subjects.end(), subject) == subjects.end())
                    subjects.push_back(static_cast<int32_t>(subject));
            }
            if (subjects.empty()) return "no subject";
            if (auto why = LiarRoomRefusal(*settings)) return why;
            if (auto why = WordCountRefusal(settings->presentQty)) return why;
            if (settings->minLp >= settings->maxLp) return "optionMinLP must be below optionMaxLP";
            RoomSettings s = *settings;
            s.roomName = engine::Utf16Cut(s.roomName, kRoomNameLimit);
            Apply(s, changed);
            changed.subjectList = std::move(subjects);
        }
        if (changed.name.empty()) return "an empty name";
        // Five members in a room of eight refuse a new limit of four. Members are not put out by a
        // change of settings.
        if (static_cast<std::size_t>(changed.limit) < r.clients.size()) return "fewer seats than members";
        r = std::move(changed);
        return std::nullopt;
    }

    // "UPDATE_ROOM" from the host while the room waits: applied at once (a
    // new password holds for later entries) and told to every member, who
    // then read the record again. A refused one is only logged.
    void Update(RoomState& room, int64_t sender, const json::Value& payload) {
        RoomDataElement& r = room.record;
        std::optional<std::string> why;
        if (sender != r.masterId) {
            why = "not the host";
        } else if (r.gameStatus != kWaiting || (r.optionJustChat && r.presentQty > 10000)) {
            why = "a round runs";
        } else if (r.roomStatus == kKicking) {
            why = "a kick vote runs";
        } else {
            why = ApplyUpdate(r, payload);
        }
        if (why) {
            Note(r.id, "UPDATE_ROOM", sender, "dropped, " + *why);
            return;
        }
        // the record is every member's to reload; the password is not for all of them
        int reached = Broadcast(room, Envelope("UPDATE_ROOM", "", sender));
        Note(r.id, "UPDATE_ROOM", sender, "applied" + To(reached));
    }

    // "FORCE_OUT" from the host while the room waits: the room shows
    // "KICKING" before anyone hears of it, the members of this moment vote.
    void StartKickVote(RoomState& room, int64_t sender, const json::Value& payload) {
        RoomDataElement& r = room.record;
        // Stays 0 when the field is missing or not a whole number, which the checks below refuse.
        int64_t target = 0;
        if (payload.is_object() && payload.contains("forceOutUserId") && payload["forceOutUserId"].is_number_integer())
            target = payload["forceOutUserId"].get<int64_t>();
        std::string why;
        if (sender != r.masterId) why = "not the host";
        else if (r.gameStatus != kWaiting) why = "a round runs";
        else if (room.kick) why = "a kick vote runs";
        else if (target == 0) why = "no forceOutUserId";
        else if (target == sender) why = "the host himself";
        else if (target == kOperatorId) why = "the operator";
        else if (!MemberOf(r, target)) why = "not a member";
        if (!why.empty()) {
            Note(r.id, "FORCE_OUT", sender, "dropped, " + why);
            return;
        }
        RoomState::KickVote vote;
        vote.target = target;
        // The target and the host are among the voters and so count towards the majority. Someone
        // who joins later is not.
        for (const auto& c : r.clients) vote.voters.insert(c.userId);
        // The duration is read once, so changing it does not move the end of a vote already
        // running.
        vote.until = Now() + engine::TimeSpan::FromSeconds(kickSeconds);
        room.kick = std::move(vote);
        r.roomStatus = kKicking;
        json::Value relayed = json::Value::object();
        relayed["forceOutUserId"] = target;
        // Sent to the target as well.
        int reached = Broadcast(room, Envelope("FORCE_OUT", std::move(relayed), sender));
        Note(r.id, "FORCE_OUT", sender, "vote on " + std::to_string(target) + " started" + To(reached));
    }

    // "VOTE_FORCE_OUT": one secret vote of each voter; the vote closes once
    // every voter still in the room has voted.
    void KickVote(RoomState& room, int64_t sender, const json::Value& payload) {
        RoomDataElement& r = room.record;
        if (!room.kick) return Note(r.id, "VOTE_FORCE_OUT", sender, "dropped, no kick vote runs");
        auto& vote = *room.kick;
        if (!payload.is_object() || !payload.contains("agree") || !payload["agree"].is_boolean())
            return Note(r.id, "VOTE_FORCE_OUT", sender, "dropped, no agree");
        // Keeps out members who joined after the start and a second vote by the same member.
        if (!vote.voters.contains(sender) || vote.voted.contains(sender))
            return Note(r.id, "VOTE_FORCE_OUT", sender, "dropped, not a voter or voted already");
        vote.voted.insert(sender);
        (payload["agree"].get<bool>() ? vote.agree : vote.disagree) += 1;
        // Says that he voted but not which way.
        Note(r.id, "VOTE_FORCE_OUT", sender, "counted");
        if (AllVoted(room)) EndKickVote(room, false);
    }

    bool AllVoted(const RoomState& room) const {
        // Requires a running vote, since kick is dereferenced. Voters who left are no longer in
        // the member list and are not waited for; a fixture member without a socket cannot vote,
        // so with one present the vote runs to its deadline.
        const auto& vote = *room.kick;
        return std::all_of(room.record.clients.begin(), room.record.clients.end(), [&](const Client& c) {
            return !vote.voters.contains(c.userId) || vote.voted.contains(c.userId);
        });
    }

    // The result to everyone: more than half of the voters agreeing bans the
    // target and takes him out; his leaving first ends it unkicked.
    void EndKickVote(RoomState& room, bool targetLeft) {
        RoomDataElement& r = room.record;
        // Taken out and cleared first, so the room is already back to normal when the result is
        // sent.
        auto vote = std::move(*room.kick);
        room.kick.reset();
        r.roomStatus = "";
        // The number at the start: voters who left or did not vote still count, in effect against
        // the kick.
        const auto voters = static_cast<int32_t>(vote.voters.size());
        // Of 5 voters 3 must agree, as 6 > 5. With 4 voters 2 are not enough, as 4 > 4 fails, and
        // it takes 3.
        bool kicked = !targetLeft && 2 * vote.agree > voters;
        if (kicked) {
            // DecideUpgrade reads this list, so the target cannot come back into this room.
            if (std::find(r.bannedUserId.begin(), r.bannedUserId.end(), vote.target) == r.bannedUserId.end())
                r.bannedUserId.push_back(vote.target);
            RemoveLater(room, vote.target);
        }
        json::Value result = json::Value::object();
        result["forceOutUserId"] = vote.target;
        result["agree"] = vote.agree;
        result["disagree"] = vote.disagree;
        result["clientsLength"] = voters;
        result["kicked"] = kicked;
        int reached = Broadcast(room, Envelope("SERVER_FORCE_OUT_END", std::move(result), 0));
        engine::Log::Info("devserver: room " + r.id + ": kick vote on " + std::to_string(vote.target) + " " +
                          std::to_string(vote.agree) + "/" + std::to_string(vote.disagree) + "/" +
                          std::to_string(voters) + (kicked ? ", kicked" : ", not kicked") + To(reached));
    }

    // His client leaves by itself; if it has not after a grace, the server
    // takes him out.
    void RemoveLater(const RoomState& room, int64_t userId) {
        auto socket = room.sockets.find(userId);
        // A fixture member has no socket to close, so nothing is scheduled for him.
        if (socket == room.sockets.end()) return;
        removals.push_back(Removal{room.record.id, userId, socket->second,
                                   Now() + engine::TimeSpan::FromSeconds(kLeaveGraceSeconds)});
    }

    // "CHAT" "SUPER_KICK" from the host holding super host: relayed, and the
    // member named in msg is taken out if his client does not leave.
    void SuperKick(RoomState& room, int64_t sender, const json::Value& payload) {
        RoomDataElement& r = room.record;
        std::optional<int64_t> target;
        // The id arrives as text; one that cannot be read leaves target empty and is refused
        // below.
        if (payload.contains("msg") && payload["msg"].is_string()) target = ParseInt(payload["msg"].get<std::string>());
        std::string why;
        if (sender != r.masterId) why = "not the host";
        else if (!target) why = "no member id";
        else if (*target == sender) why = "the host himself";
        else if (*target == kOperatorId) why = "the operator";
        else if (!MemberOf(r, *target)) why = "not a member";
        else if (!HoldsSuperHost(sender)) why = "super host is not held";
        // The dated function is looked up last in the chain above, so the lobby store is asked
        // only when the cheaper checks have passed.
        if (!why.empty()) return Note(r.id, "CHAT", sender, "(SUPER_KICK) dropped, " + why);
        json::Value relayed = json::Value::object();
        relayed["code2"] = "SUPER_KICK";
        relayed["msg"] = std::to_string(*target);
        int reached = Broadcast(room, Envelope("CHAT", std::move(relayed), sender));
        // Unlike a lost kick vote this records no ban, so the member may enter again.
        RemoveLater(room, *target);
        Note(r.id, "CHAT", sender, "(SUPER_KICK) of " + std::to_string(*target) + To(reached));
    }

    // "CHAT" "SUPER_HOST_NOTICE" from the host holding super host, to all.
    void SuperHostNotice(RoomState& room, int64_t sender, const json::Value& payload) {
        RoomDataElement& r = room.record;
        std::string notice;
        if (payload.contains("msg") && payload["msg"].is_string())
            notice = engine::Utf16Cut(engine::Trim(payload["msg"].get<std::string>()), kNoticeLimit);
        // A missing or non-boolean isActive counts as false.
        bool active = payload.contains("isActive") && payload["isActive"].is_boolean() && payload["isActive"].get<bool>();
        std::string why;
        if (sender != r.masterId) why = "not the host";
        else if (notice.empty()) why = "an empty notice";
        else if (!HoldsSuperHost(sender)) why = "super host is not held";
        if (!why.empty()) return Note(r.id, "CHAT", sender, "(SUPER_HOST_NOTICE) dropped, " + why);
        json::Value relayed = json::Value::object();
        relayed["code2"] = "SUPER_HOST_NOTICE";
        relayed["isActive"] = active;
        relayed["msg"] = std::move(notice);
        int reached = Broadcast(room, Envelope("CHAT", std::move(relayed), sender));
        Note(r.id, "CHAT", sender, "(SUPER_HOST_NOTICE)" + To(reached));
    }

    // Kick votes whose time is up and members whose client did not leave;
    // called on the server thread every few milliseconds.
    void Poll() {
        std::vector<Then> then;
        {
            std::lock_guard lock(mutex);
            auto now = Now();
            // The votes cast by then decide: 2 agreeing of 5 voters give 4 > 5, which fails, and
            // the target stays.
            for (auto& [id, room] : rooms)
                if (room.kick && room.kick->until <= now) EndKickVote(room, false);
            // Entries that are due leave the waiting list first, so each is handled once whether
            // or not its member is still there.
            std::vector<Removal> due;
            std::erase_if(removals, [&](const Removal& removal) {
                if (removal.at > now) return false;
                due.push_back(removal);
                return true;
            });
            for (const auto& removal : due) {
                auto member = socketMembers.find(removal.socket);
                // He may have left in time, in which case his socket has no member any more.
                if (member == socketMembers.end() || member->second.second != removal.userId) continue;
                engine::Log::Info("devserver: room " + removal.room + ": " + std::to_string(removal.userId) +
                                  " did not leave, taken out");
                // Before the socket is closed, so the closing event finds no member and the room
                // does not hear of his leaving twice.
                then.push_back(Leave(removal.socket));
                server->CloseSocket(removal.socket, 1000, "removed from the room");
            }
        }
        // Outside the block above, because these calls into the round engine must not run under
        // the lock.
        for (auto& fn : then)
            if (fn) fn();
    }

    // Why the room cannot start a round now; "" when it can.
    static std::string StartRefusal(const RoomDataElement& r, int64_t sender) {
        if (sender != r.masterId) return "not the host";
        if (r.gameStatus != kWaiting) return "a round runs";
        if (r.roomStatus == kKicking) return "a kick vote runs";
        if (r.optionJustChat) return "a talk-only room";
        // Mode 2 needs five members, the other modes three.
        std::size_t least = r.gameMode == 2 ? 5 : 3;
        if (r.clients.size() < least) return "fewer than " + std::to_string(least) + " members";
        // The host is included: his own flag must be set too.
        if (!std::all_of(r.clients.begin(), r.clients.end(), [](const Client& c) { return c.isReady; }))
            return "not everyone is ready";
        return "";
    }

    // A refused start: the host hears everyone's flags again, from nobody,
    // so his start button follows the room instead of staying off.
    void AnswerRefusedStart(RoomState& room) {
        const RoomDataElement& r = room.record;
        SendTo(room, r.masterId, Envelope("READY", ReadyPayload(0, r.clients), 0));
    }

    Then Start(RoomState& room, int64_t sender) {
        RoomDataElement& r = room.record;
        std::string why = StartRefusal(r, sender);
        if (!why.empty()) {
            Note(r.id, "GAME_START", sender, "refused, " + why);
            // Only the host gets an answer; a start sent by another member is just logged.
            if (sender == r.masterId) AnswerRefusedStart(room);
            return {};
        }
        // Checked before anything changes, so without an engine the room stays waiting with its
        // flags as they were.
        if (!rounds) {
            Note(r.id, "GAME_START", sender, "accepted; no round engine, nothing starts");
            return {};
        }
        // Kept for the case that the engine declines, when status, sequence and flags are put back
        // from it.
        RoomDataElement before = r;
        for (auto& c : r.clients) {
            c.isPlayer = true;
            c.isReady = false;
        }
        // Numbers the room's rounds; the undo below uses it to recognise the round it belongs to.
        r.gameSequence += 1;
        // Set under this lock, before the engine is asked, so a second GAME_START arriving
        // meanwhile is refused as a round already running.
        r.gameStatus = "GAME_EXPLAIN";
        Note(r.id, "GAME_START", sender, "accepted, round " + std::to_string(r.gameSequence));
        // Runs without the lock, so it carries copies of the room as it started and as it was
        // before.
        return [this, hook = rounds, started = r, before = std::move(before)] {
            if (hook->Start(started)) return;
            std::lock_guard lock(mutex);
            auto it = rooms.find(started.id);
            // The lock was free while the engine tried: the room may have been deleted or have
            // moved to another round, and then there is nothing to undo.
            if (it == rooms.end() || it->second.record.gameSequence != started.gameSequence) return;
            RoomDataElement& now = it->second.record;
            now.gameStatus = before.gameStatus;
            now.gameSequence = before.gameSequence;
            // Matched by user id, as members may have come or gone meanwhile; a newcomer keeps his
            // own flags.
            for (auto& c : now.clients)
                for (const auto& was : before.clients)
                    if (was.userId == c.userId) {
                        c.isPlayer = was.isPlayer;
                        c.isReady = was.isReady;
                    }
            Note(now.id, "GAME_START", now.masterId, "undone, the round engine could not start");
            AnswerRefusedStart(it->second);
        };
    }

    // Answered to the asker alone, from the running round; nothing otherwise.
    Then GameInfo(RoomState& room, int64_t sender) {
        const RoomDataElement& r = room.record;
        if (!rounds || r.gameStatus == kWaiting) {
            Note(r.id, "GET_GAME_INFO", sender, "not answered, no round runs");
            return {};
        }
        // Only copies are captured, since the room may be gone by the time the engine answers.
        return [this, hook = rounds, roomId = r.id, sender] {
            auto info = hook->GameInfo(roomId, sender);
            json::Value payload;
            if (!info || !json::Parse(*info, payload)) {
                Note(roomId, "GET_GAME_INFO", sender, "not answered, the round has nothing to tell");
                return;
            }
            // Goes through link and not through the method of the same name here, because the lock
            // is no longer held and link takes it. The result is false when the asker has left.
            bool sent = link.SendTo(roomId, sender, Envelope("GET_GAME_INFO", std::move(payload), 0));
            Note(roomId, "GET_GAME_INFO", sender, sent ? "answered" : "not answered, he is gone");
        };
    }

    // ---- the knock ------------------------------------------------------------------

    Response Knock(const Request& request) {
        std::string roomId = RoomIdOf(request.path, kRoomPrefix, "/knock");
        int64_t knocker = 0;
        if (auto r = Viewer(request, knocker)) return *r;
        std::lock_guard lock(mutex);
        Sweep();
        auto it = rooms.find(roomId);
        // An unlisted room is not revealed to a knocker.
        if (it == rooms.end() || !it->second.visible) return Text(404, "no such room");
        if (knocker == 0) return Text(403, "a knock needs the knocker's session");
        auto now = Now();
        bool holdsKnock = false;
        for (const auto& f : lobby.Functions(knocker, now.UnixMicroseconds() / 1'000'000))
            if (f.itemId == kKnockFunction) holdsKnock = true;
        if (!holdsKnock) return Text(403, "the knock function is not held");
        // A knock 4 seconds after the last one is refused. Refused knocks do not set the time, so
        // trying again does not lengthen the pause.
        if (auto last = lastKnock.find(knocker);
            last != lastKnock.end() && (now - last->second).TotalSeconds() < kKnockPauseSeconds)
            return Text(429, "knocked less than 10 seconds ago");
        auto account = store.Account(knocker);
        if (!account) return Text(403, "no such player");
        lastKnock[knocker] = now;
        json::Value payload = json::Value::object();
        payload["message"] = "";
        payload["userNickname"] = account->NickName;  // never the query's
        int reached = Broadcast(it->second, Envelope("KNOCK", std::move(payload), knocker));
        engine::Log::Info("devserver: room " + roomId + ": KNOCK from " + std::to_string(knocker) + To(reached));
        return Json("{}");
    }

    // ---- development controls -------------------------------------------------------

    // A fixture's members need seats of their own, and the room no more than it holds.
    static std::optional<std::string> CheckFixture(RoomDataElement& r) {
        // Besides checking, this repairs the record: seats, host, the host's nickname and the host
        // flags. It must therefore run before the record is stored.
        if (r.limit < 1 || r.limit > kMaxMembers) return "limit must be 1 to 8";
        if (r.clients.size() > static_cast<std::size_t>(r.limit)) return "more clients than limit";
        std::set<int64_t> ids;
        std::set<int32_t> seats;
        for (const auto& c : r.clients) {
            if (c.userId <= 0 || !ids.insert(c.userId).second) return "client ids must be distinct and positive";
            seats.insert(c.index);
        }
        // One shared seat renumbers everybody by position in the list: seats 2, 2 and 5 become 0,
        // 1 and 2.
        if (seats.size() != r.clients.size())
            for (std::size_t i = 0; i < r.clients.size(); ++i) r.clients[i].index = static_cast<int32_t>(i);
        // Without a named host the first member is taken; a room without members keeps 0.
        if (r.masterId == 0 && !r.clients.empty()) r.masterId = r.clients.front().userId;
        for (auto& c : r.clients) {
            if (c.userId == r.masterId && r.masterNickname.empty()) r.masterNickname = c.userNickname;
            c.isMaster = c.userId == r.masterId;
        }
        return std::nullopt;
    }

    // Made-up members are present players unless the fixture says otherwise.
    static void PresentMembers(json::Value& body) {
        // Works on the body before it is read into the record, where an absent flag could no
        // longer be told from a false one.
        auto clients = body.find("clients");
        if (clients == body.end() || !clients->is_array()) return;
        for (auto& c : *clients)
            if (c.is_object())
                for (const char* flag : {"isConnected", "isPlayer"})
                    if (!c.contains(flag)) c[flag] = true;
    }

    json::Value DevView(const RoomState& room) const {
        // The record is shown whole, password included, with the server's own state added beside
        // it.
        json::Value view = json::ToValue(json::Mode::Full, room.record);
        view["visible"] = room.visible;
        view["fixture"] = room.fixture;
        json::Value sockets = json::Value::object();
        for (const auto& [user, socket] : room.sockets) sockets[std::to_string(user)] = socket;
        view["sockets"] = std::move(sockets);
        if (room.kick) {
            json::Value kick = json::Value::object();
            kick["target"] = room.kick->target;
            kick["agree"] = room.kick->agree;
            kick["disagree"] = room.kick->disagree;
            kick["voters"] = room.kick->voters.size();
            kick["secondsLeft"] = (room.kick->until - Now()).TotalSeconds();
            view["kick"] = std::move(kick);
        }
        return view;
    }

    Response DevList(const Request&) {
        json::Value list = json::Value::array();
        std::shared_ptr<RoundHook> hook;
        {
            std::lock_guard lock(mutex);
            Sweep();
            for (const auto& [id, room] : rooms) list.push_back(DevView(room));
            // Copied under the lock, so the engine stays alive for the calls made after it.
            hook = rounds;
        }
        // the round's secrets, asked without the lock like every call into it
        if (hook)
            for (auto& view : list) {
                // The round or the room may have ended since the list was made; an empty
                // description just leaves "round" out.
                std::string described = hook->Describe(view["id"].get<std::string>());
                json::Value round;
                if (!described.empty() && json::Parse(described, round)) view["round"] = std::move(round);
            }
        json::Value answer = json::Value::object();
        answer["rooms"] = std::move(list);
        return Json(json::Dump(answer));
    }

    // Any room message, the server's own codes included, to every member as it is.
    Response DevPush(const Request& request) {
        std::string roomId = RoomIdOf(request.path, kDevRoomsPrefix, "/push");
        json::Value envelope;
        if (!json::Parse(request.body, envelope) || !envelope.is_object() || !envelope.contains("code") ||
            !envelope["code"].is_string())
            return Text(400, "body is not a room message with a code");
        std::lock_guard lock(mutex);
        auto it = rooms.find(roomId);
        if (it == rooms.end()) return Text(404, "no such room");
        int reached = Broadcast(it->second, request.body);
        engine::Log::Info("devserver: room " + roomId + ": " + engine::Utf16Cut(envelope["code"].get<std::string>(), 30) +
                          " pushed" + To(reached));
        json::Value answer = json::Value::object();
        answer["reached"] = reached;
        return Json(json::Dump(answer));
    }

    Response DevMake(const Request& request) {
        json::Value body;
        if (!json::Parse(request.body, body) || !body.is_object()) return Text(400, "body is not a JSON object");
        RoomState room;
        RoomDataElement& r = room.record;
        // Starting values for what the body leaves out, since the body is read onto this record
        // afterwards.
        r.limit = 6;
        r.gameMode = 1;
        r.isObserved = true;
        r.talkSec = 20;
        r.presentQty = 20;
        r.gameStatus = kWaiting;
        r.optionMaxLP = 9999999;
        r.subjectList = AllSubjects();
        PresentMembers(body);
        if (auto read = json::FromValue(json::Mode::Full, body, r); !read.ok) return Text(400, read.error);
        if (auto error = CheckFixture(r)) return Text(400, *error);
        std::lock_guard lock(mutex);
        Sweep();
        // A chosen id must be free and without a slash, as RoomIdOf would not recognise such a
        // room in a path.
        if (r.id.empty()) {
            r.id = NewId();
        } else if (rooms.contains(r.id) || r.id.find('/') != std::string::npos) {
            return Text(400, "room id taken or not usable");
        }
        if (!body.contains("index")) r.index = nextIndex;
        // Stays above every index given out: with the next at 4, a fixture placed at 10 moves it
        // to 11, and one placed at 2 moves it to 5.
        nextIndex = std::max(nextIndex, r.index) + 1;
        // Listed at once, with no creator to wait for; the fixture mark also keeps Sweep from
        // deleting it while empty.
        room.visible = true;
        room.fixture = true;
        room.created = Now();
        std::string answer = json::WriteFull(r);
        rooms.emplace(r.id, std::move(room));
        return Json(std::move(answer));
    }

    Response DevChange(const Request& request) {
        std::string roomId = RoomIdOf(request.path, kDevRoomsPrefix, "");
        json::Value body;
        if (!json::Parse(request.body, body) || !body.is_object()) return Text(400, "body is not a JSON object");
        std::lock_guard lock(mutex);
        Sweep();
        auto it = rooms.find(roomId);
        if (it == rooms.end()) return Text(404, "no such room");
        RoomState& room = it->second;
        // The id is the key in the map, so the record must not come to differ from it.
        body.erase("id");
        // members with sockets are the server's to list
        if (!room.sockets.empty()) body.erase("clients");
        PresentMembers(body);
        // Read and checked on a copy, so a bad body leaves the room unchanged.
        RoomDataElement changed = room.record;
        if (auto read = json::FromValue(json::Mode::Full, body, changed); !read.ok) return Text(400, read.error);
        if (auto error = CheckFixture(changed)) return Text(400, *error);
        room.record = std::move(changed);
        return Json(json::WriteFull(room.record));
    }

    // ---- routing --------------------------------------------------------------------

    void Route(const char* method, const char* pattern, Response (Impl::*handler)(const Request&)) {
        // Uses server and hooks as they are at this moment, so Install sets both before its first
        // call.
        server->On(method, kHubPort, pattern,
                   Guarded(hooks, [this, handler](const Request& request) { return (this->*handler)(request); }));
    }
};

namespace {

// Runs fn while the game server lives; an exception is logged, never thrown
// into the server thread.
template <class Fn>
void Guarded(const std::function<std::shared_ptr<void>()>& keep, Fn&& fn) {
    // An empty pointer means the game server is gone and fn must not run. Otherwise hold keeps it
    // alive until fn has returned.
    auto hold = keep();
    if (!hold) return;
    try {
        fn();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("devserver: ") + e.what());
    }
}

}  // namespace

Rooms::Rooms(Store& store, LobbyStore& lobby, const WorldFiles& world)
    : impl_(std::make_unique<Impl>(store, lobby, world)) {}

Rooms::~Rooms() = default;

std::optional<std::string> Rooms::UseRoundItem(int64_t userId, int32_t itemId) {
    std::shared_ptr<RoundHook> hook;
    std::string roomId;
    {
        std::lock_guard lock(impl_->mutex);
        // Points into the map and is valid only under the lock. InAnyRoom keeps a player to one
        // room, so at most one matches.
        const Impl::RoomState* room = nullptr;
        for (const auto& [id, r] : impl_->rooms)
            if (r.sockets.contains(userId)) room = &r;
        if (!room) return "not in a room";
        const RoomDataElement& r = room->record;
        auto member = std::find_if(r.clients.begin(), r.clients.end(), [&](const Client& c) { return c.userId == userId; });
        if (!impl_->rounds || r.gameStatus == kWaiting) return "no round runs";
        if (member == r.clients.end() || !member->isPlayer) return "not a player of the round";
        // Each item has its own phase: 31 works in GAME_TALK and 32 in GAME_LIAR_SELECT.
        const char* phase = itemId == kTimeChangeItem ? "GAME_TALK" : itemId == kEraserItem ? "GAME_LIAR_SELECT" : nullptr;
        if (!phase) return "not an in-match item";
        if (r.gameStatus != phase) return "not the item's phase";
        // Copied for use after the lock. The phase can still change in between, so the engine's
        // own answer decides at the end.
        hook = impl_->rounds;
        roomId = r.id;
    }
    // the round is asked without the lock, like every call into it
    if (!hook->ItemUsed(roomId, userId, itemId)) return "the round does not take it";
    return std::nullopt;
}

std::optional<MurvaleCommon::RoomDataElement> Rooms::Room(const std::string& id) {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->rooms.find(id);
    if (it == impl_->rooms.end()) return std::nullopt;
    // A copy, so later changes to the room do not show in it.
    return it->second.record;
}

void Rooms::SetRounds(std::shared_ptr<RoundHook> rounds) {
    std::lock_guard lock(impl_->mutex);
    // Calls already handed out keep the previous engine through their own copy of the pointer.
    impl_->rounds = std::move(rounds);
}

RoomChannel& Rooms::Channel() { return impl_->link; }

void Rooms::SetKickVoteSeconds(double seconds) {
    // A vote that is already running keeps its deadline.
    std::lock_guard lock(impl_->mutex);
    impl_->kickSeconds = seconds;
}

void Rooms::Install(TestServer& server, LobbyHooks hooks) {
    auto& impl = *impl_;
    // Set before the routes and handlers below, which need both.
    impl.server = &server;
    impl.hooks = std::move(hooks);
    using I = Impl;
    // later routes win: one room after the list, the knock after one room
    impl.Route("GET", "/hub/free/room", &I::List);
    impl.Route("GET", "/hub/free/room/*", &I::One);
    impl.Route("GET", "/hub/free/room/*/knock", &I::Knock);
    impl.Route("POST", "/hub/free/room/", &I::Create);
    impl.Route("GET", "/dev/rooms", &I::DevList);
    impl.Route("POST", "/dev/rooms", &I::DevMake);
    impl.Route("POST", "/dev/rooms/*", &I::DevChange);
    impl.Route("POST", "/dev/rooms/*/push", &I::DevPush);

    Impl* self = &impl;
    // The handlers carry their own copies, so they can ask whether the server still lives before
    // touching self, which is a plain pointer and keeps nothing alive.
    auto keep = impl.hooks.keepAlive;
    auto log = impl.hooks.log;
    server.OnUpgrade(kRoomSocketPattern, [self, keep, log](const Request& request) {
        // The status tells where it stopped: 503 when the server is gone and nothing ran, 500 when
        // the decision threw, otherwise what DecideUpgrade returned.
        int status = 503;
        Guarded(keep, [&] {
            status = 500;
            status = self->DecideUpgrade(request);
            log(request, Response{status, "", "text/plain"});
        });
        return status;
    });
    server.OnSocketOpened([self, keep](const SocketInfo& socket) { Guarded(keep, [&] { self->Opened(socket); }); });
    server.OnSocketClosed([self, keep](const SocketInfo& socket) { Guarded(keep, [&] { self->Closed(socket); }); });
    server.OnSocketMessage(
        [self, keep](int id, const std::string& text) { Guarded(keep, [&] { self->Message(id, text); }); });
    // Every 20 milliseconds, so a vote or a removal ends about that much after its time at the
    // latest while the server thread is free.
    server.Every(0.02, [self, keep] { Guarded(keep, [&] { self->Poll(); }); });
}

}  // namespace devserver::dev
