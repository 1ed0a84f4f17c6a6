/*
 * Runs the lobby: it keeps the account, items and room list current through web requests and a
 * socket, and reacts to scenes opened and closed over it. Plain methods hand their work to RunTask
 * without waiting for it, so results land later and in no fixed order. The first room fetch
 * connects the socket, and the socket's open event starts both the account refresh and the polling
 * loop. Entering a room scene cancels that loop and leaving it starts a new one. Account data goes
 * into UserData first, and the info card is then updated from it.
 */
#include "3.Multi/0Multi_Lobby/Multi_Lobby.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "0.Common/AdManager.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/0Multi_Lobby/MyInfoCard.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "3.Multi/0Multi_Lobby/SpriteManager.h"
#include "3.Multi/Multi_Roulette/Multi_Roulette_Manager.h"
#include "Props/Multi_Option.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "json/Json.h"
#include "net/WebSocket.h"

using MurvaleCommon::Murvale;

namespace {

constexpr int kRoomListPort = 8080;

bool IsRoomScene(const std::string& name) { return name == scenes::Multi_Ingame || name == scenes::Multi_TalkOnly; }

// The room's leftover side scenes, unloaded with it.
constexpr const char* kRoomSideScenes[] = {scenes::Multi_Ingame_Report, scenes::Multi_Ingame_RoomOption,
                                           scenes::Multi_TalkOnly_RoomOption, scenes::Multi_UserKick,
                                           scenes::Multi_UserInfo};

// Only a positive number needs its sign added: 5 gives "+5", -3 gives "-3" and 0 stays "0".
std::string Signed(int value) { return value > 0 ? "+" + std::to_string(value) : std::to_string(value); }

}  // namespace

// ---- creation, start and end -------------------------------------------------------------

void Multi_Lobby::Awake() {
    // Each entry pairs a row of the text table with the label that shows it.
    for (auto& [index, label] : lobbyLabels)
        if (auto* text = label.Get()) text->text = Murvale::MultiLobbySceneText[index];
    if (auto* text = txt_cancel.Get()) text->text = Murvale::commonText[1];
    if (auto* text = txt_mailbox.Get()) text->text = Murvale::GetSafeText(Murvale::MailboxText, 0);
    if (auto* text = txt_option.Get()) text->text = Murvale::GetSafeText(Murvale::MultiOptionSceneText, 0);
}

void Multi_Lobby::Start() { RunTask(StartLobby(), "Multi_Lobby.Start"); }

engine::Task<void> Multi_Lobby::StartLobby() {
    co_await engine::Delay(0.1);
    // A failed or unreadable answer also gives false, so it does not block the start. On true the
    // method ends before any subscription, request or timer is set up, and the lobby stays idle
    // behind the message.
    if (co_await GetConnectUserList()) {
        // the player is online on another device (or an old socket is still open)
        isInert = true;
        Message(Murvale::MultiLobbySceneText[25]);
        co_return;
    }
    engine::Screen::sleepTimeout = engine::Screen::NeverSleep;

    // each ends when the lobby is destroyed
    engine::SceneManager::sceneLoaded.Subscribe(*this, [this](engine::Scene scene, engine::LoadSceneMode) {
        SceneLoaded(scene);
    });
    engine::SceneManager::sceneUnloaded.Subscribe(*this, [this](engine::Scene scene) { SceneUnloaded(scene); });
    AdManager::INTERSTITIAL_CLOSED.Subscribe(*this, [this] { AfterInterstitial(); });
    Multi_Roulette_Manager::AFTER_ROULETTE.Subscribe(*this, [this] { CallItemAndUserData(); });
    CALL_CHANNEL_CHAT_EXTENSION.Subscribe(*this, [this] { OpenChatExtensionPanel(); });
    CALL_USER_INFO.Subscribe(*this, [this] { GetUserData(); });
    ButtonLayoutSetting();
    ChannelChatInitSetting();

    CallUserSkinData();
    RunTask(GetUserItemList(), "Multi_Lobby.GetUserItemList");
    // Passing true makes this fetch open the lobby socket, from which the account refresh and the
    // polling follow.
    GetChannelData(true);
    GetSubjects();
    OneSecTask();
}

void Multi_Lobby::OnDestroy() {
    // Wakes the polling loop out of its delay so that it ends with the lobby. The source is null
    // until AutoRefreshRoom has run once.
    if (_cts) _cts->Cancel();
}

