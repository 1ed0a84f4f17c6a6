#include "0.Common/Base_GameManager.h"

#include <utility>

void Base_GameManager::ReceiveChannelChat(std::string_view nick, std::string_view contents, SkinList skinData) {
    MurvaleCommon::IngameChannelChatMSG line;
    line.nickName = std::string(nick);
    line.chatContents = std::string(contents);
    line.skinData = std::move(skinData);
    channelChatQueue.push_back(std::move(line));
    if (isChannelChatBeingDisplayed) return;
    auto first = std::move(channelChatQueue.front());
    channelChatQueue.pop_front();
    RunTask(ShowChannelChat(std::move(first)), "Base_GameManager.ShowChannelChat");
}

void Base_GameManager::Display(const MurvaleCommon::IngameChannelChatMSG& message) {
    auto* receiver = receiver_chChat.Get();
    if (!receiver) return;
    receiver->ReceiveChannelChat(message.nickName, message.chatContents, message.skinData);
    if (auto* panel = receiver->GO_ChannelChat.Get()) panel->SetActive(true);
}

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
    isChannelChatBeingDisplayed = false;
    if (auto* panel = receiver->GO_ChannelChat.Get()) panel->SetActive(false);
}

void Base_GameManager::OnDestroy() { channelChatQueue.clear(); }
