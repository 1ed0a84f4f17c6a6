#pragma once
// The liar match's controller. For now it holds the match's static events,
// which the seats and the match widgets follow, the room socket's close and
// error handling, the room record at start, the room id label and leaving;
// the room logic derives from the shared room base.
#include <cstdint>
#include <memory>
#include <string>

#include "0.Common/Base_GameManager.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Task.h"

class Multi_Ingame_UI;

class Multi_Ingame : public Base_GameManager {
public:
    // This client is (true) or is not (false) the host.
    static inline engine::Event<bool> BECOME_HOST;
    // (show, interactable): every seat shows or hides its explanation
    // balloon; interactable balloons are the vote targets.
    static inline engine::Event<bool, bool> SHOW_OR_HIDE_HINT;
    // (timeButtons, hintButtons)
    static inline engine::Event<bool, bool> INGAME_BTN_ONOFF;
    // (userId, ready): the ready mark of that member's seat, of every seat
    // for user id -1.
    static inline engine::Event<std::int64_t, bool> SLOT_READY;

    bool initComplete = false;
    engine::Ref<Multi_Ingame_UI> ui;
    std::unique_ptr<engine::CancellationSource> cts;

    static void BuildScene(engine::SceneData& scene);

    // The room socket's callbacks.
    void OnMessage(const std::string& message);
    void OnClose(int code, const std::string& message);
    void OnError(const std::string& message);
    void CloseSceneByError();
    // Stops the sounds, closes the room socket; its close unloads the scene.
    void LeaveRoom();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Task<void> LoadRoom();
    void RemoveCallbacks();
    void StopSounds();
};
