/*
 * Turns the text of room and channel messages into typed payloads and picks the JSON reader or
 * writer by message code. ReadAnyRoomMessage peeks the head, finds the code in a table of routes
 * and lets that route's reader parse the whole text again. "CHAT" goes through a second table
 * keyed by code2. A new room code needs a row in the table, and a new payload type also a place in
 * the RoomPayload variant.
 */
#include "0.Common/Payloads.h"

#include <algorithm>
#include <array>
#include <span>

namespace MurvaleCommon {

void NewRoundData::Clear() {
    liarId = 0;
    spyId = 0;
    // Only the subject is emptied; resetting the whole presentInfo would lose presentNm as well.
    presentInfo.subjectNm.clear();
    clients.clear();
    players.clear();
    presents.clear();
}

void IngameChannelChatMSG::Clear() {
    nickName.clear();
    chatContents.clear();
    skinData.clear();
}

// The match is exact, case included: "PHASE_START" takes the simple reader, while "TICK" or an
// unknown code takes the full one.
json::Mode RoomReaderFor(std::string_view code) {
    return code == "PHASE_START" ? json::Mode::Simple : json::Mode::Full;
}

json::Mode RoomWriterFor(std::string_view code) {
    constexpr std::array<std::string_view, 4> simple{"TIME_EXTEND", "TIME_REDUCE", "VOTE", "LIAR_SELECT"};
    return std::find(simple.begin(), simple.end(), code) != simple.end() ? json::Mode::Simple : json::Mode::Full;
}

std::optional<WebSocketHead> PeekHead(std::string_view text) {
    WebSocketHead head;
    if (!json::ReadSimple(text, head)) return std::nullopt;
    return head;
}

std::optional<std::string> PeekCode2(std::string_view text) {
    return json::PeekString(text, "payload.code2");
}

std::optional<ChannelChatMSG> ReadChannelChat(std::string_view text) {
    ChannelChatMSG message;
    if (!json::ReadSimple(text, message)) return std::nullopt;
    return message;
}

std::string WriteChannelChat(const ChannelChatMSG& message) {
    return json::WriteFull(message);
}

namespace {

using PayloadReader = std::optional<RoomPayload> (*)(std::string_view text, json::Mode reader);

// Each instance has the signature of PayloadReader, so it can stand in a route table. T must
// appear exactly once in RoomPayload, or naming the alternative by type does not compile.
template <class T>
std::optional<RoomPayload> As(std::string_view text, json::Mode reader) {
    auto envelope = ReadEnvelope<T>(text, reader);
    if (!envelope) return std::nullopt;
    return RoomPayload{std::in_place_type<T>, std::move(envelope->payload)};
}

// Gives a filled optional holding monostate, which means a known code whose payload is ignored.
// Returning nullopt instead would make ReadAnyRoomMessage drop messages such as "VOTE" altogether.
std::optional<RoomPayload> NotRead(std::string_view, json::Mode) {
    return RoomPayload{};
}

struct Route {
    std::string_view code;
    PayloadReader read;
};

// "CHAT" sub-codes whose payload is not the basic one.
constexpr Route kChatRoutes[] = {
    {"SUPER_HOST_NOTICE", As<SuperHostPayload>},
    {"QUIZ_PUB", As<TalkOnlyQuizPayload>},
    {"20Q_ANSWER", As<TalkOnlyQuizPayload>},
    {"20Q_QNA", As<TalkOnlyQuizPayload>},
    {"WINNER_DECLARE", As<TalkOnlyWinnerPayload>},
    {"CURRENT_QUIZ_DATA", As<TalkOnlyQuizPointPayload>},
    {"PUBLISHER_ASSIGNMENT", As<TalkOnlyWebSocketAssignmentPayload>},
    {"CURRENT_SPY_GAME_DATA", As<TalkOnlySpyGameDataPayload>},
};

// The result points into the table itself, not into the span, so it stays valid after the call.
// The first matching row wins; nullptr means no row has the code.
const Route* Find(std::string_view code, std::span<const Route> routes) {
    const auto it = std::find_if(routes.begin(), routes.end(), [&](const Route& r) { return r.code == code; });
    return it == routes.end() ? nullptr : &*it;
}

// A missing code2 becomes "", which matches no row and so is read as the basic payload, like any
// sub-code without a row. "QUIZ_PUB" gives a TalkOnlyQuizPayload.
std::optional<RoomPayload> Chat(std::string_view text, json::Mode reader) {
    const Route* route = Find(PeekCode2(text).value_or(""), kChatRoutes);
    return route ? route->read(text, reader) : As<TalkOnlyWebSocketBasicPayload>(text, reader);
}

// Every code a room receives.
constexpr Route kRoomRoutes[] = {
    {"JOIN", As<JoinLeavePayload>},
    {"DISCONNECT", As<JoinLeavePayload>},
    {"LEAVE_MASTER", As<HostChangePayload>},
    {"READY", As<ReadyPayload>},
    {"UNREADY", As<ReadyPayload>},
    {"PHASE_START", As<NewRoundData>},
    {"SERVER_EXPLAIN", As<BasicPayload>},
    {"EXPLAIN_TIMEOUT", As<BasicPayload>},
    {"EXPLAIN", As<std::string>},
    {"LATE_EXPLAIN", As<std::string>},
    {"GET_GAME_INFO", As<GameInfoPayload>},
    {"PHASE_TALK", NotRead},
    {"SERVER_TALK_END", NotRead},
    {"PHASE_VOTE", NotRead},
    {"TIME_EXTEND", NotRead},
    {"TIME_REDUCE", NotRead},
    {"VOTE", NotRead},
    {"SERVER_VOTE_END", As<VoteResultPayload>},
    {"PHASE_LIAR_SELECT", As<LiarSelectPhasePayload>},
    {"SERVER_LIAR_SELECT_END", As<LiarSelectResultPayload>},
    {"TICK", As<TimerPayload>},
    {"FORCE_OUT", As<KickStartPayload>},
    {"VOTE_FORCE_OUT", NotRead},
    {"SERVER_FORCE_OUT_END", As<KickResultPayload>},
    {"GAME_CANCEL", As<GameCancelPayload>},
    {"UPDATE_ROOM", NotRead},
    {"KNOCK", As<ChannelChatMSGPayload>},
    {"CHAT", Chat},
};

}  // namespace

// For "TICK" the head gives the code, the table gives As<TimerPayload>, and the full reader fills
// the payload. An empty result does not tell which of the steps failed.
std::optional<RoomMessage> ReadAnyRoomMessage(std::string_view text) {
    auto head = PeekHead(text);
    if (!head) return std::nullopt;
    const Route* route = Find(head->code, kRoomRoutes);
    if (!route) return std::nullopt;
    auto payload = route->read(text, RoomReaderFor(head->code));
    if (!payload) return std::nullopt;
    // The code is moved out of the head here, so the route lookup and the choice of reader must
    // come before this, and the test below uses message.code.
    RoomMessage message{std::move(head->code), head->senderId, {}, std::move(*payload)};
    // Copied beside the payload so that a receiver can branch on the sub-code without opening the
    // variant. It stays empty for the other codes.
    if (message.code == "CHAT") message.code2 = PeekCode2(text).value_or("");
    return message;
}

}  // namespace MurvaleCommon
