#pragma once
// The room's socket and sounds, as the match scene and the talk-only room both
// handle them: either scene leaves the socket without its callbacks and the
// room's sounds stopped.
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

}  // namespace room
