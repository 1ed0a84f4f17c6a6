// The "Multi_Ingame" scene, first slice: the room id label and the leave
// button over the lobby. Objects carry the controller's field names.
#include "0.Common/SceneNames.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame_UI.h"
#include "engine/ui/Builders.h"

void Multi_Ingame::BuildScene(engine::SceneData& scene) {
    using namespace engine::ui;
    const Theme& theme = CurrentTheme();
    auto* canvas = MakeCanvas(&scene, scenes::Multi_Ingame, {1080, 1920}, 0, 5);
    auto* root = &canvas->gameObject();
    MakeImage(root, "Background", nullptr, Place::Fill(), theme.background);
    root->SetActive(false);
    auto* c = root->AddComponent<Multi_Ingame>();
    auto* widgets = root->AddComponent<Multi_Ingame_UI>();
    widgets->manager = c->SelfRef<Multi_Ingame>();
    c->ui = widgets->SelfRef<Multi_Ingame_UI>();
    MakeLabel(root, MURVALE_FIELD(widgets, txt_roomID), theme.small.Colored(theme.textOnBackground),
              Place::At({0, 1}, {30, -30}, {700, 60}, {0, 1}));
    OnClick(MakeButton(root, "btn_LeaveRoom", "X", Place::At({1, 1}, {-30, -30}, {110, 110}, {1, 1})), c,
            &Multi_Ingame::LeaveRoom);
    root->SetActive(true);
}
