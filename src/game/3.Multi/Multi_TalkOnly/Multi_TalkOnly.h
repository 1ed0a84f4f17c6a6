#pragma once
// The talk-only room, for now a stand-in: it shows the room id and leaves.
// Its socket handling is the match's: the close unloads the scene, an
// error shows the message box whose OK closes the room.
#include <string>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"

class Multi_TalkOnly : public engine::Component {
public:
    engine::Ref<engine::ui::Text> txt_roomID;
    bool isErrorOccured = false;

    static void BuildScene(engine::SceneData& scene);

    void OnClose(int code, const std::string& message);
    void OnError(const std::string& message);
    void LeaveRoom();

    void Awake() override;
    void Start() override;

private:
    void CloseRoom();
    void RemoveCallbacks();
};
