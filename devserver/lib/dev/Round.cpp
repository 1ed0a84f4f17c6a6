/*
 * Runs one game round as a state machine driven only by the times passed in: each step has a due
 * time, and whatever has fallen due is run before a message, a departure or a control is handled.
 * Start draws subject, keyword, roles and turn order, then the steps lead through explaining, talk
 * and vote to the result, with a last guess when the liar is caught. Results leave through the
 * outlet callbacks and the caller's room record, whose gameStatus follows the phase. Nothing here
 * locks or starts a timer, so the caller must serialise the calls and poll by NextDue.
 */
#include "dev/Round.h"

#include <algorithm>
#include <random>
#include <set>
#include <utility>

#include "0.Common/Payloads.h"
#include "dev/RoundWords.h"
#include "dev/Store.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Text.h"
#include "json/Json.h"
#include "json/Value.h"

namespace devserver::dev {
namespace {

using MurvaleCommon::Client;
using MurvaleCommon::RoomDataElement;

constexpr const char* kWaiting = "GAME_NONE";
constexpr const char* kExplaining = "GAME_EXPLAIN";
constexpr const char* kTalking = "GAME_TALK";
constexpr const char* kVoting = "GAME_VOTE";
constexpr const char* kResult = "GAME_RESULT";
constexpr const char* kLiarSelect = "GAME_LIAR_SELECT";
// The two modes that change a draw in Start: spy mode picks a second liar-side player, fool mode a
// second word. In other modes spyId stays 0 and foolWord stays empty.
constexpr int kSpyMode = 2;
constexpr int kFoolMode = 3;
// The upper limit for the whole-second keys of ParsePhaseSeconds. Its error text spells out 3600
// itself, so a new limit has to be entered there too.
constexpr int kMaxPhaseSeconds = 3600;

// A whole socket message from the server (senderId 0) or relayed for a member.
template <class T>
std::string Envelope(const char* code, T payload, int64_t senderId) {
    // The payload's type decides its JSON form. Codes that carry no data are sent with an empty
    // std::string, so the envelope has a payload in that case as well.
    MurvaleCommon::WebSocketBase<T> message;
    message.Set(code, std::move(payload), senderId);
    return json::WriteFull(message);
}

// The SplitMix64 mixing step. It turns inputs that differ in a few bits, such as two successive
// game sequences, into unrelated seeds.
uint64_t SplitMix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// The 64-bit FNV-1a hash. Its result is the same on every platform, which std::hash does not
// promise, so a fixed seed gives a room the same rounds everywhere.
uint64_t Fnv1a(std::string_view text) {
    uint64_t h = 0xcbf29ce484222325ULL;
    // Read as unsigned char: a signed char from 0x80 up would be sign-extended and flip the upper
    // bits of the hash.
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    return h;
}

template <class T>
bool Contains(const std::vector<T>& items, const T& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

// Decides the round for both endings. A caught liar wins only by picking exactly the keyword,
// whatever happened to the spy. When the liar was not caught, his side loses only if the spy was
// arrested, so a tie or an arrested normal player is a win for the liar's side.
bool LiarSideWins(bool liarArrested, bool spyArrested, const std::optional<std::string>& pick,
                  const std::string& keyword) {
    if (liarArrested) return pick.has_value() && *pick == keyword;
    return !spyArrested;
}

// The pause after an explanation grows with its length. Bytes of the form 10xxxxxx continue a
// UTF-8 character and are not counted: a text of two Korean syllables is six bytes but two
// characters, so it adds 2 * kTypingSeconds.
double Round::TurnPause(std::string_view explanation) {
    // one character a UTF-8 lead byte
    const auto characters = std::count_if(explanation.begin(), explanation.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return kTurnPause + static_cast<double>(characters) * kTypingSeconds;
}

RoundTimes RoundTimes::Fast() {
    RoundTimes t;
    t.explain = 5;
    // A talk time above 0 is the total for the whole talk, so the number of players and the room's
    // talkSec play no part here.
    t.talk = 10;
    t.vote = 5;
    t.liar = 5;
    t.kick = 5;
    // the pauses stay whole: each is what the clients' narrator needs for its
    // lines, and a phase that comes sooner cuts them short
    return t;
}

// Reads a list such as "talk=0,vote=20" over the values already in `times`. Keys not named keep
// their value, and for a repeated key the last one counts. On failure `error` says why and `times`
// is left as it was.
bool ParsePhaseSeconds(std::string_view text, RoundTimes& times, std::string& error) {
    RoundTimes out = times;
    std::size_t pos = 0;
    // `<=` rather than `<` lets the loop see the empty item of an empty text or after a trailing
    // comma, so "vote=20," is refused instead of passing silently.
    while (pos <= text.size()) {
        auto comma = text.find(',', pos);
        std::string_view item = text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        auto eq = item.find('=');
        std::string key(item.substr(0, eq));
        std::string value(eq == std::string_view::npos ? "" : item.substr(eq + 1));
        if (eq == std::string_view::npos || value.empty()) {
            error = "--phase-seconds: expected key=value, not " + std::string(item);
            return false;
        }
        if (key == "pause-scale") {
            auto scale = engine::ParseDouble(value);
            if (!scale || *scale < 0 || *scale > 100) {
                error = "--phase-seconds: pause-scale must be a number from 0 to 100";
                return false;
            }
            out.pauseScale = *scale;
        } else {
            // A pointer to the member the key names, so that all whole-second keys share one range
            // check. It points into `out`, not into the caller's times.
            int* target = key == "explain"           ? &out.explain
                          : key == "talk"            ? &out.talk
                          : key == "talk-per-player" ? &out.talkPerPlayer
                          : key == "vote"            ? &out.vote
                          : key == "liar"            ? &out.liar
                          : key == "kick"            ? &out.kick
                                                     : nullptr;
            if (!target) {
                error = "--phase-seconds: unknown key " + key +
                        " (explain, talk, talk-per-player, vote, liar, kick, pause-scale)";
                return false;
            }
            // the room's own talk seconds
            if (key == "talk-per-player" && value == "talkSec") value = "0";
            auto seconds = engine::ParseInt(value);
            // Zero has a meaning for these two only: talk=0 hands over to the time per player, and
            // talk-per-player=0 hands over to the room's talkSec. The other phases need at least
            // one second.
            bool zeroAllowed = target == &out.talk || target == &out.talkPerPlayer;
            if (!seconds || *seconds < (zeroAllowed ? 0 : 1) || *seconds > kMaxPhaseSeconds) {
                error = "--phase-seconds: " + key + " must be whole seconds from " + (zeroAllowed ? "0" : "1") +
                        " to 3600";
                return false;
            }
            *target = *seconds;
        }
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    // Copied back only once every item has passed, so a bad third item does not leave the first
    // two applied.
    times = out;
    return true;
}

// The whole state of a room's rounds. It is kept from one round to the next: Start overwrites the
// round's data, while a pending fix and the generator live on between rounds.
struct Round::Impl {
    // The usual path is FirstTurn, Explain, then AfterTurn and Explain in turn for each player,
    // TalkLead, Talk, VoteLead, Vote. A caught liar leads on through ResultHold, Liar and, if he
    // lets the time run out, LiarGrace to Closing; any other vote goes straight to Closing.
    // Explain, Talk, Vote and Liar count down in ticks, the others are single waits.
    enum class Step { None, FirstTurn, Explain, AfterTurn, TalkLead, Talk, VoteLead, Vote, ResultHold, Liar,
                      LiarGrace, Closing };

    struct Player {
        int64_t userId = 0;
        std::string nickname;
        int32_t index = 0;
        // A player who leaves stays in the list with this cleared, because votes cast by him or
        // for him and his place in `order` still refer to him.
        bool present = true;
        bool turnDone = false;
        std::string explanation;  // "" when none (yet) or timed out
        std::string late;
        // The changes of talk time he has left. TIME_EXTEND and TIME_REDUCE draw on the same
        // number, and GrantTimeChange adds to it.
        int timeChanges = 1;
        int64_t vote = 0;  // 0: none
        std::optional<int> lpChange;  // what the outcome gave him
    };

    std::string roomId;
    RoundSettings settings;
    // Held by reference like the store, so both must outlive the round.
    const RoundWords& words;
    Store& store;
    RoundOutlet outlet;
    engine::Pcg32 rng;
    // Choices set by FixNext for the next start. Start takes them out, so they serve one round
    // only.
    std::optional<FixedRound> fixed;

    bool running = false;
    Step step = Step::None;
    // When the current step fires next. It means something only while `running` is set.
    engine::DateTime due;
    int sec = 0;  // the next TICK's value

    int32_t mode = 1;
    int64_t sequence = 0;  // the room's gameSequence of this round
    bool friendly = false;
    // For the ids here 0 stands for nobody: no spy in this mode, nobody arrested, no vote cast.
    int64_t liarId = 0;
    int64_t spyId = 0;
    int32_t subjectId = 0;
    std::string subjectName;
    std::string keyword;
    std::string foolWord;
    // The words the liar chooses from in his last guess: the keyword and other words of the
    // subject, shuffled.
    std::vector<std::string> presents;
    std::vector<Player> players;  // seat order
    std::vector<int64_t> order;
    std::size_t turn = 0;  // position in order of the running or last turn
    // The talk's length as it began. It does not follow later time changes, since it sets the
    // ceiling for extending.
    int talkTotal = 0;
    std::vector<MurvaleCommon::VoteResultPayload::VoteCount> tally;
    int64_t arrested = 0;
    // Empty until a last guess has ended. A liar who ran out of time has an empty text here
    // instead, so the two cases can be told apart.
    std::optional<std::string> pick;
    std::string outcome;  // for the listing: who won, or why the round was cancelled

    Impl(std::string id, RoundSettings s, const RoundWords& w, Store& st, RoundOutlet o)
        : roomId(std::move(id)), settings(s), words(w), store(st), outlet(std::move(o)) {
        std::random_device device;
        rng.Seed((uint64_t{device()} << 32) | device());
    }

    // ---- helpers ------------------------------------------------------------------

    engine::DateTime After(engine::DateTime t, double pauseSeconds) const {
        // Only the pauses between phases are scaled, not the ticks or the liar's grace time. A
        // scale of 0.5 makes a 4 second pause last 2 seconds; with 0 the next step is due at once
        // and runs in the same RunDue loop.
        return t + engine::TimeSpan::FromSeconds(pauseSeconds * settings.times.pauseScale);
    }

    // Sends to the room and logs, except for TICK, which would fill the log with a line a second.
    // Callers often send before they set the new step and due time, so the outlet must not call
    // back into this round.
    template <class T>
    void ToAll(const char* code, T payload, int64_t senderId = 0) {
        outlet.toAll(Envelope(code, std::move(payload), senderId));
        if (std::string_view(code) != "TICK")
            engine::Log::Info("devserver: room " + roomId + ": " + code +
                              (senderId ? " from " + std::to_string(senderId) : std::string()));
    }

    // Writes the record first and then tells the outlet, and does neither when the status is
    // unchanged. BeginTurn can therefore ask for GAME_EXPLAIN at each turn without repeating the
    // notice.
    void SetStatus(RoomDataElement& room, const char* status) {
        if (room.gameStatus == status) return;
        room.gameStatus = status;
        if (outlet.status) outlet.status(status);
    }

    // Finds players who have left too; Present is the one to use for somebody who wants to act.
    Player* Find(int64_t userId) {
        for (auto& p : players)
            if (p.userId == userId) return &p;
        return nullptr;
    }
    Player* Present(int64_t userId) {
        Player* p = Find(userId);
        return p && p->present ? p : nullptr;
    }
    int PresentCount() const {
        return static_cast<int>(std::count_if(players.begin(), players.end(), [](const Player& p) { return p.present; }));
    }

    uint32_t Below(std::size_t n) { return rng.Below(static_cast<uint32_t>(n)); }
    template <class T>
    void Shuffle(std::vector<T>& items) {
        // A Fisher-Yates shuffle written out, because the standard does not fix how std::shuffle
        // uses its generator and a seeded round could then differ between libraries. Lists of no
        // or one item draw nothing.
        for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[Below(i)]);
    }

    // At least one candidate, the keyword itself, even when the room's presentQty is 0 or less.
    static int Candidates(const RoomDataElement& room) { return std::max(room.presentQty, 1); }
    // A subject can hold a round of this room: the candidates, and the fool's word beside them.
    static bool Enough(const RoundSubject& subject, const RoomDataElement& room) {
        // With presentQty 5 a subject needs 5 words, and 6 in fool mode, because the fool's word
        // is taken out of the candidates. With presentQty 1 outside fool mode the floor of 2
        // applies.
        std::size_t need = static_cast<std::size_t>(Candidates(room)) + (room.gameMode == kFoolMode ? 1 : 0);
        return subject.words.size() >= std::max<std::size_t>(need, 2);
    }

    static const char* StepName(Step s) {
        switch (s) {
            case Step::None: return "none";
            case Step::FirstTurn: return "start";
            case Step::Explain: return "explain";
            case Step::AfterTurn: return "after-explain";
            case Step::TalkLead: return "talk-lead";
            case Step::Talk: return "talk";
            case Step::VoteLead: return "vote-lead";
            case Step::Vote: return "vote";
            case Step::ResultHold: return "result";
            case Step::Liar: return "liar";
            case Step::LiarGrace: return "liar-grace";
            case Step::Closing: return "closing";
        }
        return "?";
    }

    // ---- start --------------------------------------------------------------------

    std::optional<std::string> Start(RoomDataElement& room, engine::DateTime now) {
        // The refusals all come before the first change of state, so a refused start keeps a
        // pending fix and the last round's data.
        if (running) return "a round runs";
        // `usable` and `subject` point into this bank, so it has to stay in scope until the
        // subject's id, name and words have been copied.
        auto bank = words.Bank();
        std::vector<const RoundSubject*> usable;
        for (int32_t id : room.subjectList)
            if (const RoundSubject* s = bank->Find(id); s && Enough(*s, room)) usable.push_back(s);
        if (usable.empty()) return "no subject of the room has enough words";
        std::vector<Client> members = room.clients;
        // Seat order decides how `players` is listed and which index a seeded draw hits. The sort
        // works on a copy, so the room's own client list keeps its order.
        std::stable_sort(members.begin(), members.end(),
                         [](const Client& a, const Client& b) { return a.index < b.index; });
        if (members.empty()) return "the room is empty";

        // Each start seeds anew from the setting, the room's id and its game sequence. The same
        // three values repeat the same draws, while the next round or another room gets different
        // ones. Without a setting the generator runs on from its random seed.
        if (settings.seed)
            rng.Seed(SplitMix(*settings.seed ^ SplitMix(Fnv1a(roomId) ^ SplitMix(uint64_t(room.gameSequence) + 1))));
        // The fix is used up here even if parts of it no longer apply. Members and words may have
        // changed since FixNext accepted it, so each part is checked again below and falls back to
        // the draw.
        FixedRound fix = std::exchange(fixed, std::nullopt).value_or(FixedRound{});
        auto isMember = [&](int64_t id) {
            return std::any_of(members.begin(), members.end(), [&](const Client& c) { return c.userId == id; });
        };

        const RoundSubject* subject = usable[Below(usable.size())];
        // A fixed subject may come from the whole bank, not only from the room's list. The draw
        // above still happens, so fixing a value replaces a result and does not take a draw out of
        // the seeded sequence.
        if (fix.subjectId)
            if (const RoundSubject* s = bank->Find(*fix.subjectId); s && Enough(*s, room)) subject = s;
        std::string key = subject->words[Below(subject->words.size())];
        if (fix.keyword && Contains(subject->words, *fix.keyword)) key = *fix.keyword;

        int64_t liar = members[Below(members.size())].userId;
        if (fix.liarId && isMember(*fix.liarId)) liar = *fix.liarId;
        int64_t spy = 0;
        if (room.gameMode == kSpyMode && members.size() > 1) {
            std::vector<int64_t> others;
            for (const auto& c : members)
                if (c.userId != liar) others.push_back(c.userId);
            spy = others[Below(others.size())];
            // A spy fixed without a liar counts only if the draw above did not make him the liar;
            // otherwise the drawn spy stands.
            if (fix.spyId && *fix.spyId != liar && isMember(*fix.spyId)) spy = *fix.spyId;
        }

        std::vector<std::string> rest;
        for (const auto& w : subject->words)
            if (w != key) rest.push_back(w);
        std::string fool;
        if (room.gameMode == kFoolMode) {
            fool = rest[Below(rest.size())];
            if (fix.foolWord && *fix.foolWord != key && Contains(rest, *fix.foolWord)) fool = *fix.foolWord;
            // the liar knows the fool's word; offering it as a candidate would give it away
            std::erase(rest, fool);
        }
        Shuffle(rest);
        // The keyword goes in first so that it is sure to be among the candidates, and the shuffle
        // below hides its place. For presentQty 4 the loop adds the first three of the shuffled
        // rest.
        std::vector<std::string> candidates{key};
        for (std::size_t i = 0; candidates.size() < static_cast<std::size_t>(Candidates(room)) && i < rest.size(); ++i)
            candidates.push_back(rest[i]);
        Shuffle(candidates);

        std::vector<int64_t> turns;
        for (const auto& c : members) turns.push_back(c.userId);
        Shuffle(turns);
        if (fix.order) {
            std::vector<int64_t> fixedOrder;
            for (int64_t id : *fix.order)
                if (isMember(id) && !Contains(fixedOrder, id)) fixedOrder.push_back(id);
            // Members the fixed order leaves out follow in seat order, so everyone gets a turn.
            // With seats 1, 2, 3, 4 and a fixed order of 3, 1 the turns are 3, 1, 2, 4.
            for (const auto& c : members)
                if (!Contains(fixedOrder, c.userId)) fixedOrder.push_back(c.userId);
            turns = std::move(fixedOrder);
        }

        // No refusal comes after this point. All the data of the last round is replaced before
        // PHASE_START goes out.
        running = true;
        mode = room.gameMode;
        friendly = room.optionFriendlyMatch;
        liarId = liar;
        spyId = spy;
        subjectId = subject->id;
        subjectName = subject->name;
        keyword = key;
        foolWord = fool;
        presents = std::move(candidates);
        order = std::move(turns);
        turn = 0;
        talkTotal = 0;
        tally.clear();
        arrested = 0;
        pick.reset();
        outcome.clear();
        players.clear();
        for (const auto& c : members) {
            Player p;
            p.userId = c.userId;
            p.nickname = c.userNickname;
            p.index = c.index;
            players.push_back(std::move(p));
        }
        sequence = room.gameSequence;
        SetStatus(room, kExplaining);

        MurvaleCommon::NewRoundData data;
        data.liarId = liarId;
        data.spyId = spyId;
        data.presentInfo = {subjectName, keyword};
        for (const auto& p : players) data.players.push_back({p.userId, p.nickname, p.userId == liarId, p.userId == spyId});
        data.clients = room.clients;
        data.baboPresentInfo = {subjectName, foolWord};
        // candidates before the last guess only for an open book
        if (room.optionOpenBook) data.presents = presents;
        ToAll("PHASE_START", std::move(data));
        step = Step::FirstTurn;
        due = After(now, kStartPause);
        return std::nullopt;
    }

    // ---- the timeline -------------------------------------------------------------

    void RunDue(RoomDataElement& room, engine::DateTime now) {
        // a bound keeps a broken step from spinning forever
        for (int guard = 0; running && step != Step::None && due <= now && guard < 100000; ++guard) Fire(room);
    }

    void Fire(RoomDataElement& room) {
        // Steps count from their due time, not from the time of the call, so a late poll does not
        // push the rest of the round back.
        engine::DateTime t = due;
        switch (step) {
            case Step::None: return;
            case Step::FirstTurn: turn = 0; BeginTurn(room, t); return;
            case Step::AfterTurn: ++turn; BeginTurn(room, t); return;
            case Step::Explain:
            case Step::Talk:
            case Step::Vote:
            case Step::Liar: Tick(room, t); return;
            // `due` is left as it is, so the loop in RunDue fires Talk's first tick at the same
            // moment. The other steps that open a countdown rely on this too.
            case Step::TalkLead: step = Step::Talk; return;
            case Step::VoteLead:
                ToAll("PHASE_VOTE", std::string());
                step = Step::Vote;
                sec = settings.times.vote + kTimerLead;
                return;
            case Step::ResultHold: {
                // Reached only with the liar arrested. The candidates go out here in every case,
                // open book or not.
                SetStatus(room, kLiarSelect);
                MurvaleCommon::LiarSelectPhasePayload phase;
                phase.liarId = liarId;
                phase.presents = presents;
                ToAll("PHASE_LIAR_SELECT", std::move(phase));
                step = Step::Liar;
                sec = settings.times.liar;
                return;
            }
            case Step::LiarGrace: EndLiar("", t); return;
            case Step::Closing: Finish(room); return;
        }
    }

    // The turn at `turn` or the next one of a player still here; the talk when none is left.
    void BeginTurn(RoomDataElement& room, engine::DateTime t) {
        while (turn < order.size() && !Present(order[turn])) ++turn;
        if (turn >= order.size()) {
            StartTalk(room, t);
            return;
        }
        SetStatus(room, kExplaining);
        ToAll("SERVER_EXPLAIN", MurvaleCommon::BasicPayload{order[turn]});
        step = Step::Explain;
        sec = settings.times.explain + kTimerLead;
    }

    // The id of the player whose turn is running, or 0 outside the Explain step. The 0 also makes
    // Act refuse an explanation sent between two turns.
    int64_t Explainer() const { return step == Step::Explain && turn < order.size() ? order[turn] : 0; }

    void Tick(RoomDataElement& room, engine::DateTime t) {
        MurvaleCommon::TimerPayload tick;
        tick.sec = sec;
        switch (step) {
            case Step::Explain: tick.name = "explain"; tick.userId = Explainer(); break;
            case Step::Talk: tick.name = "talk"; break;
            case Step::Vote: tick.name = "vote"; break;
            default: tick.name = "liar"; tick.userId = liarId; break;
        }
        ToAll("TICK", std::move(tick));
        // The value is sent before it is counted down, so a phase of n seconds sends n + 1 ticks.
        // With sec 2 at time t, the ticks 2, 1 and 0 go out at t, t+1 and t+2, and the phase ends
        // with the last.
        if (sec > 0) {
            --sec;
            due = t + engine::TimeSpan::FromSeconds(1);
            return;
        }
        switch (step) {
            case Step::Explain: TimeOutTurn(room, t); break;
            case Step::Talk: EndTalk(room, t); break;
            case Step::Vote: EndVote(room, t); break;
            default:
                // The liar's clock is at 0, but a pick still on its way is accepted until the
                // grace time ends. Only then does Fire close the guess with an empty pick.
                step = Step::LiarGrace;
                due = t + engine::TimeSpan::FromSeconds(kLiarGrace);
                break;
        }
    }

    void TimeOutTurn(RoomDataElement&, engine::DateTime t) {
        // Read before the step changes, since Explainer gives 0 outside Explain. Left also ends a
        // turn this way after marking the player absent, hence Find and not Present.
        int64_t explainer = Explainer();
        if (Player* p = Find(explainer)) p->turnDone = true;
        ToAll("EXPLAIN_TIMEOUT", MurvaleCommon::BasicPayload{explainer});
        step = Step::AfterTurn;
        due = After(t, kTurnPause);
    }

    void StartTalk(RoomDataElement& room, engine::DateTime t) {
        SetStatus(room, kTalking);
        const RoundTimes& times = settings.times;
        int perPlayer = times.talkPerPlayer > 0 ? times.talkPerPlayer : room.talkSec;
        // A fixed talk time wins. Otherwise the time grows with the players still here: a talkSec
        // of 20 and 4 players present give 80 seconds.
        talkTotal = times.talk > 0 ? times.talk : std::max(perPlayer, 1) * PresentCount();
        // Set already for the lead, because time changes are accepted during TalkLead and work on
        // this value.
        sec = talkTotal;
        ToAll("PHASE_TALK", std::string());
        step = Step::TalkLead;
        due = After(t, kTalkLead);
    }

    void EndTalk(RoomDataElement& room, engine::DateTime t) {
        SetStatus(room, kVoting);
        ToAll("SERVER_TALK_END", std::string());
        step = Step::VoteLead;
        due = After(t, kVoteLead);
    }

    void EndVote(RoomDataElement& room, engine::DateTime t) {
        tally.clear();
        for (const auto& target : players) {
            int32_t qty = 0;
            // Votes of players who have since left still count, whereas the abstentions below
            // count only those still present.
            for (const auto& voter : players) qty += voter.vote == target.userId ? 1 : 0;
            if (qty > 0) tally.push_back({target.userId, qty});
        }
        int32_t abstentions = 0;
        for (const auto& p : players) abstentions += p.present && p.vote == 0 ? 1 : 0;
        // strictly the most votes; a tie at the top arrests nobody
        arrested = 0;
        int32_t top = 0;
        bool tie = false;
        // A tie matters only at the top. Counts of 2, 2, 3 set the flag at the second and clear it
        // at the third, who is arrested; 3, 3, 2 leave it set and nobody is.
        for (const auto& count : tally) {
            if (count.qty > top) {
                top = count.qty;
                arrested = count.userId;
                tie = false;
            } else if (count.qty == top) {
                tie = true;
            }
        }
        if (tie) arrested = 0;
        // Added after the count under the id -1, so that abstentions are shown in the result but
        // can never be the top of the vote.
        if (abstentions > 0) tally.push_back({-1, abstentions});

        MurvaleCommon::VoteResultPayload result;
        result.status = kResult;
        result.liarArrested = arrested != 0 && arrested == liarId;
        result.spyArrested = arrested != 0 && spyId != 0 && arrested == spyId;
        result.voteResult = tally;
        SetStatus(room, kResult);
        // The round is still open here: no points are given until the liar's last guess has ended.
        if (result.liarArrested) {
            ToAll("SERVER_VOTE_END", std::move(result));
            step = Step::ResultHold;
            due = After(t, kResultHold);
            return;
        }
        // decided: the points are in the store before anyone reloads his account
        ApplyPoints(LiarSideWins(false, result.spyArrested, std::nullopt, keyword));
        ToAll("SERVER_VOTE_END", std::move(result));
        step = Step::Closing;
        due = After(t, kResultHold);
    }

    // Ends the last guess for a pick, for a grace time that ran out and for a skip; the last two
    // pass an empty text. As after a vote, the points are stored before the result is sent.
    void EndLiar(std::string selected, engine::DateTime t) {
        pick = std::move(selected);
        bool liarWins = LiarSideWins(true, false, pick, keyword);
        ApplyPoints(liarWins);
        MurvaleCommon::LiarSelectResultPayload result;
        result.isLiarWin = liarWins;
        result.selectedWord = *pick;
        ToAll("SERVER_LIAR_SELECT_END", std::move(result));
        step = Step::Closing;
        due = After(t, kPickHold);
    }

    // Must run once a round, since each call changes the stored accounts. Both decisions move the
    // step to Closing, where no path leads back to it.
    void ApplyPoints(bool liarSide) {
        outcome = liarSide ? "liar's side won" : "normal players won";
        for (auto& p : players) {
            // A player who left gets neither points nor experience, and his lpChange stays empty.
            if (!p.present) continue;
            bool onLiarSide = p.userId == liarId || (spyId != 0 && p.userId == spyId);
            int points = p.userId == liarId ? kLiarPoints : kWinPoints;
            // The liar wins or loses kLiarPoints, everyone else kWinPoints, the spy included. If
            // the liar's side loses, the liar gets -kLiarPoints, the spy -kWinPoints and the
            // others +kWinPoints. A friendly round changes no points but still gives experience.
            int change = friendly ? 0 : (onLiarSide == liarSide ? points : -points);
            p.lpChange = change;
            if (store.ApplyRound(p.userId, change, kRoundExperience) != Outcome::Ok)
                engine::Log::Warning("devserver: room " + roomId + ": no account " + std::to_string(p.userId) +
                                     " to score");
        }
    }

    // Clears only what drives the timeline. Words, roles, votes and outcome stay for View until
    // the next Start.
    void Finish(RoomDataElement& room) {
        running = false;
        step = Step::None;
        SetStatus(room, kWaiting);
    }

    // Ends the round without points for anyone. The reason is 1 when the liar or the spy left and
    // 2 when too few players remain.
    void Cancel(RoomDataElement& room, int32_t reason) {
        outcome = "cancelled, reason " + std::to_string(reason);
        ToAll("GAME_CANCEL", MurvaleCommon::GameCancelPayload{reason});
        Finish(room);
    }

    // ---- members' messages --------------------------------------------------------

    bool Take(RoomDataElement& room, int64_t sender, std::string_view code, std::string_view payloadText,
              engine::DateTime now) {
        static const std::set<std::string_view> kCodes = {"EXPLAIN",     "LATE_EXPLAIN", "TIME_EXTEND",
                                                          "TIME_REDUCE", "VOTE",         "LIAR_SELECT"};
        // False means the code is not one for a round. A known code that is dropped still returns
        // true; the reason is only logged.
        if (!kCodes.contains(code)) return false;
        // Brings the round up to the message's time first. An explanation that arrives after its
        // turn's last tick was due is thus judged against the step that followed, even if nobody
        // polled in between.
        RunDue(room, now);
        json::Value payload;
        std::string why = json::Parse(payloadText, payload) ? Act(room, sender, code, payload, now) : "payload is not JSON";
        if (!why.empty())
            engine::Log::Info("devserver: room " + roomId + ": " + std::string(code) + " from " +
                              std::to_string(sender) + " dropped, " + why);
        return true;
    }

    // "" when the message was taken, else why it was dropped.
    std::string Act(RoomDataElement& room, int64_t sender, std::string_view code, const json::Value& payloadValue,
                    engine::DateTime now) {
        if (!running) return "no round runs";
        Player* player = Present(sender);
        if (!player) return "not a player of the round";
        const json::Value* payload = &payloadValue;

        if (code == "EXPLAIN") {
            // This check also covers the step, so a second EXPLAIN in the same turn is refused:
            // the first one moved on to AfterTurn.
            if (sender != Explainer()) return "not the explainer's turn";
            if (!payload->is_string()) return "payload is not text";
            std::string explanation = engine::Utf16Cut(engine::Trim(payload->get<std::string>()), kExplainLimit);
            if (explanation.empty()) return "blank";
            player->explanation = explanation;
            player->turnDone = true;
            ToAll("EXPLAIN", explanation, sender);
            step = Step::AfterTurn;
            // Counted from the message's arrival, since the turn ended there and not at the due
            // time of the next tick.
            due = After(now, TurnPause(explanation));
            return "";
        }
        if (code == "LATE_EXPLAIN") {
            if (step != Step::TalkLead && step != Step::Talk) return "not the talk";
            // A late explanation is for players whose turn passed without a text, and each has
            // one.
            if (!player->explanation.empty()) return "explained already";
            if (!player->late.empty()) return "a late explanation came already";
            if (!payload->is_string()) return "payload is not text";
            std::string late = engine::Utf16Cut(engine::Trim(payload->get<std::string>()), kLateExplainLimit);
            if (late.empty()) return "blank";
            player->late = late;
            ToAll("LATE_EXPLAIN", late, sender);
            return "";
        }
        if (code == "TIME_EXTEND" || code == "TIME_REDUCE") {
            if (step != Step::TalkLead && step != Step::Talk) return "not the talk";
            if (player->timeChanges <= 0) return "no time change left";
            --player->timeChanges;
            int change = std::max(room.talkSec, 1);
            // Extending stops at twice the original talk. With talkTotal 60 and a change of 20, 30
            // becomes 50 and 110 becomes 120. The inner max keeps an extension from ever
            // shortening the time.
            if (code == "TIME_EXTEND")
                sec = std::min(sec + change, std::max(sec, 2 * talkTotal));
            else
                sec = std::max(sec - change, std::min(sec, 3));
            ToAll(code == "TIME_EXTEND" ? "TIME_EXTEND" : "TIME_REDUCE", std::string(), sender);
            return "";
        }
        if (code == "VOTE") {
            if (step != Step::Vote) return "the vote is not open";
            if (player->vote != 0) return "voted already";
            auto target = payload->is_object() ? payload->find("voteUserId") : payload->end();
            if (!payload->is_object() || target == payload->end() || !target->is_number_integer())
                return "no voteUserId";
            int64_t chosen = target->get<int64_t>();
            if (!Find(chosen)) return "the choice is not a player of the round";
            player->vote = chosen;
            // whom he chose stays secret until the count
            ToAll("VOTE", MurvaleCommon::VotePayload{sender, 0}, sender);
            // Players who have left are not waited for. The last vote outstanding ends the phase
            // at once instead of letting the clock run down.
            bool allVoted = std::all_of(players.begin(), players.end(),
                                        [](const Player& p) { return !p.present || p.vote != 0; });
            if (allVoted) EndVote(room, now);
            return "";
        }
        // LIAR_SELECT: the first pick counts; a client may send an empty one after it
        if (step != Step::Liar && step != Step::LiarGrace) return "no last guess runs";
        if (sender != liarId) return "not the liar";
        if (!payload->is_object()) return "payload is not an object";
        std::string selected;
        // A selectedWord that is missing or not text leaves the pick empty, and the guess ends
        // with it all the same.
        if (auto word = payload->find("selectedWord"); word != payload->end() && word->is_string())
            selected = engine::Utf16Cut(word->get<std::string>(), kExplainLimit);
        EndLiar(std::move(selected), now);
        return "";
    }

    std::optional<std::string> GrantTimeChange(RoomDataElement& room, int64_t userId, engine::DateTime now) {
        RunDue(room, now);
        if (!running) return "no round runs";
        Player* player = Present(userId);
        if (!player) return "not a player of the round";
        if (step != Step::TalkLead && step != Step::Talk) return "not the talk";
        // Adds to what he has, so a player who has not used his own change can then make two. The
        // grant lasts for this round, as Start creates the players anew.
        ++player->timeChanges;
        return std::nullopt;
    }

    // Only tells whether the item fits the present moment. Apart from catching up the timeline it
    // changes nothing, and the candidates stay as they are.
    std::optional<std::string> EraserFits(RoomDataElement& room, int64_t userId, engine::DateTime now) {
        RunDue(room, now);
        if (!running) return "no round runs";
        if (step != Step::Liar && step != Step::LiarGrace) return "no last guess runs";
        if (userId != liarId || !Present(userId)) return "not the liar";
        return std::nullopt;
    }

    void Left(RoomDataElement& room, int64_t userId, engine::DateTime now) {
        // Steps due before he left run while he still counts as present, so a round that was
        // decided by then is not cancelled afterwards.
        RunDue(room, now);
        Player* player = running ? Present(userId) : nullptr;
        if (!player) return;
        player->present = false;
        if (step == Step::Closing) return;  // decided already
        // Without the liar or the spy the round cannot be decided, so it is cancelled however many
        // players remain. This comes first and so gives reason 1 even if the player count is too
        // low as well.
        if (userId == liarId || (spyId != 0 && userId == spyId)) {
            Cancel(room, 1);
            return;
        }
        if (PresentCount() < kMinPlayers) {
            Cancel(room, 2);
            return;
        }
        if (step == Step::Explain && Explainer() == userId) {
            TimeOutTurn(room, now);
            return;
        }
        // He may have been the only one still to vote, and no further message would come to end
        // the phase.
        if (step == Step::Vote && std::all_of(players.begin(), players.end(),
                                              [](const Player& p) { return !p.present || p.vote != 0; }))
            EndVote(room, now);
    }

    // ---- development controls -----------------------------------------------------

    std::optional<std::string> Skip(RoomDataElement& room, engine::DateTime now) {
        // Ends the running countdown as if its time were up: the 0 tick still goes out and the
        // normal end of the phase follows. A skipped Liar step goes to LiarGrace first, so ending
        // the guess takes a second skip. Plain pauses are refused.
        RunDue(room, now);
        switch (step) {
            case Step::LiarGrace: EndLiar("", now); return std::nullopt;
            case Step::TalkLead: step = Step::Talk; [[fallthrough]];
            case Step::Explain:
            case Step::Talk:
            case Step::Vote:
            case Step::Liar:
                sec = 0;
                due = now;
                RunDue(room, now);
                return std::nullopt;
            default: return "no timed phase runs";
        }
    }

    // Checks the wishes against the room and the bank as they are now and stores them for the next
    // Start. A refusal keeps the fix set before; an accepted one replaces it as a whole, without
    // merging.
    std::optional<std::string> FixNext(const RoomDataElement& room, FixedRound next) {
        auto bank = words.Bank();
        auto isMember = [&](int64_t id) {
            return std::any_of(room.clients.begin(), room.clients.end(), [&](const Client& c) { return c.userId == id; });
        };
        // An id of 0 means not fixed, so the draw decides.
        if (next.liarId == 0) next.liarId.reset();
        if (next.spyId == 0) next.spyId.reset();
        if (next.liarId && !isMember(*next.liarId)) return "liarId is not a member of the room";
        if (next.spyId && !isMember(*next.spyId)) return "spyId is not a member of the room";
        if (next.spyId && next.spyId == next.liarId) return "the spy cannot be the liar";
        if (next.keyword && next.foolWord && *next.keyword == *next.foolWord)
            return "the fool's word cannot be the keyword";
        const RoundSubject* subject = nullptr;
        if (next.subjectId) {
            subject = bank->Find(*next.subjectId);
            if (!subject) return "subjectId is not in the word bank";
        } else if (next.keyword || next.foolWord) {
            // the subject of the fixed word, one of the room's first
            const std::string& word = next.keyword ? *next.keyword : *next.foolWord;
            // The room's subjects come before the rest of the bank. If both subject 7 of the room
            // and subject 3 of the bank hold the word, 7 is taken. Subjects listed twice do no
            // harm, as the first hit ends the search.
            std::vector<int32_t> ids = room.subjectList;
            for (const auto& s : bank->subjects) ids.push_back(s.id);
            for (int32_t id : ids)
                if (const RoundSubject* s = bank->Find(id); s && Contains(s->words, word)) {
                    subject = s;
                    break;
                }
            if (!subject) return "no subject of the word bank holds " + word;
            next.subjectId = subject->id;
        }
        if (subject && !Enough(*subject, room)) return "the subject has too few words for this room";
        // `subject` is set whenever a word is fixed, as one of the two branches above has found it
        // or returned, so it can be followed here without a check.
        if (next.keyword && !Contains(subject->words, *next.keyword)) return "the keyword is not a word of the subject";
        if (next.foolWord && !Contains(subject->words, *next.foolWord))
            return "the fool's word is not a word of the subject";
        if (next.order) {
            std::set<int64_t> seen;
            // A partial order is accepted, since Start appends the members it leaves out; a
            // stranger or a repeated id is not.
            for (int64_t id : *next.order)
                if (!isMember(id) || !seen.insert(id).second) return "order must list distinct members";
        }
        fixed = std::move(next);
        return std::nullopt;
    }

    // The listing for development, with the secrets of the round in it. After a round it goes on
    // showing that round's data, with `running` false and no `due`.
    std::string View() const {
        json::Value view = json::Value::object();
        view["running"] = running;
        view["step"] = StepName(step);
        if (running) view["due"] = due.ToIso8601();
        view["sec"] = sec;
        view["gameSequence"] = sequence;
        view["subjectId"] = subjectId;
        view["subjectNm"] = subjectName;
        view["keyword"] = keyword;
        view["foolWord"] = foolWord;
        view["liarId"] = liarId;
        view["spyId"] = spyId;
        view["order"] = order;
        view["explainer"] = Explainer();
        view["presents"] = presents;
        view["talkSec"] = talkTotal;
        json::Value list = json::Value::array();
        for (const auto& p : players) {
            json::Value player = json::Value::object();
            player["userId"] = p.userId;
            player["userNickname"] = p.nickname;
            player["present"] = p.present;
            player["explanation"] = p.explanation;
            player["lateExplanation"] = p.late;
            player["timeChanges"] = p.timeChanges;
            player["vote"] = p.vote;
            // JSON null until the outcome has been scored, which keeps "not scored" apart from a
            // change of 0 in a friendly round.
            player["lpChange"] = p.lpChange ? json::Value(*p.lpChange) : json::Value();
            list.push_back(std::move(player));
        }
        view["players"] = std::move(list);
        view["voteResult"] = json::ToValue(json::Mode::Full, tally);
        view["arrested"] = arrested;
        view["selectedWord"] = pick ? json::Value(*pick) : json::Value();
        view["outcome"] = outcome;
        view["nextFixed"] = fixed.has_value();
        return json::Dump(view);
    }
};

Round::Round(std::string roomId, RoundSettings settings, const RoundWords& words, Store& store, RoundOutlet outlet)
    : impl_(std::make_unique<Impl>(std::move(roomId), settings, words, store, std::move(outlet))) {}

Round::~Round() = default;

bool Round::Running() const { return impl_->running; }

std::optional<std::string> Round::Start(RoomDataElement& room, engine::DateTime now) { return impl_->Start(room, now); }

bool Round::Take(RoomDataElement& room, int64_t sender, std::string_view code, std::string_view text,
                 engine::DateTime now) {
    return impl_->Take(room, sender, code, text, now);
}

std::optional<std::string> Round::GrantTimeChange(RoomDataElement& room, int64_t userId, engine::DateTime now) {
    return impl_->GrantTimeChange(room, userId, now);
}

std::optional<std::string> Round::EraserFits(RoomDataElement& room, int64_t userId, engine::DateTime now) {
    return impl_->EraserFits(room, userId, now);
}

void Round::Left(RoomDataElement& room, int64_t userId, engine::DateTime now) { impl_->Left(room, userId, now); }

// One late call catches up on everything missed. If a tick was due 3.2 seconds ago in a long
// countdown, four ticks go out now, for 3.2, 2.2, 1.2 and 0.2 seconds ago.
void Round::Poll(RoomDataElement& room, engine::DateTime now) { impl_->RunDue(room, now); }

// The time at which Poll has something to do, or nullopt when no round runs. Any call that takes a
// message, a departure or a skip can move it, so it has to be asked for again afterwards.
std::optional<engine::DateTime> Round::NextDue() const {
    if (!impl_->running || impl_->step == Impl::Step::None) return std::nullopt;
    return impl_->due;
}

std::optional<std::string> Round::GameInfo() const {
    const Impl& r = *impl_;
    // The words and roles of a finished round are still stored, so without this check they would
    // be given out as if it were running.
    if (!r.running) return std::nullopt;
    MurvaleCommon::GameInfoPayload info;
    info.gameMode = r.mode;
    info.gameSequence = r.sequence;
    info.liarId = r.liarId;
    info.spyId = r.spyId;
    info.presentInfo = {r.subjectName, r.keyword};
    info.baboPresentInfo = {r.subjectName, r.foolWord};
    return json::WriteFull(info);
}

std::optional<std::string> Round::Skip(RoomDataElement& room, engine::DateTime now) { return impl_->Skip(room, now); }

std::optional<std::string> Round::FixNext(const RoomDataElement& room, FixedRound next) {
    return impl_->FixNext(room, std::move(next));
}

std::string Round::View() const { return impl_->View(); }

}  // namespace devserver::dev
