#include "app/Scenes.h"

#include <map>
#include <string_view>

#include "0.Common/SceneNames.h"
#include "1.Menu/InitManager.h"
#include "1.Menu/RegisterManager.h"
#include "1.Menu/SignInManager.h"
#include "2.Single/SingleManager.h"
#include "3.Multi/0Multi_Lobby/Multi_Lobby.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame_RoomOption/Multi_Ingame_RoomOption.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame_Report.h"
#include "3.Multi/1Multi_Ingame/Multi_UserKickManager.h"
#include "3.Multi/1Multi_Lobby_MakeRoom/Multi_Lobby_MakeRoomManager.h"
#include "3.Multi/Multi_TalkOnly/Multi_TalkOnly.h"
#include "3.Multi/Multi_InitSetting/Multi_InitSettingManager.h"
#include "engine/Scene.h"
#include "engine/ui/Builders.h"

namespace app {

namespace {

// Stand-ins are drawn over the rooms (whose canvases sort at 5) and under
// the message box.
constexpr int kStandInSortingOrder = 50;

// A scene that is not built yet shows its name, so a run can still be
// driven through it and the console sees where it ended. Loaded over
// another scene, its close button unloads it again.
engine::SceneManager::Builder StandIn(const char* name) {
    return [name](engine::SceneData& scene) {
        using namespace engine::ui;
        const Theme& theme = CurrentTheme();
        auto* canvas = MakeCanvas(&scene, name, {1080, 1920}, 0, kStandInSortingOrder);
        auto* root = &canvas->gameObject();
        MakeImage(root, "Background", nullptr, Place::Fill(), theme.background);
        auto* text = MakeText(root, "txt_SceneName", name);
        text->alignment = TextAnchor::MiddleCenter;
        text->color = theme.panel;
        auto* close = MakeButton(root, "btn_Close", "X", Place::At({1, 1}, {-30, -30}, {110, 110}, {1, 1}));
        close->onClick.AddPersistentListener([name] {
            // the only scene left stays: there would be nothing to go back to
            if (engine::SceneManager::sceneCount() > 1) engine::SceneManager::UnloadSceneIfLoaded(name);
        });
    };
}

}  // namespace

void RegisterGameScenes() {
    const std::map<std::string_view, engine::SceneManager::Builder> built = {
        {scenes::Init, InitManager::BuildScene},
        {scenes::SignIn, SignInManager::BuildScene},
        {scenes::Register, RegisterManager::BuildScene},
        {scenes::Single, SingleManager::BuildScene},
        {scenes::HowToPlay, SingleManager::BuildHowToPlay},
        {scenes::Multi_Lobby, Multi_Lobby::BuildScene},
        {scenes::Multi_InitSetting, Multi_InitSettingManager::BuildScene},
        {scenes::Multi_Lobby_MakeRoom, Multi_Lobby_MakeRoomManager::BuildScene},
        {scenes::Multi_Ingame, Multi_Ingame::BuildScene},
        {scenes::Multi_Ingame_RoomOption, Multi_Ingame_RoomOption::BuildScene},
        {scenes::Multi_Ingame_Report, Multi_Ingame_Report::BuildScene},
        {scenes::Multi_UserKick, Multi_UserKickManager::BuildScene},
        {scenes::Multi_TalkOnly, Multi_TalkOnly::BuildScene},
        // a banned player ends here; the scene does nothing more
        {scenes::Multi_BanPage, [](engine::SceneData& scene) { engine::ui::MakeCanvas(&scene, scenes::Multi_BanPage); }},
    };
    for (const char* name : scenes::kBuildOrder) {
        auto it = built.find(name);
        engine::SceneManager::Register(name, it != built.end() ? it->second : StandIn(name));
    }
}

}  // namespace app
