#pragma once
// One liar room's rounds on the development server: the draw of subject,
// keyword, roles and candidate words, the explanation turns, the talk with
// its time changes, the vote and its tally, a caught liar's last guess, the
// outcome with the points it moves, and cancelled rounds.
//
// A Round is not locked on its own: its owner calls it under one lock per
// room, and Poll, called often under the same lock, fires what is due in due
// order, so every message and timer of a room runs on one strand. The room's
// record is the caller's copy; the round changes only its gameStatus, and
// tells each change to the outlet. Times are the caller's (engine::Clock in
// the server), so tests move them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DateTime.h"
#include "game/0.Common/Records.h"

namespace devserver::dev {

class Store;
class RoundWords;

// Phase lengths in whole seconds, as the players see them, and the scale
// of the pauses between phases that let the clients' narrator finish.
struct RoundTimes {
    int explain = 20;        // one explanation turn
    int talk = 0;            // the whole talk; 0: talkPerPlayer for each player
    int talkPerPlayer = 0;   // 0: the room's talkSec
    int vote = 15;
    int liar = 15;           // a caught liar's last guess
    int kick = 15;           // a kick vote
    double pauseScale = 1;

    // Short rounds: explain 5, talk 10, vote 5, liar 5, kick 5; the pauses
    // are the clients' narration and stay as they are.
    static RoundTimes Fast();
};

// Reads "explain=20,talk-per-player=talkSec,vote=15,liar=15,kick=15,pause-scale=1"
// (any of the keys, also "talk=N" for the whole talk) over `times`; false
// with the reason when a key or value is not one of those.
bool ParsePhaseSeconds(std::string_view text, RoundTimes& times, std::string& error);

struct RoundSettings {
    RoundTimes times;
    // Makes every room's rounds reproducible: the same members, subjects and
    // sequence number draw the same round.
    std::optional<uint64_t> seed;
};

// What a development control fixes for a room's next round; what is left
// out is drawn.
struct FixedRound {
    std::optional<int64_t> liarId;
    std::optional<int64_t> spyId;
    std::optional<int32_t> subjectId;
    std::optional<std::string> keyword;
    std::optional<std::string> foolWord;
    std::optional<std::vector<int64_t>> order;  // explanation order; players left out follow in seat order
};

// Where a round's messages (whole socket envelopes) and phase changes go.
struct RoundOutlet {
    std::function<void(const std::string& text)> toAll;
    // The room's new gameStatus, before the message that announces it;
    // "GAME_NONE" when the round is over.
    std::function<void(const std::string& status)> status;
};

// The winner rule that the players' clients apply to what they are told:
// the liar's side wins when the liar was caught and picked the keyword
// exactly, or when neither the liar nor the spy was caught.
bool LiarSideWins(bool liarArrested, bool spyArrested, const std::optional<std::string>& pick,
                  const std::string& keyword);

class Round {
public:
    // Pauses between phases, in seconds before pauseScale.
    static constexpr double kStartPause = 6;      // round start and word distribution
    static constexpr double kTurnPause = 3;       // each explanation on screen, once typed
    static constexpr double kTalkLead = 2;        // the talk's narrator line
    static constexpr double kVoteLead = 2.5;      // the vote's narrator line
    static constexpr double kResultHold = 10;     // the result narration
    static constexpr double kPickHold = 4;        // the pick's narration
    // The clients' narrator types about one character a frame at 60 frames a second.
    static constexpr double kTypingSeconds = 1.0 / 60;
    // The pause after an explanation (before pause-scale): typed, then shown.
    static double TurnPause(std::string_view explanation);
    // Seconds the explanation and vote timers run ahead of what clients show.
    static constexpr int kTimerLead = 2;
    // A caught liar's client sends its empty pick at 0; it gets this long to arrive.
    static constexpr double kLiarGrace = 2;
    static constexpr int kExplainLimit = 100;     // UTF-16 units
    static constexpr int kLateExplainLimit = 80;
    static constexpr int kWinPoints = 3;
    static constexpr int kLiarPoints = 5;
    static constexpr int kRoundExperience = 10;
    // A round needs this many players to go on.
    static constexpr int kMinPlayers = 3;

    Round(std::string roomId, RoundSettings settings, const RoundWords& words, Store& store, RoundOutlet outlet);
    ~Round();
    Round(const Round&) = delete;
    Round& operator=(const Round&) = delete;

    bool Running() const;

    // A start the room has accepted (host, waiting, every member ready,
    // enough members), with the record as started: every member a player
    // and not ready, gameSequence counted up. The round is drawn and
    // "PHASE_START" goes to all. The reason when the room's subjects hold
    // too few words; then nothing is sent.
    std::optional<std::string> Start(MurvaleCommon::RoomDataElement& room, engine::DateTime now);

    // A member's round message ("EXPLAIN", "LATE_EXPLAIN", "TIME_EXTEND",
    // "TIME_REDUCE", "VOTE", "LIAR_SELECT") with its payload as JSON text:
    // acted on and relayed when it fits the phase, else dropped. False for
    // every other code.
    bool Take(MurvaleCommon::RoomDataElement& room, int64_t sender, std::string_view code, std::string_view payload,
              engine::DateTime now);

    // A paid time change: one more change of the talk time this round for
    // a player of the running round, during the talk. The reason when it
    // does not fit; then nothing changes.
    std::optional<std::string> GrantTimeChange(MurvaleCommon::RoomDataElement& room, int64_t userId,
                                               engine::DateTime now);
    // Whether a paid word eraser fits: only the caught liar during his last
    // guess. The reason when it does not.
    std::optional<std::string> EraserFits(MurvaleCommon::RoomDataElement& room, int64_t userId, engine::DateTime now);

    // A member has left (he is already out of room.clients).
    void Left(MurvaleCommon::RoomDataElement& room, int64_t userId, engine::DateTime now);

    // Fires everything due by `now`, in due order.
    void Poll(MurvaleCommon::RoomDataElement& room, engine::DateTime now);
    // When Poll has something to do next; nullopt when nothing waits.
    std::optional<engine::DateTime> NextDue() const;

    // The "GET_GAME_INFO" answer's payload (JSON text) while a round runs.
    std::optional<std::string> GameInfo() const;

    // Ends the running timed phase as if its timer reached 0; the reason
    // when none runs.
    std::optional<std::string> Skip(MurvaleCommon::RoomDataElement& room, engine::DateTime now);

    // Fixes the next round; the reason when a field does not fit the room
    // or the word bank (then nothing is fixed).
    std::optional<std::string> FixNext(const MurvaleCommon::RoomDataElement& room, FixedRound next);

    // The round's secrets, votes and timer as a JSON object, for the
    // development listing.
    std::string View() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver::dev
