#pragma once
// The hub's rooms: the room list and one room, room creation, the room
// socket (admission, seats, join and leave, host hand-over, ready, chat,
// the start of a round), the knock, and the development controls that make,
// change and push to rooms. Rooms live in memory only. Times come from
// engine::Clock, so tests move them. The round itself is a RoundHook's.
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

// What a round may do with its room; Rooms implements it. Every call may
// come from any thread, from inside a RoundHook call too.
class RoomChannel {
public:
    // The text to every member with an open socket, in call order; the
    // number reached (0 once the room is gone).
    virtual int SendAll(const std::string& roomId, const std::string& text) = 0;
    // The text to one member; false when he has no open socket in the room.
    virtual bool SendTo(const std::string& roomId, int64_t userId, const std::string& text) = 0;
    // The room's record as stored (password unmasked); nullopt once deleted.
    virtual std::optional<MurvaleCommon::RoomDataElement> Record(const std::string& roomId) = 0;
    // The round's phase on the record ("GAME_TALK", ...); "GAME_NONE" ends
    // the round: the room waits, members ready and the host starts again.
    // False when the room is gone.
    virtual bool SetGameStatus(const std::string& roomId, const std::string& status) = 0;

protected:
    ~RoomChannel() = default;
};

// The round engine as Rooms sees it. Rooms calls it on the server thread and
// never while holding its own lock, so it may call the channel at once.
class RoundHook {
public:
    virtual ~RoundHook() = default;
    // An accepted "GAME_START". The record already shows the start: every
    // member a player and not ready, gameSequence counted up, gameStatus
    // "GAME_EXPLAIN". False when no round can run: Rooms then puts the room
    // back as it was and answers the host as for a refused start.
    virtual bool Start(const MurvaleCommon::RoomDataElement& room) = 0;
    // A round code from a member while a round runs ("EXPLAIN",
    // "LATE_EXPLAIN", "TIME_EXTEND", "TIME_REDUCE", "VOTE", "LIAR_SELECT");
    // `payload` is the envelope's payload as JSON text, `senderId` the
    // socket's player whatever the text said. Nothing is relayed for it:
    // the round checks it and relays it itself.
    virtual void Message(const std::string& roomId, int64_t senderId, const std::string& code,
                         const std::string& payload) = 0;
    // The GameInfoPayload (JSON text) for a member's "GET_GAME_INFO"; Rooms
    // sends it to him alone. Nullopt: no round runs, nothing is answered.
    virtual std::optional<std::string> GameInfo(const std::string& roomId, int64_t asker) = 0;
    // A member left while a round runs, after "DISCONNECT" (and any
    // "LEAVE_MASTER") went out; `room` no longer lists him, and lists nobody
    // when he was the last (the room is gone then).
    virtual void Left(const MurvaleCommon::RoomDataElement& room, int64_t userId) = 0;
    // The round's state for GET dev/rooms as a JSON object text; "" adds
    // nothing.
    virtual std::string Describe(const std::string& /*roomId*/) { return ""; }
    // An in-match item a player of the running round has just paid for, in
    // the phase it belongs to: 31 (time change, "GAME_TALK") grants him one
    // more change of the talk time this round, 32 (word eraser,
    // "GAME_LIAR_SELECT") is the caught liar's only. False when the round
    // does not take it; the payment is given back then.
    virtual bool ItemUsed(const std::string& /*roomId*/, int64_t /*userId*/, int32_t /*itemId*/) { return false; }
};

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
    // Room chat lines are cut to this many UTF-16 units after trimming.
    static constexpr int kChatLineLimit = 80;
    // A kick vote's time unless SetKickVoteSeconds says otherwise.
    static constexpr double kKickVoteSeconds = 15;
    // A kicked or super-kicked member whose client has not left by then is
    // taken out by the server.
    static constexpr double kLeaveGraceSeconds = 3;
    // The in-match items.
    static constexpr int32_t kTimeChangeItem = 31;
    static constexpr int32_t kEraserItem = 32;

    Rooms(Store& store, LobbyStore& lobby, const WorldFiles& world);
    ~Rooms();
    Rooms(const Rooms&) = delete;
    Rooms& operator=(const Rooms&) = delete;

    void Install(TestServer& server, LobbyHooks hooks);

    // The round engine that accepted starts go to; null: a start is only
    // logged. The hook must stop calling the channel before Rooms goes.
    void SetRounds(std::shared_ptr<RoundHook> rounds);
    RoomChannel& Channel();
    // How long kick votes started from now on run.
    void SetKickVoteSeconds(double seconds);

    // The stored record of a room as its host would read it.
    std::optional<MurvaleCommon::RoomDataElement> Room(const std::string& id);

    // Hands an in-match item the player has paid for to the round he plays
    // in (RoundHook::ItemUsed); the reason when it does not fit: no round of
    // his, an observer, another phase, or the round refused it.
    std::optional<std::string> UseRoundItem(int64_t userId, int32_t itemId);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver::dev
