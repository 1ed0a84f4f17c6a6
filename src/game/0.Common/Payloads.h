#pragma once
// The socket envelopes and every payload of the room and channel sockets,
// and the rules for reading and writing them:
//   - a receiver peeks `code` and `senderId`, picks the payload type by the
//     code (for "CHAT" also by `payload.code2`) and reads the whole text
//     again as the envelope of that type;
//   - "PHASE_START" is read with the simple reader, every other room
//     message with the full one; the lobby reads "HWAK" with the simple one;
//   - "TIME_EXTEND", "TIME_REDUCE", "VOTE" and "LIAR_SELECT" are written with
//     the simple writer, everything else with the full one.
// Strings of payloads the client sends are optional, as in Records.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "0.Common/Records.h"
#include "json/Json.h"

namespace MurvaleCommon {

// ---- envelopes --------------------------------------------------------------------

template <class T>
struct WebSocketBase {
    std::string code;
    T payload{};
    int64_t senderId = 0;

    void Set(std::string code_, T payloadContent, int64_t senderId_) {
        code = std::move(code_);
        payload = std::move(payloadContent);
        senderId = senderId_;
    }
    MURVALE_JSON_FIELDS(code, payload, senderId)
};

// The talk-only mini games' envelope: the same keys, always code "CHAT"; the
// kind of message is the payload's code2.
template <class TPayload>
struct TalkOnlyWebSocketBase : WebSocketBase<TPayload> {
    TalkOnlyWebSocketBase() { this->code = "CHAT"; }
};

// What a receiver reads first.
struct WebSocketHead {
    std::string code;
    int64_t senderId = 0;
    MURVALE_JSON_FIELDS(code, senderId)
};

struct ChannelChatMSGPayload {
    std::optional<std::string> message;
    std::optional<std::string> userNickname;
    MURVALE_JSON_FIELDS(message, userNickname)
};

// A lobby channel line ("HWAK"); the same shape arrives in rooms as "KNOCK".
struct ChannelChatMSG : WebSocketBase<ChannelChatMSGPayload> {
    using MSGPayload = ChannelChatMSGPayload;
};

// ---- room payloads --------------------------------------------------------------------

struct JoinLeavePayload {
    std::vector<Client> clients;
    MURVALE_JSON_FIELDS(clients)
};

struct HostChangePayload {
    int64_t lastMasterId = 0;
    int64_t newMasterId = 0;
    MURVALE_JSON_FIELDS(lastMasterId, newMasterId)
};

// Sent with the sender's id and no list (null); received with the members.
struct ReadyPayload {
    int64_t user_id = 0;
    std::optional<std::vector<Client>> clients;
    MURVALE_JSON_FIELDS(user_id, clients)
};

struct BasicPayload {
    int64_t userId = 0;
    MURVALE_JSON_FIELDS(userId)
};

struct TimerPayload {
    std::string name;  // "explain", "talk", "vote", "liar"
    int32_t sec = 0;
    int64_t userId = 0;
    MURVALE_JSON_FIELDS(name, sec, userId)
};

struct VotePayload {
    int64_t userId = 0;
    int64_t voteUserId = 0;
    MURVALE_JSON_FIELDS(userId, voteUserId)
};

struct VoteResultPayload {
    struct VoteCount {
        int64_t userId = 0;
        int32_t qty = 0;
        MURVALE_JSON_FIELDS(userId, qty)
    };
    std::string status;
    bool liarArrested = false;
    bool spyArrested = false;
    std::vector<VoteCount> voteResult;
    MURVALE_JSON_FIELDS(status, liarArrested, spyArrested, voteResult)
};

struct LiarSelectPhasePayload {
    int64_t liarId = 0;
    std::vector<std::string> presents;  // the caught liar's candidate words
    MURVALE_JSON_FIELDS(liarId, presents)
};

struct LiarSelectResultPayload {
    bool isLiarWin = false;
    std::string selectedWord;
    MURVALE_JSON_FIELDS(isLiarWin, selectedWord)
};

struct LiarChoicePayload {
    int64_t userId = 0;
    std::optional<std::string> selectedWord;  // "" when the liar's time ran out
    MURVALE_JSON_FIELDS(userId, selectedWord)
};

struct KickStartPayload {
    int64_t forceOutUserId = 0;
    MURVALE_JSON_FIELDS(forceOutUserId)
};

struct KickVotePayload {
    bool agree = false;
    MURVALE_JSON_FIELDS(agree)
};

struct KickResultPayload {
    int64_t forceOutUserId = 0;
    int32_t agree = 0;
    int32_t disagree = 0;
    int32_t clientsLength = 0;
    bool kicked = false;
    MURVALE_JSON_FIELDS(forceOutUserId, agree, disagree, clientsLength, kicked)
};

struct GameCancelPayload {
    int32_t reason = 0;
    MURVALE_JSON_FIELDS(reason)
};

// The subject and keyword of a round (the fool's word in baboPresentInfo).
struct RoundPresentInfo {
    std::string subjectNm;
    std::string presentNm;
    MURVALE_JSON_FIELDS(subjectNm, presentNm)
};

// The round data for a member who enters a running round.
struct GameInfoPayload {
    using PresentInfo = RoundPresentInfo;
    int32_t gameMode = 0;
    int64_t gameSequence = 0;
    int64_t liarId = 0;
    int64_t spyId = 0;
    PresentInfo presentInfo;
    PresentInfo baboPresentInfo;
    MURVALE_JSON_FIELDS(gameMode, gameSequence, liarId, spyId, presentInfo, baboPresentInfo)
};

// "PHASE_START"; simple reader.
struct NewRoundData {
    using PresentInfo = RoundPresentInfo;
    struct Player {
        int64_t userId = 0;
        std::string userNickname;
        bool isLiar = false;
        bool isSpy = false;
        MURVALE_JSON_FIELDS(userId, userNickname, isLiar, isSpy)
    };
    int64_t liarId = 0;
    int64_t spyId = 0;
    PresentInfo presentInfo;
    std::vector<Player> players;
    std::vector<Client> clients;
    PresentInfo baboPresentInfo;
    std::vector<std::string> presents;

