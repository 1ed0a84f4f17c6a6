/*
 * Runs the life of the room scene, from hooking up the socket to unloading. Awake builds the
 * router and sets the socket's callbacks, Start sends for the room record, and LoadRoom sets
 * initComplete when the set-up is done, which opens OnMessage. A normal exit goes through the
 * socket: LeaveRoom closes it and OnClose unloads the scene. The error path unloads without
 * waiting for a close.
 */
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"

#include "0.Common/AdManager.h"
#include "0.Common/Murvale.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame_UI.h"
#include "3.Multi/0Multi_Lobby/Multi_Lobby.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "3.Multi/1Multi_Ingame/MultiChatManager.h"
#include "3.Multi/1Multi_Ingame/RoomSocket.h"
#include "Props/Badge.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/ui/Builders.h"
#include "json/Json.h"
#include "net/Net.h"
#include "net/WebSocket.h"

using MurvaleCommon::Murvale;
using room::RoomSocket;

void Multi_Ingame::Awake() {
    cts = std::make_unique<engine::CancellationSource>();
    nogameadToken = std::make_unique<engine::CancellationSource>();
    chatPayload.code2 = "CHAT";
    // The router must exist before Routes fills it, and both come before the socket gets its
    // callbacks.
    router_ = std::make_unique<MurvaleCommon::SocketRouter>(*this, "room");
    Routes();
    if (auto* socket = RoomSocket()) {
        // The callbacks hold a reference that is checked at each call, not a bare this, so an
        // event that comes after this component is gone does nothing.
        auto self = SelfRef<Multi_Ingame>();
        socket->OnMessage = [self](const std::string& text) {
            if (auto* c = self.Get()) c->OnMessage(text);
        };
        socket->OnClose = [self](int code, const std::string& reason) {
            if (auto* c = self.Get()) c->OnClose(code, reason);
        };
        socket->OnError = [self](const std::string& message, long) {
            if (auto* c = self.Get()) c->OnError(message);
        };
    }
    // the tier badges are drawn at random that day
    if (Badge::IsAprilFoolsDay()) SystemChatRPC("만우절을 맞아 티어뱃지가 매판 무작위로 선정됩니다.");
}

void Multi_Ingame::Start() {
    if (auto* panel = ingamePanel.Get()) {
        auto offset = panel->offsetMax();
        // The present offset serves as the default, so without a stored height the panel stays put
        // but for the fraction lost in the cast: -120.5 becomes -120.
        offset.y = static_cast<float>(engine::PlayerPrefs::GetInt("IngamePanelHeight", static_cast<int>(offset.y)));
        panel->SetOffsetMax(offset);
    }
    engine::SceneManager::SetActiveScene(engine::Scene(gameObject().scene()));
    engine::SceneManager::sceneUnloaded.Subscribe(*this, [this](engine::Scene scene) { OnSceneUnloaded(scene); });
    Multi_Lobby::CHANNEL_CHAT_RECEIVED.Subscribe(
        *this, [this](const std::string& nick, const std::string& contents, const SkinList& skins) {
            ReceiveChannelChat(nick, contents, skins);
        });
    // The load runs as a task, so Start returns before the record has arrived.
    RunTask(LoadRoom(), "Multi_Ingame.Start");
}

engine::Task<void> Multi_Ingame::LoadRoom() {
    auto* user = UserData::Instance();
    if (!user) co_return;
    auto answer = co_await WebDispatcher::GetThroughInstance(":8080/hub/free/room/" + net::UrlEncode(user->roomID));
    MurvaleCommon::RoomDataElement room;
    // without its record the scene ignores room messages until the socket closes
    if (answer.status != 200 || !json::ReadFull(answer.body, room)) co_return;
    currentRoomData = std::move(room);
    if (auto* widgets = ui.Get()) widgets->RoomIDSetting(currentRoomData.gameSequence);
    InitSetting();
    if (auto* ads = AdManager::Instance()) ads->HideBanner();
    RestartNoGameAd();
    // Set last, because OnMessage lets messages through from here on. Both early exits above leave
    // it false.
    initComplete = true;
}

std::vector<engine::Ref<IngameUserSlot>> Multi_Ingame::GetUserSlots() {
    return {userSlots.begin(), userSlots.end()};
}

void Multi_Ingame::OnMessage(const std::string& message) {
    // nothing reaches a handler before the record is loaded and the scene set up
    if (!initComplete || !router_) {
        engine::Log::Debug("room: a message before the set-up, dropped");
        return;
    }
    // A text whose head can't be read leaves codeChecker at the previous head and is still handed
    // to the router.
    if (auto head = MurvaleCommon::PeekHead(message)) codeChecker = std::move(*head);
    router_->Route(message);
}

void Multi_Ingame::OnClose(int, const std::string&) {
    RemoveCallbacks();
    engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_Ingame);
}

void Multi_Ingame::OnError(const std::string&) {
    // The scene isn't closed at this point; closing is handed over as a callback.
    room::ShowSocketError(*this, [this] { CloseSceneByError(); });
}

// Drops the callbacks before unloading, so that a close event following the error doesn't start a
// second unload through OnClose.
void Multi_Ingame::CloseSceneByError() {
    RemoveCallbacks();
    StopSounds();
    engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_Ingame);
}

// The socket callbacks stay in place here on purpose: OnClose is what unloads the scene, and
// without it the room would stay loaded.
void Multi_Ingame::LeaveRoom() {
    StopSounds();
    if (auto* socket = RoomSocket()) socket->Close();
    if (cts) cts->Cancel();
}

void Multi_Ingame::RemoveCallbacks() { room::RemoveSocketCallbacks(); }

void Multi_Ingame::StopSounds() { room::StopRoomSounds(); }

void Multi_Ingame::OnSceneUnloaded(engine::Scene scene) {
    const std::string name = scene.name();
    if (name == scenes::Multi_Ingame_RoomOption) {
        // The option button, locked by OpenRoomOptionScene, comes back only three seconds after
        // the option scene has closed.
        Invoke("RoomOptionClosed", 3, [this] {
            RoomOptionBtnBack();
            ReadyStartButtonCheck();
        });
        // A visit to the options counts as activity, so the host's idle time starts again from 300
        // seconds.
        if (isHost) publicRoomHostKickTimer = kHostIdleSeconds;
    } else if (name == scenes::MINIGAME_2020) {
        // Undoes what Open2020Scene set when it opened the puzzle.
        isMiniGame = false;
        if (auto* board = minigameBoard.Get()) board->SetActive(false);
    }
    // When a scene opened over the room goes, the room becomes the active scene again. The room's
    // own unloading is left out, as there is nothing to return to.
    if (name != scenes::Multi_Ingame && engine::SceneManager::IsLoaded(scenes::Multi_Ingame))
        engine::SceneManager::SetActiveScene(engine::Scene(gameObject().scene()));
}

void Multi_Ingame::OnDestroy() {
    // The scene can also go without LeaveRoom, for instance when the socket closes by itself, so
    // the tasks are cancelled here too. The null checks cover an object whose Awake never ran.
    if (cts) cts->Cancel();
    if (nogameadToken) nogameadToken->Cancel();
    Base_GameManager::OnDestroy();
}

std::int64_t Multi_Ingame::OwnId() const { return OwnUserId(); }

std::string Multi_Ingame::OwnNick() const {
    const auto* user = UserData::Instance();
    return user ? user->info.NickName : std::string();
}

void Multi_Ingame::SystemChatRPC(std::string_view msg) {
    // Passing true makes the line yellow, not red.
    if (auto* chat = multiChatManager.Get()) chat->SystemChat(true, msg);
}
