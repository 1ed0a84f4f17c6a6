#pragma once
// The room's socket and sounds, as the match scene and the talk-only room both
// handle them: either scene leaves the socket without its callbacks and the
// room's sounds stopped.
#include <functional>

#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "engine/Audio.h"
#include "net/WebSocket.h"

namespace room {

inline net::WebSocket* RoomSocket() {
    auto* web = WebDispatcher::Instance();
    return web ? web->ingameWebSocket.get() : nullptr;
}

inline void RemoveSocketCallbacks() {
    if (auto* socket = RoomSocket()) {
        socket->OnMessage = nullptr;
        socket->OnClose = nullptr;
        socket->OnError = nullptr;
    }
}

inline void StopRoomSounds() {
    if (auto* sound = SoundManager::instance.Get()) {
        sound->StopPortraitSFX();
        if (auto* music = sound->audioSource.Get()) music->Stop();
    }
}

// The room socket's error box: its one OK closes the room through `close`,
// bound to `owner` so a room already gone is not closed again.
inline void ShowSocketError(engine::Component& owner, std::function<void()> close) {
    auto* popup = PopupManager::Instance();
    if (!popup) return;
    popup->PopupPanelOn(MurvaleCommon::Murvale::GetSafeText(MurvaleCommon::Murvale::IngameSceneText, 100) +
                            MurvaleCommon::Murvale::GetSafeText(MurvaleCommon::Murvale::IngameSceneText, 101),
                        false);
    popup->RemoveOkActions();
    popup->AddOkAction(owner, std::move(close));
}

}  // namespace room