void Multi_Lobby::Message(const std::string& text) {
    // Without a popup manager the message is dropped silently.
    if (auto* popup = PopupManager::Instance()) popup->PopupPanelOn(text, false);
}

// ---- connected users ----------------------------------------------------------------------

engine::Task<bool> Multi_Lobby::GetConnectUserList() {
    auto answer = co_await WebDispatcher::GetThroughInstance(":8080/hub/free/user");
    if (answer.status != 200) co_return false;
    MurvaleCommon::ConnectedUsers users;
    if (!json::ReadSimple(answer.body, users)) co_return false;
    // The count is updated on the way, which is why FetchRooms calls this method and ignores its
    // result.
    if (auto* text = txt_connectUser.Get())
        text->text = engine::Format(Murvale::MultiLobbySceneText[21], static_cast<int>(users.currentUsers.size()));
    const int64_t own = UserData::OwnId();
    co_return std::find(users.currentUsers.begin(), users.currentUsers.end(), own) != users.currentUsers.end();
}

// ---- the lobby refresh ----------------------------------------------------------------------

void Multi_Lobby::OnJoinedChannel() { RunTask(Refresh(), "Multi_Lobby.OnJoinedChannel"); }

engine::Task<void> Multi_Lobby::Refresh() {
    auto* user = UserData::Instance();
    if (!user) co_return;
    // This reads the account as it was stored before the reload below, so a tutorial finished
    // since then is noticed on the next refresh.
    if (user->info.IsTutorial == 0 && engine::SceneManager::GetActiveScene().name() == scenes::Multi_Lobby)
        Message(Murvale::MultiLobbySceneText[34]);
    auto* ads = AdManager::Instance();
    // The flag is raised by AdTimer when the interval runs out and cleared by AfterInterstitial,
    // so refreshes in between show no interstitial.
    if (isADTimerOn && ads) ads->ShowInterstitial();
    if (ads) ads->ShowBanner();
    if (auto* sound = SoundManager::instance.Get()) sound->ChangeBGM("menu");
    // For a banned player the refresh stops here: banner and music are set, but the account is not
    // reloaded and the panel is not switched on.
    if (Murvale::IsBan()) co_return;

    auto answer = co_await Murvale::GetAccountData(UserData::OwnId());
    // The pointer is fetched again because the object may have gone while the request was pending.
    user = UserData::Instance();
    if (!user) co_return;
    if (answer.status != 200) {
        Message("User\n" + Murvale::commonErrorText[1]);
        co_return;
    }
    MurvaleCommon::AccountInfo info;
    if (!json::ReadSimple(answer.body, info)) {
        Message("User\n" + Murvale::commonErrorText[1]);
        co_return;
    }
    user->info = std::move(info);
    // The new account is already stored at this point; an empty nickname only keeps the card and
    // the panel from being updated.
    if (user->info.NickName.empty()) {
        Message("Nickname\n" + Murvale::commonErrorText[1]);
        co_return;
    }
    if (auto* card = myInfoCard.Get()) card->UserInfoDataSetting();
    if (auto* panel = lobbyPanel.Get()) panel->SetActive(true);
    GetQuestAlarm();
    GetFriendAlarm();
    GetMessageAlarm();
    auto* web = WebDispatcher::Instance();
    if (web && web->urlIndex == 2)
        if (auto* quiz = explainQuizButton.Get()) quiz->SetActive(false);
    // This is also the way back after a lost connection. The fetch connects a new socket, its open
    // event runs this refresh again, and that run finds the socket open and stops asking.
    if (!LobbySocketOpen()) GetChannelData(true);
}

// ---- scenes over the lobby ----------------------------------------------------------------

void Multi_Lobby::SceneLoaded(const engine::Scene& scene) {
    if (!IsRoomScene(scene.name())) return;
    isInLobby = false;
    isJoinroom = false;
    CloseEnterRoomPanel();
    // Remembers the points on entry so that SceneUnloaded can show the change: entering with 1200
    // and leaving with 1185 gives "-15".
    if (auto* user = UserData::Instance()) orginLP = user->info.Lpoints;
    // Cancelling ends the loop inside its delay. The cleared isInLobby alone would be noticed only
    // when the delay had passed.
    if (_cts) _cts->Cancel();
}

