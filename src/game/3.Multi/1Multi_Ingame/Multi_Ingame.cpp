#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"

#include "0.Common/AdManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame_UI.h"
#include "3.Multi/1Multi_Ingame/RoomSocket.h"
#include "engine/Audio.h"
#include "engine/ui/Builders.h"
#include "json/Json.h"
#include "net/Net.h"
#include "net/WebSocket.h"

using room::RoomSocket;

void Multi_Ingame::Awake() {
    cts = std::make_unique<engine::CancellationSource>();
    auto* socket = RoomSocket();
    if (!socket) return;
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

void Multi_Ingame::Start() {
    engine::SceneManager::SetActiveScene(engine::Scene(gameObject().scene()));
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
    if (auto* ads = AdManager::Instance()) ads->HideBanner();
    initComplete = true;
}

// The match's codes come with the round work; until then nothing is read.
void Multi_Ingame::OnMessage(const std::string&) {}

void Multi_Ingame::OnClose(int, const std::string&) {
    RemoveCallbacks();
    engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_Ingame);
}

void Multi_Ingame::OnError(const std::string&) {
    room::ShowSocketError(*this, [this] { CloseSceneByError(); });
}

void Multi_Ingame::CloseSceneByError() {
    RemoveCallbacks();
    StopSounds();
    engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_Ingame);
}

void Multi_Ingame::LeaveRoom() {
    StopSounds();
    if (auto* socket = RoomSocket()) socket->Close();
    if (cts) cts->Cancel();
}

void Multi_Ingame::RemoveCallbacks() { room::RemoveSocketCallbacks(); }

void Multi_Ingame::StopSounds() { room::StopRoomSounds(); }

void Multi_Ingame::OnDestroy() {
    if (cts) cts->Cancel();
    Base_GameManager::OnDestroy();
}
