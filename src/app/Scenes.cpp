#include "app/Scenes.h"

#include "1.Menu/InitManager.h"
#include "engine/Scene.h"
#include "engine/ui/Builders.h"

namespace app {

void RegisterGameScenes() {
    engine::SceneManager::Register(InitManager::kSceneName, InitManager::BuildScene);
    // a stand-in sign-in screen until the real sign-in scene exists
    engine::SceneManager::Register("SignIn", [](engine::SceneData& scene) {
        auto* canvas = engine::ui::MakeCanvas(&scene, "SignInManager");
        auto* text = engine::ui::MakeText(&canvas->gameObject(), "txt_notice", "로그인 화면입니다.");
        text->alignment = engine::ui::TextAnchor::MiddleCenter;
        text->color = engine::ui::CurrentTheme().panel;
    });
    // a banned player ends here; the scene does nothing more
    engine::SceneManager::Register("Multi_BanPage", [](engine::SceneData& scene) {
        engine::ui::MakeCanvas(&scene, "Multi_BanPage");
    });
}

}  // namespace app