void Multi_Lobby::SceneUnloaded(const engine::Scene& scene) {
    const std::string& name = scene.name();
    if (IsRoomScene(name)) {
        if (auto* web = WebDispatcher::Instance(); web && web->ingameWebSocket) {
            // The handlers are cleared before the socket is released, so a late open or error
            // event does not call into a room that is gone.
            web->ingameWebSocket->OnOpen = nullptr;
            web->ingameWebSocket->OnError = nullptr;
            web->ingameWebSocket.reset();
        }
        // This must be set before the loop starts, because RefreshLoop tests it first and would
        // end at once. If the lobby socket closed during the game the loop ends anyway, and the
        // refresh below reconnects and starts it again.
        isInLobby = true;
        AutoRefreshRoom();
        RunTask(GetUserItemList(), "Multi_Lobby.GetUserItemList");
        OnJoinedChannel();
        // the account as the room last reloaded it; the refresh above lands later.
        // A box the room left up (why it took the player out) is not covered.
        auto* popup = PopupManager::Instance();
        if (Multi_Option::lpVariance() && !(popup && popup->IsShown()))
            if (auto* user = UserData::Instance())
                Message(Murvale::MultiLobbySceneText[29] + "\n\n<size=40>" + Signed(user->info.Lpoints - orginLP));
        for (const char* side : kRoomSideScenes) UnloadSceneIfExists(side);
    }
    // This matches part of the name, so a scene whose name merely contains this one also reloads
    // the skins and the account.
    if (name.find(scenes::Multi_MyInfo) != std::string::npos) {
        CallUserSkinData();
        OnJoinedChannel();
    }
    if (name == scenes::Multi_Shop) {
        if (auto* ads = AdManager::Instance()) ads->ShowBanner();
        if (auto* card = myInfoCard.Get()) card->PassSetting();
        RunTask(GetUserItemList(), "Multi_Lobby.GetUserItemList");
    }
    if (name == scenes::Multi_Option)
        if (auto* option = btn_Option.Get()) option->interactable = true;
    if (name == scenes::Multi_Quest) {
        OnJoinedChannel();
        RunTask(GetUserItemList(), "Multi_Lobby.GetUserItemList");
    }
    if (name == scenes::Multi_Tutorial || name == scenes::Multi_MessageSend) OnJoinedChannel();
}

void Multi_Lobby::UnloadSceneIfExists(const std::string& sceneName) {
    engine::SceneManager::UnloadSceneIfLoaded(sceneName);
}

void Multi_Lobby::LoadSceneBystring(const std::string& sceneName) {
    engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Additive);
}

void Multi_Lobby::AddMakeRoomScene() {
    if (!SkinPerfectCheck()) return;
    engine::SceneManager::LoadScene(scenes::Multi_Lobby_MakeRoom, engine::LoadSceneMode::Additive);
}

void Multi_Lobby::ShowItemHelp(int value) { Message(Murvale::DefinitionOfItems[value]); }

void Multi_Lobby::PlayButtonSFX() {
    if (auto* sound = SoundManager::instance.Get()) sound->PlaySFX("button");
}

void Multi_Lobby::PlayCancelSFX() {
    if (auto* sound = SoundManager::instance.Get()) sound->PlaySFX("cancel");
}

void Multi_Lobby::QuitApp() { engine::Application::Quit(); }

void Multi_Lobby::GetSubjects() { RunTask(LoadSubjects(), "Multi_Lobby.GetSubjects"); }

engine::Task<void> Multi_Lobby::LoadSubjects() {
    auto answer = co_await WebDispatcher::GetThroughInstance(":7005/roomsubjects");
    MurvaleCommon::SubjectData subjects;
    // The body is parsed only when the status is 200. On failure the subjects loaded earlier stay
    // in place.
    if (answer.status != 200 || !json::ReadSimple(json::FixJson(answer.body), subjects)) {
        Message(Murvale::MultiLobbySceneText[16]);
        co_return;
    }
    if (auto* user = UserData::Instance()) user->subjects = std::move(subjects);
}

// ---- the room list: fetch and loop ------------------------------------------------------------

void Multi_Lobby::GetChannelData(bool needSocketConnect) {
    RunTask(FetchRooms(needSocketConnect), "Multi_Lobby.GetChannelData");
}

