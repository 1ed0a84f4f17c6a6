// The lobby's channel chat: lines in from the lobby socket with their
// sender's avatar, and lines out paid with a megaphone or a ruby.
#include <algorithm>
#include <utility>

#include "0.Common/ChannelChatReceiver.h"
#include "0.Common/Murvale.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/0Multi_Lobby/Element_ChannelChat.h"
#include "3.Multi/0Multi_Lobby/Multi_Lobby.h"
#include "3.Multi/0Multi_Lobby/MyInfoCard.h"
#include "engine/Text.h"
#include "json/Json.h"
#include "net/WebSocket.h"

using MurvaleCommon::Murvale;

namespace {
// One constant serves both ways: SendChannelMsg stamps it on outgoing lines, and OnMessage drops
// incoming lines that carry another code.
constexpr const char* kChannelCode = "HWAK";
}

// ---- receiving ----------------------------------------------------------------------------

void Multi_Lobby::OnMessage(const std::string& message) {
    auto line = MurvaleCommon::ReadChannelChat(message);
    if (!line || line->code != kChannelCode) return;
    auto* user = UserData::Instance();
    if (!user) return;
    // Despite its name, the list is searched for the sender's id, so a changed nickname does not
    // lift a block.
    const auto& blocked = user->blockedUserNicks;
    if (std::find(blocked.begin(), blocked.end(), line->senderId) != blocked.end()) return;
    ReceiveChannelChat(line->senderId, line->payload.userNickname.value_or(""), line->payload.message.value_or(""));
}

void Multi_Lobby::ReceiveChannelChat(int64_t userID, std::string nickname, std::string contents) {
    RunTask(ShowChannelLine(userID, std::move(nickname), std::move(contents)), "Multi_Lobby.ReceiveChannelChat");
}

// The strings are taken by value because the coroutine outlives the call that started it. The line
// joins the queue before the skin request is awaited, which fixes its place by arrival and not by
// answer.
engine::Task<void> Multi_Lobby::ShowChannelLine(int64_t userID, std::string nickname, std::string contents) {
    auto line = std::make_shared<ChannelLine>();
    line->nickname = std::move(nickname);
    line->contents = std::move(contents);
    channelLines_.push_back(line);
    auto answer = co_await Murvale::GetUserSkinData(userID);
    MurvaleCommon::SkinData skins;
    // without the sender's avatar the line is not shown
    line->readable = answer.status == 200 && json::ReadSimple(json::FixJson(answer.body), skins);
    if (line->readable) line->worn = skins.Worn();
    // Set for a failed answer too. An unreadable line that stayed unfetched would sit at the front
    // and hold back the lines behind it.
    line->fetched = true;
    ShowFetchedChannelLines();
}

// Shows lines from the front and stops at the first one still waiting. If A and B arrive in that
// order and B's answer comes first, that call shows nothing, because A is in front. A's answer
// then shows A and B in one run.
void Multi_Lobby::ShowFetchedChannelLines() {
    while (!channelLines_.empty() && channelLines_.front()->fetched) {
        // This copy of the shared pointer keeps the line alive after the pop, as the references
        // below point into it. Popping before showing also means that a subscriber leading back
        // here finds the next line, not this one again.
        const auto line = channelLines_.front();
        channelLines_.pop_front();
        if (!line->readable) continue;
        const auto& nickname = line->nickname;
        const auto& contents = line->contents;
        const auto& worn = line->worn;
        if (auto* receiver = receiver_ChChat.Get()) receiver->ReceiveChannelChat(nickname, contents, worn);
        if (auto* log = parent_channelChat.Get())
            log->Append([&](engine::GameObject& row) {
                if (auto* element = row.GetComponent<Element_ChannelChat>()) element->Set(worn, nickname, contents);
            });
        if (CHANNEL_CHAT_RECEIVED.HasSubscribers()) CHANNEL_CHAT_RECEIVED.Invoke(nickname, contents, worn);
    }
}

void Multi_Lobby::ChannelChatInitSetting() {
    auto* receiver = receiver_ChChat.Get();
    if (!receiver) return;
    auto* web = WebDispatcher::Instance();
    // Without a dispatcher the player counts as not foreign and gets the longer text, with the
    // Korean notice.
    const bool foreign = web && web->isForeign;
    if (auto* text = receiver->txt_ChannelChat.Get())
        text->text = foreign ? "Welcome to Murvale!" : "Welcome to Murvale!\n공개방에서 위치 용어 사용 금지!";
    if (auto* nick = receiver->txt_ChannelChatNick.Get()) nick->text = "";
}

// ---- the send panel -----------------------------------------------------------------------

