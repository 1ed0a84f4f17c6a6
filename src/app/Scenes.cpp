#include "app/Scenes.h"

#include "engine/Scene.h"
#include "engine/ui/Builders.h"

namespace app {

void RegisterGameScenes() {
    // a stand-in start-up screen until the real start-up scene exists
    engine::SceneManager::Register("Init", [](engine::SceneData& scene) {
        auto* canvas = engine::ui::MakeCanvas(&scene, "InitManager");
        engine::ui::MakeText(&canvas->gameObject(), "txt_LoadingNotice", "Loading");
    });
}

}  // namespace app