engine::Task<void> Multi_Lobby::FetchRooms(bool needSocketConnect) {
    // Awaited for the user count it writes; whether the player is in the list does not matter
    // here.
    co_await GetConnectUserList();
    auto answer = co_await WebDispatcher::GetThroughInstance(":8080/hub/free/room");
    // the body is read before the status is looked at
    MurvaleCommon::NewRoomData rooms;
    // Only a missing status or an unreadable body stops here. An error status with a readable body
    // still replaces newRoomData below, then shows its own message and skips both the socket and
    // the page.
    if (answer.status == WebDispatcher::kNoStatus || !json::ReadFull(answer.body, rooms)) {
        Message("Channel\nLobby Out\n" + Murvale::commonErrorText[1]);
        co_return;
    }
    if (auto* user = UserData::Instance()) {
        const auto& blocked = user->blockedUserNicks;
        // One blocked member is enough to hide a room: with clients 7, 9 and 12 and 9 on the list,
        // the room is dropped. The entries are compared with user ids, whatever the list's name
        // suggests.
        std::erase_if(rooms.rooms, [&](const MurvaleCommon::RoomDataElement& room) {
            return std::any_of(room.clients.begin(), room.clients.end(), [&](const MurvaleCommon::Client& c) {
                return std::find(blocked.begin(), blocked.end(), c.userId) != blocked.end();
            });
        });
    }
    // A stable sort keeps rooms with equal indexes in the order the server sent them, so they do
    // not swap places between polls that return the same order.
    std::stable_sort(rooms.rooms.begin(), rooms.rooms.end(),
                     [](const auto& a, const auto& b) { return a.index < b.index; });
    newRoomData = std::move(rooms);
    if (answer.status != 200) {
        Message("Channel\n" + Murvale::commonErrorText[1]);
        co_return;
    }
    // The polling loop passes false, since connecting here would replace the open socket on each
    // round.
    if (needSocketConnect) SocketConnect();
    RefreshPage();
}

void Multi_Lobby::AutoRefreshRoom() {
    // The old loop is cancelled before its source is replaced, so repeated calls leave one loop
    // running. The new loop gets its own token and is not touched by that cancel.
    if (_cts) _cts->Cancel();
    _cts = std::make_unique<engine::CancellationSource>();
    RunTask(RefreshLoop(_cts->Token()), "Multi_Lobby.AutoRefreshRoom");
}

engine::Task<void> Multi_Lobby::RefreshLoop(engine::CancellationToken token) {
    try {
        // The loop also ends by itself when the socket closes. It does not reconnect; that is left
        // to Refresh, and the next open event starts a new loop.
        while (isInLobby && LobbySocketOpen() && !token.IsCancellationRequested()) {
            // The fetch is not awaited, so a slow answer does not stretch the interval, and it
            // still completes if the loop is cancelled meanwhile.
            GetChannelData(false);
            co_await engine::Delay(kRefreshSeconds, token);
        }
    } catch (const engine::TaskCanceled&) {
        // a newer loop or a room took over
    }
}

// ---- the lobby socket -----------------------------------------------------------------------

bool Multi_Lobby::LobbySocketOpen() const {
    auto* web = WebDispatcher::Instance();
    // A missing dispatcher and a socket not created yet both count as closed.
    return web && web->lobbyWebSocket && web->lobbyWebSocket->IsOpen();
}

void Multi_Lobby::SocketConnect() {
    auto* web = WebDispatcher::Instance();
    auto* user = UserData::Instance();
    if (!web || !user) return;
    const std::string address = web->socketURL + ":8080/hub/free/ws?userId=" + std::to_string(user->info.Id);
    if (web->lobbyWebSocket) {
        // the replaced socket must not come back into this lobby
        web->lobbyWebSocket->DetachHandlers();
        web->lobbyWebSocket->Close();
    }
    web->lobbyWebSocket = std::make_shared<net::WebSocket>();
    auto self = SelfRef<Multi_Lobby>();
    // the socket outlives the lobby scene; its handlers do not
    web->lobbyWebSocket->OnOpen = [self] {
        if (auto* lobby = self.Get()) lobby->OnOpenOnLobby();
    };
    web->lobbyWebSocket->OnMessage = [self](const std::string& message) {
        if (auto* lobby = self.Get()) lobby->OnMessage(message);
    };
    // Connecting comes last, when both handlers are in place, so an early open event is not
    // missed.
    web->ConnectSocket(*web->lobbyWebSocket, address);
}

void Multi_Lobby::OnOpenOnLobby() {
    OnJoinedChannel();
    // Started from the open event because RefreshLoop ends at once while the socket is not open.
    AutoRefreshRoom();
}

