/*
 * Builds the talk-only room's scene and ties its component to the shared room socket. BuildScene
 * creates the widgets, Awake takes over the socket's callbacks and Start fills in the room id. The
 * leave button only closes the socket; the unloading is left to the close callback, or to the
 * message box after an error.
 */
#include "3.Multi/Multi_TalkOnly/Multi_TalkOnly.h"

#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/1Multi_Ingame/RoomSocket.h"
#include "engine/Audio.h"
#include "engine/ui/Builders.h"
#include "net/WebSocket.h"

using room::RoomSocket;

void Multi_TalkOnly::Awake() {
    auto* socket = RoomSocket();
    if (!socket) return;
    // The callbacks hold a ref instead of this, so an event that arrives after the component is
    // gone finds null and is dropped.
    auto self = SelfRef<Multi_TalkOnly>();
    socket->OnMessage = [](const std::string&) {};
    socket->OnClose = [self](int code, const std::string& reason) {
        if (auto* c = self.Get()) c->OnClose(code, reason);
    };
    socket->OnError = [self](const std::string& message, long) {
        if (auto* c = self.Get()) c->OnError(message);
    };
}

void Multi_TalkOnly::Start() {
    engine::SceneManager::SetActiveScene(engine::Scene(gameObject().scene()));
    if (auto* text = txt_roomID.Get())
        if (auto* user = UserData::Instance()) engine::ui::SetPlayerText(text, "ID : " + user->roomID);
}

void Multi_TalkOnly::OnClose(int, const std::string&) {
    // The callbacks go first, so no further socket event reaches the scene while it unloads.
    RemoveCallbacks();
    engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_TalkOnly);
}

void Multi_TalkOnly::OnError(const std::string&) {
    isErrorOccured = true;
    room::ShowSocketError(*this, [this] { CloseRoom(); });
}

void Multi_TalkOnly::LeaveRoom() {
    room::StopRoomSounds();
    if (auto* socket = RoomSocket()) socket->Close();
}

void Multi_TalkOnly::CloseRoom() {
    RemoveCallbacks();
    room::StopRoomSounds();
    engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_TalkOnly);
}

void Multi_TalkOnly::RemoveCallbacks() { room::RemoveSocketCallbacks(); }

void Multi_TalkOnly::BuildScene(engine::SceneData& scene) {
    using namespace engine::ui;
    const Theme& theme = CurrentTheme();
    auto* canvas = MakeCanvas(&scene, scenes::Multi_TalkOnly, {1080, 1920}, 0, 5);
    auto* root = &canvas->gameObject();
    MakeImage(root, "Background", nullptr, Place::Fill(), theme.background);
    // The root stays inactive until the end of the method, so the component is not active before
    // its label is bound and its button wired.
    root->SetActive(false);
    auto* c = root->AddComponent<Multi_TalkOnly>();
    MakeLabel(root, MURVALE_FIELD(c, txt_roomID), theme.small.Colored(theme.textOnBackground),
              Place::At({0, 1}, {30, -30}, {700, 60}, {0, 1}));
    OnClick(MakeButton(root, "btn_LeaveRoom", "X", Place::At({1, 1}, {-30, -30}, {110, 110}, {1, 1})), c,
            &Multi_TalkOnly::LeaveRoom);
    root->SetActive(true);
}