    // Forgets the round but keeps the last keyword and the fool's word.
    void Clear();
    MURVALE_JSON_FIELDS(liarId, spyId, presentInfo, players, clients, baboPresentInfo, presents)
};

// The new settings of a room ("UPDATE_ROOM", sent).
struct RoomUpdateElement {
    int32_t limit = 0;
    std::optional<std::string> roomName;
    std::optional<std::string> password;
    int64_t userId = 0;
    bool isObserved = false;
    bool isOpenObservPresentation = false;
    int32_t talkSec = 0;
    int32_t presentQty = 0;
    std::optional<std::vector<int32_t>> subjectList;
    int32_t gameMode = 0;
    bool optionOpenBook = false;
    int32_t optionMaxLP = 0;
    int32_t optionMinLP = 0;
    bool optionFriendlyMatch = false;
    MURVALE_JSON_FIELDS(limit, roomName, password, userId, isObserved, isOpenObservPresentation, talkSec,
                        presentQty, subjectList, gameMode, optionOpenBook, optionMaxLP, optionMinLP,
                        optionFriendlyMatch)
};

// ---- "CHAT" payloads ---------------------------------------------------------------

struct SuperHostPayload {
    std::optional<std::string> code2;
    bool isActive = false;
    std::optional<std::string> msg;
    MURVALE_JSON_FIELDS(code2, isActive, msg)
};

struct TalkOnlyWebSocketBasicPayload {
    std::optional<std::string> code2;
    std::optional<std::string> msg;
    MURVALE_JSON_FIELDS(code2, msg)
};

struct TalkOnlyQuizPayload : TalkOnlyWebSocketBasicPayload {
    std::optional<std::string> quiz;
    std::optional<std::string> answer;
    void Fields(json::FieldList& f) {
        TalkOnlyWebSocketBasicPayload::Fields(f);
        f("quiz", quiz)("answer", answer);
    }
};

// Points by nickname, in the order they came.
using QuizPoints = json::OrderedMap<int32_t>;

struct TalkOnlyWinnerPayload : TalkOnlyWebSocketBasicPayload {
    std::optional<QuizPoints> points;
    std::optional<std::string> answer;
    void Fields(json::FieldList& f) {
        TalkOnlyWebSocketBasicPayload::Fields(f);
        f("points", points)("answer", answer);
    }
};

struct TalkOnlyQuizPointPayload : TalkOnlyWebSocketBasicPayload {
    std::optional<QuizPoints> points;
    int64_t publisherId = 0;
    bool isSolving = false;
    std::optional<std::string> quiz;
    bool is20Q = false;
    void Fields(json::FieldList& f) {
        TalkOnlyWebSocketBasicPayload::Fields(f);
        f("points", points)("publisherId", publisherId)("isSolving", isSolving)("quiz", quiz)("is20Q", is20Q);
    }
};

struct TalkOnlySpyGameDataPayload : TalkOnlyWebSocketBasicPayload {
    int64_t redMasterUserId = 0;
    int64_t blueMasterUserId = 0;
    std::optional<std::vector<int32_t>> redSpyInt;  // suspect numbers
    std::optional<std::vector<int32_t>> blueSpyInt;
    void Fields(json::FieldList& f) {
        TalkOnlyWebSocketBasicPayload::Fields(f);
        f("redMasterUserId", redMasterUserId)("blueMasterUserId", blueMasterUserId)("redSpyInt", redSpyInt)(
            "blueSpyInt", blueSpyInt);
    }
};

struct TalkOnlyWebSocketAssignmentPayload {
    std::optional<std::string> code2;
    int64_t nextPublisherId = 0;
    MURVALE_JSON_FIELDS(code2, nextPublisherId)
};

// A channel line waiting to be shown inside a room; never sent.
struct IngameChannelChatMSG {
    std::string nickName;
    std::string chatContents;
    std::vector<std::shared_ptr<SkinDataElement>> skinData;