void Multi_Lobby::OpenChatExtensionPanel() {
    auto* card = myInfoCard.Get();
    // A missing card counts as no megaphones. A count other than zero therefore proves that there
    // is a card, which is why the block below uses it without a check.
    const int megaphones = card ? card->megaphoneCount : 0;
    if (auto* notice = go_noRuby.Get()) notice->SetActive(megaphones == 0);
    if (auto* count = txt_chChatItemCount.Get()) {
        count->gameObject().SetActive(megaphones != 0);
        if (megaphones != 0) {
            auto* shown = card->txt_megaphone.Get();
            count->text = Murvale::MultiLobbySceneText[31] + " : " + (shown ? shown->text : std::to_string(megaphones));
        }
    }
    if (auto* panel = chatCanvas.Get()) panel->SetActive(true);
}

// ---- sending ------------------------------------------------------------------------------

void Multi_Lobby::SendChannelChat() { RunTask(SendTyped(), "Multi_Lobby.SendChannelChat"); }

engine::Task<void> Multi_Lobby::SendTyped() {
    auto* input = IF_channelChat.Get();
    auto* user = UserData::Instance();
    auto* card = myInfoCard.Get();
    if (!input || !user || !card || input->text().empty()) co_return;
    // The socket is checked before anything is charged. When it is down, the typed text stays in
    // the field and a fetch that also connects the socket is started.
    if (!LobbySocketOpen()) {
        Message(Murvale::commonErrorText[2]);
        GetChannelData(true);
        co_return;
    }
    // A megaphone is spent first. The level and ruby checks further down matter only to a player
    // who has none left.
    if (card->megaphoneCount >= 1) {
        MurvaleCommon::ItemUseStruct use;
        use.qty = 1;
        use.userid = user->info.Id;
        use.itemid = kMegaphoneItemId;
        use.value = 0;
        auto* web = WebDispatcher::Instance();
        if (!web) co_return;
        auto answer = co_await web->PostJson(":7006/user/itemuse", json::WriteSimple(use));
        if (answer.status != 200) {
            Message(Murvale::MultiLobbySceneText[30]);
            co_return;
        }
        // The card is looked up again because it may have gone while the request was awaited.
        if (auto* c = myInfoCard.Get()) c->MegaphoneSetting(-1);
        SendCutLine();
        // Called on the open panel for its refresh: it reads the card's count again and swaps the
        // count text for the notice once that is zero.
        OpenChatExtensionPanel();
        co_return;
    }
    // Level 10 may pay with a ruby, level 9 may not.
    if (user->info.LevelNo < kRubyLevel) {
        Message(engine::Format(Murvale::MultiLobbySceneText[39], kRubyLevel));
        co_return;
    }
    if (user->info.Rubies <= 0) {
        Message(Murvale::ShopSceneText[18]);
        co_return;
    }
    auto answer = co_await Murvale::PostGoodsChangeJson(Murvale::GoodsKind::Rubies, -1);
    if (answer.status != 200) co_return;  // the input stays for another try
    SendCutLine();
    // The ruby is not taken off user->info here, so the player's data is loaded again to show the
    // new amount.
    GetUserData();
}

// Runs after the payment was accepted and reads the field at that moment, so an edit made during
// the request goes out as well. The field is emptied only once the socket has taken the line.
void Multi_Lobby::SendCutLine() {
    auto* input = IF_channelChat.Get();
    if (!input) return;
    const std::string line = Murvale::TrimMessage(input->text(), kChannelLineLength);
    if (!SendChannelMsg(0, line)) {
        // paid for but lost with the socket: say so, keep the text, reconnect
        Message(Murvale::commonErrorText[2]);
        GetChannelData(true);
        return;
    }
    input->SetText("");
}

// Fills the one message object kept in the lobby, so every field sent is set again on each call.
// The history is posted only for a line the socket took.
bool Multi_Lobby::SendChannelMsg(int /*type*/, const std::string& msg) {
    auto* web = WebDispatcher::Instance();
    auto* user = UserData::Instance();
    if (!web || !user) return false;
    channelChatMsg.code = kChannelCode;
    channelChatMsg.payload.userNickname = user->info.NickName;
    channelChatMsg.senderId = user->info.Id;
    channelChatMsg.payload.message = msg;
    const bool sent = web->lobbyWebSocket && web->lobbyWebSocket->Send(MurvaleCommon::WriteChannelChat(channelChatMsg));
    if (!sent) return false;
    ChannelChatHistory history{user->info.Id, msg};
    // the answer is not looked at
    RunTask([](WebDispatcher* dispatcher, std::string body) -> engine::Task<void> {
        // The dispatcher and the body are parameters, not captures: the closure is gone at the end
        // of the statement, while parameters live in the coroutine's own frame until the post is
        // done.
        co_await dispatcher->PostJson(":7005/setchannelchathistory", std::move(body));
    }(web, json::WriteSimple(history)), "Multi_Lobby.SetChannelChatHistory");
    return true;
}
