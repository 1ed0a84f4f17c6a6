// The "Multi_Ingame" scene: the room id label and the leave button over the
// lobby, the eight seats in two columns, the chat log and the waiting-room
// buttons. Objects carry the controller's field names.
#include <string>

#include "0.Common/SceneNames.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame_UI.h"
#include "3.Multi/1Multi_Ingame/MultiChatManager.h"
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

    // seats: even ones on the left, odd ones on the right, top to bottom
    auto* panel = &MakeRect(root, MURVALE_FIELD(c, ingamePanel), Place::Fill(0, 260, 0, 160))->gameObject();
    auto* left = &MakeColumn(panel, "LeftContainer", Place::At({0, 1}, {10, 0}, {250, 1480}, {0, 1}), 10)->gameObject();
    auto* right =
        &MakeColumn(panel, "RightContainer", Place::At({1, 1}, {-10, 0}, {250, 1480}, {1, 1}), 10)->gameObject();
    for (int i = 0; i < kSeatCount; ++i) {
        auto* seat = MakeIngameUserSlot(i % 2 == 0 ? left : right, "Slot" + std::to_string(i),
                                        Place::At({0.5f, 1}, {0, 0}, {250, 360}));
        seat->slotIndex = i;
        seat->InitSetting(i % 2 == 0 ? "Left" : "Right", seat);
        c->userSlots[static_cast<std::size_t>(i)] = seat->SelfRef<IngameUserSlot>();
    }
    auto* mark = MakeImage(panel, MURVALE_FIELD(c, hostMark), nullptr, Place::At({0, 1}, {0, 0}, {60, 60}, {0, 1}),
                           Rgb(255, 200, 0));
    mark->gameObject().SetActive(false);

    MakeMultiChatManager(panel, MURVALE_FIELD(c, multiChatManager), Place::Fill(270, 0, 270, 0));

    // the waiting-room buttons
    auto* buttons = &MakeRow(root, MURVALE_FIELD(c, buttonGroupParent), Place::Bottom(200, 30), 20)->gameObject();
    auto* ready = MakeButton(buttons, "btn_Ready", "", Place::At({0.5f, 0.5f}, {0, 0}, {240, 140}));
    NameChild(&ready->gameObject(), "Text", MURVALE_FIELD(c, readyBtnText));
    OnClick(ready, c, &Multi_Ingame::Ready);
    auto* start = MakeButton(buttons, MURVALE_FIELD(c, btn_Start), "", Place::At({0.5f, 0.5f}, {0, 0}, {240, 140}));
    start->interactable = false;
    OnClick(start, c, &Multi_Ingame::StartGame);
    MakeButton(buttons, MURVALE_FIELD(c, optionBtn), "", Place::At({0.5f, 0.5f}, {0, 0}, {240, 140}));
    MakeButton(buttons, MURVALE_FIELD(c, btn_report), "", Place::At({0.5f, 0.5f}, {0, 0}, {240, 140}));
    c->BuildRoundWidgets(root, panel);
    root->SetActive(true);
}