    void Clear();
};

// ---- reading and writing ------------------------------------------------------------

// Which reader a received room message takes, and which writer a sent one.
json::Mode RoomReaderFor(std::string_view code);
json::Mode RoomWriterFor(std::string_view code);

// The code and sender, or nothing for text that is not a JSON object.
std::optional<WebSocketHead> PeekHead(std::string_view text);
// payload.code2 of a "CHAT" message.
std::optional<std::string> PeekCode2(std::string_view text);

// The whole text as the envelope of T, or nothing when it does not parse.
template <class T>
std::optional<WebSocketBase<T>> ReadEnvelope(std::string_view text, json::Mode reader) {
    WebSocketBase<T> envelope;
    const json::ReadResult r =
        reader == json::Mode::Simple ? json::ReadSimple(text, envelope) : json::ReadFull(text, envelope);
    if (!r) return std::nullopt;
    return envelope;
}

// A room message as the envelope of T, with the reader of its code.
template <class T>
std::optional<WebSocketBase<T>> ReadRoomMessage(std::string_view text) {
    const auto head = PeekHead(text);
    if (!head) return std::nullopt;
    return ReadEnvelope<T>(text, RoomReaderFor(head->code));
}

template <class T>
std::string WriteEnvelope(const WebSocketBase<T>& envelope, json::Mode writer) {
    return writer == json::Mode::Simple ? json::WriteSimple(envelope) : json::WriteFull(envelope);
}

// The text of a room message, with the writer of its code.
template <class T>
std::string WriteRoomMessage(std::string code, T payload, int64_t senderId) {
    WebSocketBase<T> envelope;
    envelope.Set(std::move(code), std::move(payload), senderId);
    return WriteEnvelope(envelope, RoomWriterFor(envelope.code));
}

// A talk-only mini-game message: code "CHAT", full writer.
template <class T>
std::string WriteTalkOnlyMessage(T payload, int64_t senderId) {
    TalkOnlyWebSocketBase<T> envelope;
    envelope.payload = std::move(payload);
    envelope.senderId = senderId;
    return json::WriteFull(envelope);
}

// The lobby's channel socket: lines are read with the simple reader and
// written with the full writer.
std::optional<ChannelChatMSG> ReadChannelChat(std::string_view text);
std::string WriteChannelChat(const ChannelChatMSG& message);

// ---- received room messages by code ------------------------------------------------

// The payload of a received room message, typed by its code (and code2):
// monostate for the codes whose payload is not read.
using RoomPayload =
    std::variant<std::monostate, std::string, JoinLeavePayload, HostChangePayload, ReadyPayload, BasicPayload,
                 NewRoundData, GameInfoPayload, VoteResultPayload, LiarSelectPhasePayload, LiarSelectResultPayload,
                 TimerPayload, KickStartPayload, KickResultPayload, GameCancelPayload, ChannelChatMSGPayload,
                 TalkOnlyWebSocketBasicPayload, SuperHostPayload, TalkOnlyQuizPayload, TalkOnlyWinnerPayload,
                 TalkOnlyQuizPointPayload, TalkOnlyWebSocketAssignmentPayload, TalkOnlySpyGameDataPayload>;

struct RoomMessage {
    std::string code;
    int64_t senderId = 0;
    std::string code2;  // "CHAT" only
    RoomPayload payload;
};

// Peeks, then reads the whole text again as its code's envelope. Nothing for
// text that is not JSON, for a code no room receives and for a text that
// does not parse as its code's envelope. "CHAT": "SUPER_HOST_NOTICE" gives a
// SuperHostPayload, the mini-game sub-codes their payloads, any other sub-code
// a TalkOnlyWebSocketBasicPayload.
std::optional<RoomMessage> ReadAnyRoomMessage(std::string_view text);

}  // namespace MurvaleCommon
