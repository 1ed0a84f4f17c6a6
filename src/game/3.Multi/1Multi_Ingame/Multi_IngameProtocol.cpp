// The match's message layer: every code the match receives, routed to its
// handler with the payload read by that code's reader, and the messages it
// sends, each with its code's writer.
#include <utility>

#include "0.Common/Murvale.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/MultiChatManager.h"
#include "Props/Multi_Option.h"

using namespace MurvaleCommon;

namespace {

// Handlers take the envelope by value, so each one owns its parsed message and may move out of it,
// as PHASE_START and TICK do.
template <class T>
using Envelope = WebSocketBase<T>;

// PHASE_START is the one payload read in Simple mode instead; a new route has to pick the mode its
// payload is written in.
constexpr json::Mode kFull = json::Mode::Full;

}  // namespace

// Registers the handlers on router_, which must already exist. They capture a bare this, so the
// router must not deliver a message once the match is gone.
void Multi_Ingame::Routes() {
    auto& r = *router_;
    // ---- membership, host, ready and the set-up's own codes
    r.On<JoinLeavePayload>("JOIN", kFull, [this](Envelope<JoinLeavePayload> m) { OnJoin(m); });
    // Shares JOIN's payload type, but the member who left is taken from the envelope's sender and
    // the payload is not looked at.
    r.On<JoinLeavePayload>("DISCONNECT", kFull,
                           [this](Envelope<JoinLeavePayload> m) { OnDisconnect(m.senderId); });
    r.On<HostChangePayload>("LEAVE_MASTER", kFull, [this](Envelope<HostChangePayload> m) { OnLeaveMaster(m.payload); });
    // Routes without a payload type get only the message head. Here that is enough, because the
    // room record is requested again instead of being patched from the message.
    r.On("UPDATE_ROOM", [this](const WebSocketHead&) { CallRoomData(); });
    r.On<ReadyPayload>("READY", kFull, [this](Envelope<ReadyPayload> m) { OnReady(m, true); });
    r.On<ReadyPayload>("UNREADY", kFull, [this](Envelope<ReadyPayload> m) { OnReady(m, false); });
    r.On<GameInfoPayload>("GET_GAME_INFO", kFull, [this](Envelope<GameInfoPayload> m) { OnGameInfo(m.payload); });
    r.On<ChannelChatMSGPayload>("KNOCK", kFull, [this](Envelope<ChannelChatMSGPayload> m) { OnKnock(m.payload); });

    // ---- the round
    r.On<NewRoundData>("PHASE_START", json::Mode::Simple,
                       [this](Envelope<NewRoundData> m) { OnPhaseStart(std::move(m)); });
    // The player whose turn it is comes from the payload here, while EXPLAIN and LATE_EXPLAIN
    // identify the speaker by the envelope's sender.
    r.On<BasicPayload>("SERVER_EXPLAIN", kFull, [this](Envelope<BasicPayload> m) { ExplainOrder(m.payload.userId); });
    r.On<std::string>("EXPLAIN", kFull, [this](Envelope<std::string> m) { ShowExplain(m.payload, m.senderId); });
    r.On<BasicPayload>("EXPLAIN_TIMEOUT", kFull,
                       [this](Envelope<BasicPayload> m) { ExplainTimeout(m.payload.userId); });
    r.On<std::string>("LATE_EXPLAIN", kFull,
                      [this](Envelope<std::string> m) { ReceiveLateExplain(m.payload, m.senderId); });
    r.On("PHASE_TALK", [this](const WebSocketHead&) { DebateStart(); });
    r.On("SERVER_TALK_END", [this](const WebSocketHead&) { DebateEnd(); });
    // DoubleTimer sends both time codes with an empty string as payload, so the code gives the
    // direction and the head gives the player.
    r.On("TIME_EXTEND", [this](const WebSocketHead& h) { ReceiveTimeChange(true, h.senderId); });
    r.On("TIME_REDUCE", [this](const WebSocketHead& h) { ReceiveTimeChange(false, h.senderId); });
    // The tick is moved into the member before Timer runs on it, so the latest tick stays readable
    // after this handler returns.
    r.On<TimerPayload>("TICK", kFull, [this](Envelope<TimerPayload> m) {
        wsTimer = std::move(m);
        Timer(wsTimer);
    });
    r.On("PHASE_VOTE", [this](const WebSocketHead&) { VoteOrder(); });
    // Only the voter is passed on. The counts arrive later with SERVER_VOTE_END, so nothing is
    // tallied here.
    r.On("VOTE", [this](const WebSocketHead& h) { ReceiveVote(h.senderId); });
    r.On<VoteResultPayload>("SERVER_VOTE_END", kFull, [this](Envelope<VoteResultPayload> m) { ShowVoteResult(m); });
    r.On<LiarSelectPhasePayload>("PHASE_LIAR_SELECT", kFull,
                                 [this](Envelope<LiarSelectPhasePayload> m) { LastChanceWordSetting(m); });
    r.On<LiarSelectResultPayload>("SERVER_LIAR_SELECT_END", kFull,
                                  [this](Envelope<LiarSelectResultPayload> m) { ShowLiarChoice(m); });
    r.On<GameCancelPayload>("GAME_CANCEL", kFull, [this](Envelope<GameCancelPayload> m) { GameCancel(m); });

    // ---- kick vote
    r.On<KickStartPayload>("FORCE_OUT", kFull,
                           [this](Envelope<KickStartPayload> m) { OpenKickVoteCanvas(m.payload.forceOutUserId, m.senderId); });
    r.On<KickResultPayload>("SERVER_FORCE_OUT_END", kFull,
                            [this](Envelope<KickResultPayload> m) { ShowKickVoteResult(m); });

    // ---- "CHAT" by its sub-code; any other sub-code is dropped
    auto& chat = r.Sub("CHAT");
    chat.On<TalkOnlyWebSocketBasicPayload>("CHAT", kFull,
                                           [this](Envelope<TalkOnlyWebSocketBasicPayload> m) { OnChatLine(m); });
    // The text of this message is the target's user id. A missing text becomes an empty string,
    // which equals no id, so ReceiveSuperKick drops it.
    chat.On<TalkOnlyWebSocketBasicPayload>("SUPER_KICK", kFull, [this](Envelope<TalkOnlyWebSocketBasicPayload> m) {
        ReceiveSuperKick(m.payload.msg.value_or(""), m.senderId);
    });
    chat.On<SuperHostPayload>("SUPER_HOST_NOTICE", kFull,
                              [this](Envelope<SuperHostPayload> m) { ReceiveSuperHostNotice(m.payload, m.senderId); });

    // read and ignored: other members' kick votes and codes the match has no use for
    for (const char* ignored : {"VOTE_FORCE_OUT", "GAME_RESET", "GAME_OVER"})
        r.On(ignored, [](const WebSocketHead&) {});
}