// ---- the player's data into the card ----------------------------------------------------------

void Multi_Lobby::GetUserData() { RunTask(LoadAccount(), "Multi_Lobby.GetUserData"); }

engine::Task<void> Multi_Lobby::LoadAccount() {
    auto answer = co_await Murvale::GetAccountData(UserData::OwnId());
    auto* user = UserData::Instance();
    // Unlike Refresh, this reload fails silently and leaves the stored account and the card as
    // they were.
    if (answer.status != 200 || !user) co_return;
    MurvaleCommon::AccountInfo info;
    if (!json::ReadSimple(answer.body, info)) co_return;
    user->info = std::move(info);
    if (auto* card = myInfoCard.Get()) card->UserInfoDataSetting();
}

void Multi_Lobby::CallUserSkinData() { RunTask(LoadSkins(), "Multi_Lobby.CallUserSkinData"); }

engine::Task<void> Multi_Lobby::LoadSkins() {
    auto answer = co_await Murvale::GetUserSkinData(UserData::OwnId());
    auto* user = UserData::Instance();
    MurvaleCommon::SkinData skins;
    if (answer.status != 200 || !user || !json::ReadSimple(json::FixJson(answer.body), skins)) {
        Message("Skin\n" + Murvale::commonErrorText[1]);
        co_return;
    }
    // The skins are stored before the card is drawn and the event is raised, so the card draws
    // from the stored set and subscribers that read UserData find the new one.
    user->userSkinData = std::move(skins);
    if (auto* card = myInfoCard.Get()) card->SkinSetting(user->userSkinData.Worn());
    if (CALL_SKINDATA_COMPLETE.HasSubscribers()) CALL_SKINDATA_COMPLETE.Invoke();
}

engine::Task<void> Multi_Lobby::GetUserItemList() {
    auto answer = co_await WebDispatcher::GetThroughInstance(":7006/user/item/" + std::to_string(UserData::OwnId()));
    auto* user = UserData::Instance();
    std::vector<MurvaleCommon::UserOwnItemDataElement> items;
    // A failure leaves both the stored items and the card untouched, without a message. The items
    // are stored even when there is no card to show them.
    if (answer.status != 200 || !user || !json::ReadFull(answer.body, items)) co_return;
    user->items = std::move(items);
    auto* card = myInfoCard.Get();
    if (!card) co_return;
    // The numbers passed in are item ids, and each must match the card entry it feeds; swapping
    // two would show one item's quantity under another.
    auto qty = [user](int itemId) { return user->Item(itemId).Qty; };
    card->DyeSetting(qty(2));
    card->NickChangeSetting(qty(1));
    card->LottoPickSetting(qty(12));
    card->MegaphoneSetting(qty(22));
    card->CoverLetterSetting(qty(24));
    card->skinPresetSlotCount = qty(27);
    card->PostageStampSetting(qty(29));
}

void Multi_Lobby::CallItemAndUserData() {
    // The two requests run independently, so the points and the item counts on the card may change
    // at different moments.
    GetUserData();
    RunTask(GetUserItemList(), "Multi_Lobby.GetUserItemList");
}

// ---- alarm marks ------------------------------------------------------------------------------

namespace {
void Mark(const engine::Ref<engine::GameObject>& mark, bool shown) {
    if (auto* m = mark.Get()) m->SetActive(shown);
}
}  // namespace

void Multi_Lobby::GetQuestAlarm() { RunTask(QuestAlarm(), "Multi_Lobby.GetQuestAlarm"); }
void Multi_Lobby::GetFriendAlarm() { RunTask(FriendAlarm(), "Multi_Lobby.GetFriendAlarm"); }
void Multi_Lobby::GetMessageAlarm() { RunTask(MessageAlarm(), "Multi_Lobby.GetMessageAlarm"); }

engine::Task<void> Multi_Lobby::QuestAlarm() {
    // The mark is cleared once, and after that either list can only raise it, so an empty second
    // list does not hide what the first one found.
    Mark(questNewAlarm, false);
    const std::string order = ":7004/user/questslist/" + std::to_string(UserData::OwnId()) + "/";
    for (const char* list : {"0", "1"}) {
        auto answer = co_await WebDispatcher::GetThroughInstance(order + list);
        MurvaleCommon::QuestData quests;
        // A failed list is skipped rather than ending the check, so list 1 is still read when list
        // 0 fails.
        if (answer.status != 200 || !json::ReadSimple(json::FixJson(answer.body), quests)) continue;
        for (const auto& quest : quests.result)
            if (quest.IsComplete == 1 && quest.IsReward == 0) Mark(questNewAlarm, true);
    }
}

