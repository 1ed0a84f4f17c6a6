/*
 * Shows incoming channel chat one line at a time and sends the room's host, kick and vote
 * messages. ReceiveChannelChat queues each line and starts ShowChannelChat only when none is
 * running; that coroutine then drains the queue and hides the panel. The send methods fill a
 * payload and pass it to SendToRoom under a message type, with the kick requests limited to the
 * host.
 */
#include "0.Common/Base_GameManager.h"

#include <utility>

#include "0.Common/Murvale.h"
#include "0.Common/SuperHostManager.h"
#include "0.Common/UserData.h"
#include "3.Multi/0Multi_Lobby/Multi_Lobby.h"
#include "3.Multi/1Multi_Ingame/RoomSocket.h"
#include "Props/Multi_Option.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "net/WebSocket.h"

void Base_GameManager::ReceiveChannelChat(std::string_view nick, std::string_view contents, SkinList skinData) {
    MurvaleCommon::IngameChannelChatMSG line;
    // The views may not outlive this call, so the queue keeps its own strings.
    line.nickName = std::string(nick);
    line.chatContents = std::string(contents);
    line.skinData = std::move(skinData);
    channelChatQueue.push_back(std::move(line));
    if (isChannelChatBeingDisplayed) return;
    auto first = std::move(channelChatQueue.front());
    channelChatQueue.pop_front();
    RunTask(ShowChannelChat(std::move(first)), "Base_GameManager.ShowChannelChat");
}

// Without a receiver the line is dropped, though it still takes up its display time in the
// coroutine.
void Base_GameManager::Display(const MurvaleCommon::IngameChannelChatMSG& message) {
    auto* receiver = receiver_chChat.Get();
    if (!receiver) return;
    receiver->ReceiveChannelChat(message.nickName, message.chatContents, message.skinData);
    if (auto* panel = receiver->GO_ChannelChat.Get()) panel->SetActive(true);
}

// The message is taken by value because the coroutine must own it across its waits. Three lines
// arriving together appear at 0, 1 and 2 times kChannelChatSeconds, and the panel hides at 3
// times.
engine::Task<void> Base_GameManager::ShowChannelChat(MurvaleCommon::IngameChannelChatMSG message) {
    isChannelChatBeingDisplayed = true;
    Display(message);
    co_await engine::Delay(kChannelChatSeconds);
    // lines that came meanwhile follow one after the other, in arrival order
    while (!channelChatQueue.empty()) {
        auto next = std::move(channelChatQueue.front());
        channelChatQueue.pop_front();
        Display(next);
        co_await engine::Delay(kChannelChatSeconds);
    }
    // the room may be unloading: then the panel is gone with it
    auto* receiver = receiver_chChat.Get();
    if (!receiver) co_return;
    // No wait lies between the empty check and this reset, so on one thread no line can slip in
    // and stay queued.
    isChannelChatBeingDisplayed = false;
    if (auto* panel = receiver->GO_ChannelChat.Get()) panel->SetActive(false);
}

void Base_GameManager::OnDestroy() { channelChatQueue.clear(); }

// ---- room-socket messages of every room ----------------------------------------

std::int64_t Base_GameManager::OwnUserId() {
    // Without user data the id is 0, a value IsCurrentHost never accepts.
    const auto* user = UserData::Instance();
    return user ? user->info.Id : 0;
}

bool Base_GameManager::SendRoomText(const std::string& text) {
    auto* socket = room::RoomSocket();
    // sends are fire-and-forget: a closed socket reports nothing
    return socket && socket->IsOpen() && socket->Send(text);
}

void Base_GameManager::LoadSceneBystring(const std::string& sceneName) {
    // Additive loading leaves the current room scene in place.
    engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Additive);
}

void Base_GameManager::OpenChannelChatExtensionPanel() {
    if (Multi_Lobby::CALL_CHANNEL_CHAT_EXTENSION.HasSubscribers()) Multi_Lobby::CALL_CHANNEL_CHAT_EXTENSION.Invoke();
}

void Base_GameManager::StartUserKick(std::int64_t toBeKickedUser) {
    if (!isHost) return;
    kickDateTime = engine::Clock::Now();
    MurvaleCommon::KickStartPayload payload;
    payload.forceOutUserId = toBeKickedUser;
    SendToRoom("FORCE_OUT", payload);
}

void Base_GameManager::SendSuperKick(std::int64_t toBeKickedUser) {
    if (!isHost) return;
    MurvaleCommon::TalkOnlyWebSocketBasicPayload payload;
    // The request travels as a CHAT message told apart by code2, with the target as decimal text:
    // user 42 gives msg "42".
    payload.code2 = "SUPER_KICK";
    payload.msg = std::to_string(toBeKickedUser);
    SendToRoom("CHAT", payload);
}

void Base_GameManager::SendSuperHostNotice() {
    using MurvaleCommon::Murvale;
    const std::string stored = engine::PlayerPrefs::GetString("SuperHostGreetingsMSG", "");
    std::string text = Murvale::TrimMessage(stored, kSuperHostNoticeLength);
    // An empty text sends nothing at all, while a text with the option off is still sent, with
    // isActive false.
    if (text.empty()) return;
    MurvaleCommon::SuperHostPayload payload;
    payload.code2 = "SUPER_HOST_NOTICE";
    payload.isActive = Multi_Option::isSuperHostGreetingsOn();
    payload.msg = std::move(text);
    SendToRoom("CHAT", payload);
}

void Base_GameManager::OpenHostNotice() {
    if (auto* notice = superHostManager.Get()) notice->OpenHostNotice(isHost && MurvaleCommon::Murvale::IsSuperHost());
}

bool Base_GameManager::IsCurrentHost(std::int64_t senderId) const {
    // Id 0 means no known user, so it must not match a client entry whose id is 0 as well.
    if (senderId == 0) return false;
    for (const auto& c : currentRoomData.clients)
        if (c.isMaster && c.userId == senderId) return true;
    return false;
}

// Unlike the kick requests, a vote has no host check.
void Base_GameManager::SendOpinion(bool value) {
    MurvaleCommon::KickVotePayload payload;
    payload.agree = value;
    SendToRoom("VOTE_FORCE_OUT", payload);
}
