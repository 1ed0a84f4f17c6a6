#include "app/Scenes.h"

#include "1.Menu/InitManager.h"
#include "1.Menu/RegisterManager.h"
#include "1.Menu/SignInManager.h"
#include "engine/Scene.h"
#include "engine/ui/Builders.h"

namespace app {

void RegisterGameScenes() {
    engine::SceneManager::Register(InitManager::kSceneName, InitManager::BuildScene);
    engine::SceneManager::Register(SignInManager::kSceneName, SignInManager::BuildScene);
    engine::SceneManager::Register(RegisterManager::kSceneName, RegisterManager::BuildScene);
    // stand-ins until the real scenes exist, so sign-in can be driven to its end
    for (const char* name : {"Multi_Lobby", "Multi_InitSetting", "Single"}) {
        engine::SceneManager::Register(name, [name](engine::SceneData& scene) {
            auto* canvas = engine::ui::MakeCanvas(&scene, name);
            auto* text = engine::ui::MakeText(&canvas->gameObject(), "txt_SceneName", name);
            text->alignment = engine::ui::TextAnchor::MiddleCenter;
            text->color = engine::ui::CurrentTheme().panel;
        });
    }
    // a banned player ends here; the scene does nothing more
    engine::SceneManager::Register("Multi_BanPage", [](engine::SceneData& scene) {
        engine::ui::MakeCanvas(&scene, "Multi_BanPage");
    });
}

}  // namespace app