engine::Task<void> Multi_Lobby::FriendAlarm() {
    // Cleared before the request, so a failed answer leaves the mark off.
    Mark(friendNewAlarm, false);
    auto answer = co_await WebDispatcher::GetThroughInstance(":7004/user/friend/" + std::to_string(UserData::OwnId()));
    MurvaleCommon::FriendData friends;
    if (answer.status != 200 || !json::ReadSimple(json::FixJson(answer.body), friends)) co_return;
    for (const auto& entry : friends.result)
        if (entry.Type == 2) Mark(friendNewAlarm, true);
}

engine::Task<void> Multi_Lobby::MessageAlarm() {
    auto answer =
        co_await WebDispatcher::GetThroughInstance(":7004/users/" + std::to_string(UserData::OwnId()) + "/messages");
    MurvaleCommon::MessageNote note;
    // The mark was not cleared beforehand, so a failed request leaves it as it was instead of
    // hiding unread messages.
    if (answer.status != 200 || !json::ReadFull(answer.body, note)) co_return;
    const bool unread = std::any_of(note.messages.begin(), note.messages.end(), [&](const auto& m) {
        // A message counts while it is unread and its DelDt lies after the server's time in the
        // same answer, which keeps the device clock out of it. With a server time of 1000, a DelDt
        // of 1500 counts, while 900 or none does not.
        return m.IsRead == 0 && m.DelDt && m.DelDt->unixMillis > note.serverTime.unixMillis;
    });
    Mark(messageAlarm, unread);
}

// ---- the interstitial timer ---------------------------------------------------------------------

void Multi_Lobby::OneSecTask() { RunTask(AdTimer(), "Multi_Lobby.OneSecTask"); }

engine::Task<void> Multi_Lobby::AdTimer() {
    expiredTime = engine::Clock::Now().AddMinutes(kAdIntervalMinutes);
    while (true) {
        co_await engine::Delay(1.0);
        const double remaining = (expiredTime - engine::Clock::Now()).TotalSeconds();
        // Inside the interval the card shows the countdown: 125.7 seconds left become 125 whole
        // seconds, passed on as 2 and 5. Anything outside it, including a remainder as long as the
        // full interval, counts as expired.
        if (remaining > 0 && remaining < kAdIntervalMinutes * 60) {
            if (auto* card = myInfoCard.Get()) {
                const auto whole = static_cast<int64_t>(remaining);
                card->AdTimerSetting(static_cast<double>(whole / 60), static_cast<double>(whole % 60));
            }
        } else {
            // This only marks an interstitial as due; the next Refresh shows it. The timer keeps
            // running, and the flag stays up until AfterInterstitial clears it and sets a new
            // expiry.
            isADTimerOn = true;
        }
    }
}

void Multi_Lobby::AfterInterstitial() {
    // An interstitial closed while none was due does not restart the interval.
    if (!isADTimerOn) return;
    isADTimerOn = false;
    expiredTime = engine::Clock::Now().AddMinutes(kAdIntervalMinutes);
}

void Multi_Lobby::NickColorChange() {
    auto* sprites = SpriteManager::instance.Get();
    auto* card = myInfoCard.Get();
    if (!sprites || !card || sprites->rainbowColors.empty()) return;
    // The counter is shared because the lambda is copied for the repeated calls; the direct call
    // and the copies must advance the same step. With three colours the steps run 0, 1, 2 and back
    // to 0.
    auto step = std::make_shared<std::size_t>(0);
    auto apply = [this, step] {
        // Both objects are looked up on each tick, because either may be gone long after the check
        // above.
        auto* s = SpriteManager::instance.Get();
        auto* c = myInfoCard.Get();
        if (!s || !c || s->rainbowColors.empty()) return;
        if (auto* text = c->idText.Get()) text->color = s->rainbowColors[*step % s->rainbowColors.size()];
        *step = (*step + 1) % s->rainbowColors.size();
    };
    // The direct call sets the first colour at once instead of after the 0.1 second wait.
    apply();
    InvokeRepeating("NickColorChange", 0.1, 0.1, apply);
}