// ---- chat lines ------------------------------------------------------------------------

void Multi_Ingame::OnChatLine(const Envelope<TalkOnlyWebSocketBasicPayload>& message) {
    // The seat supplies the name, skin and order number for the line, so a sender without a seat
    // cannot be shown and the line is dropped.
    auto* seat = GetSlotDataByUserId(message.senderId);
    if (!seat || message.senderId == 0) return;
    // players never see what observers say
    if (seat->isObserver && !isObserving) return;
    // A message without text is handled as an empty line, not as an error.
    const std::string text = message.payload.msg.value_or("");
    // The option governs just the balloon over the seat; the chat window gets the line either way.
    if (Multi_Option::chatBallonOn()) seat->ShowChatBallon(text);
    if (auto* chat = multiChatManager.Get())
        chat->Chat(text, seat->isObserver, seat->skinDataForinfoSlot, seat->orderNumber, seat->nickName,
                   message.senderId);
}

// ---- sent messages -------------------------------------------------------------------

void Multi_Ingame::SendReady(bool unready) {
    // The code has to be set before the send below, since RoomWriterFor picks the writer by it. A
    // message written with another code's writer could have the wrong shape.
    wsReadyS.code = unready ? "UNREADY" : "READY";
    wsReadyS.payload.user_id = OwnId();
    // The message object is a member reused for each send, so the optional client list is emptied
    // to keep an earlier one from going out.
    wsReadyS.payload.clients.reset();
    wsReadyS.senderId = OwnId();
    SendRoomText(WriteEnvelope(wsReadyS, RoomWriterFor(wsReadyS.code)));
}

void Multi_Ingame::SendGameStart() {
    // The envelope is filled completely by Set first, because the writer is then looked up from
    // its code.
    wsStartS.Set("GAME_START", BasicPayload{OwnId()}, OwnId());
    SendRoomText(WriteEnvelope(wsStartS, RoomWriterFor(wsStartS.code)));
}

void Multi_Ingame::SendGetGameInfo() {
    wsBasic.Set("GET_GAME_INFO", "", OwnId());
    SendRoomText(WriteEnvelope(wsBasic, RoomWriterFor(wsBasic.code)));
}

// The outer code and code2 are both "CHAT": the first leads to the chat sub-router, the second
// selects the plain chat line there, next to SUPER_KICK and SUPER_HOST_NOTICE.
void Multi_Ingame::SendChat(std::string msg) {
    chatPayload.code2 = "CHAT";
    chatPayload.msg = std::move(msg);
    wsChat.Set("CHAT", chatPayload, OwnId());
    SendRoomText(WriteEnvelope(wsChat, RoomWriterFor(wsChat.code)));
}
