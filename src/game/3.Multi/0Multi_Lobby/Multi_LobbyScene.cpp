// The "Multi_Lobby" scene: objects carry the controller's field names;
// buttons without a field are named "btn_" + their operation.
#include <string>

#include "0.Common/SceneNames.h"
#include "3.Multi/0Multi_Lobby/Multi_Lobby.h"
#include "3.Multi/0Multi_Lobby/MyInfoCard.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "engine/ui/Builders.h"

namespace {

using namespace engine::ui;

// The text starts empty and is filled in later through the ref the caller keeps.
Text* Label(engine::GameObject* parent, const char* name, const Place& place, int size = 0) {
    auto* text = MakeText(parent, name, "", size, place);
    text->alignment = TextAnchor::MiddleCenter;
    return text;
}

// A menu button whose label is a MultiLobbySceneText row.
Button* MenuButton(engine::GameObject* parent, Multi_Lobby* c, const char* name, int textIndex, const Place& place) {
    auto* button = MakeButton(parent, name, "", place);
    auto* label = button->gameObject().Find("Text");
    // Swaps the four-character prefix, so "btn_Shop" gets a label named "txt_Shop". A name shorter
    // than four characters would make substr throw.
    label->SetName("txt_" + std::string(name).substr(4));
    // Stores the text row number with the label, so the wording can be set later by walking
    // lobbyLabels.
    c->lobbyLabels.emplace_back(textIndex, RefOf(label->GetComponent<Text>()));
    return button;
}

engine::GameObject* AlarmMark(engine::GameObject* button, const char* name) {
    // A radius of 14 on a 28 by 28 image makes a round dot on the button's top right corner. It
    // takes no raycasts, so a tap on it still reaches the button, and it stays hidden until
    // something switches it on.
    auto* mark = MakeImage(button, name, nullptr, Place::At({1, 1}, {-6, -6}, {28, 28}, {1, 1}), Rgb(216, 50, 55));
    mark->raycastTarget = false;
    mark->cornerRadius = 14;
    mark->gameObject().SetActive(false);
    return &mark->gameObject();
}

}  // namespace

void Multi_Lobby::BuildScene(engine::SceneData& scene) {
    const Theme& theme = CurrentTheme();
    auto* canvas = MakeCanvas(&scene, scenes::Multi_Lobby);
    auto* root = &canvas->gameObject();
    MakeImage(root, "Background", nullptr, Place::Fill(), theme.background)->raycastTarget = false;
    // The root is off while the tree is built and goes on as the last step. The controller is
    // added early because the builders below write into its fields, and it should not start
    // running with those half filled.
    root->SetActive(false);
    auto* c = root->AddComponent<Multi_Lobby>();
    SoundManager::Create(root);

    auto* panel = &MakeRect(root, "lobbyPanel", Place::Fill())->gameObject();
    c->lobbyPanel = panel->SelfRef();
    c->myInfoCard = RefOf(MyInfoCard::Make(panel, Place::At({0.5f, 1}, {0, -30}, {1040, 420}, {0.5f, 1})));

    auto* connected = Label(panel, "txt_connectUser", Place::At({0.5f, 1}, {0, -470}, {1000, 60}), theme.small.fontSize);
    connected->color = theme.textOnButton;
    c->txt_connectUser = RefOf(connected);

    // the menu: the scenes behind these buttons come with their own work
    struct Menu {
        const char* name;
        int text;
        const char* scene;
    };
    const Menu menus[] = {{"btn_Shop", 1, scenes::Multi_Shop},       {"btn_Character", 2, scenes::Multi_MyInfo},
                          {"btn_Friend", 3, scenes::Multi_Friend},   {"btn_Quest", 4, scenes::Multi_Quest},
                          {"btn_Ranking", 5, scenes::Multi_Ranking}, {"btn_Roulette", 23, scenes::Multi_Roulette}};
    for (std::size_t i = 0; i < std::size(menus); ++i) {
        // Three columns at x 30, 375 and 720, in two rows: the first three entries at y 160, the
        // last three at y 30, measured up from the bottom. The index is unsigned, so the row
        // formula holds for six entries at most; a third row would wrap to a huge number.
        const float x = 30.0f + static_cast<float>(i % 3) * 345.0f;
        const float y = 30.0f + static_cast<float>(1 - i / 3) * 130.0f;
        auto* button = MenuButton(panel, c, menus[i].name, menus[i].text, Place::At({0, 0}, {x, y}, {330, 110}, {0, 0}));
        // The listener outlives this loop and the local table, so it keeps its own copy of the
        // scene name.
        std::string target = menus[i].scene;
        button->onClick.AddPersistentListener([c, target] {
            c->PlayButtonSFX();
            c->LoadSceneBystring(target);
        });
        // The marks are tied to the text row numbers 4 and 3, not to the position in the table:
        // entries can be reordered, but a changed number must be changed here too.
        if (menus[i].text == 4) c->questNewAlarm = AlarmMark(&button->gameObject(), "questNewAlarm")->SelfRef();
        if (menus[i].text == 3) c->friendNewAlarm = AlarmMark(&button->gameObject(), "friendNewAlarm")->SelfRef();
    }
    auto* mailbox = MakeButton(panel, "btn_Mailbox", "", Place::At({1, 1}, {-30, -480}, {200, 90}, {1, 1}));
    NameChild(&mailbox->gameObject(), "Text", MURVALE_FIELD(c, txt_mailbox));
    mailbox->onClick.AddPersistentListener([c] { c->LoadSceneBystring(scenes::Multi_Mailbox); });
    c->messageAlarm = AlarmMark(&mailbox->gameObject(), "messageAlarm")->SelfRef();

    auto* option = MakeButton(panel, "btn_Option", "", Place::At({0, 1}, {30, -480}, {200, 90}, {0, 1}));
    c->btn_Option = RefOf(option);
    NameChild(&option->gameObject(), "Text", MURVALE_FIELD(c, txt_option));
    // The button is disabled before the load starts, so a second tap cannot ask for the options
    // scene again.
    option->onClick.AddPersistentListener([c] {
        c->btn_Option->interactable = false;  // usable again when the options scene unloads
        c->LoadSceneBystring(scenes::Multi_Option);
    });
    auto* quiz = MenuButton(panel, c, "btn_ExplainQuiz", 26, Place::At({0.5f, 1}, {0, -580}, {400, 90}, {0.5f, 1}));
    quiz->onClick.AddPersistentListener([c] { c->LoadSceneBystring(scenes::Multi_ExplainQuiz); });
    c->explainQuizButton = quiz->gameObject().SelfRef();

    auto* make = MenuButton(panel, c, "btn_AddMakeRoomScene", 6, Place::At({0.5f, 0}, {0, 300}, {1020, 120}, {0.5f, 0}));
    make->onClick.AddPersistentListener([c] { c->AddMakeRoomScene(); });

    BuildRoomList(panel, c);
    BuildChannelChat(scene, panel, c);
    // Built under the root beside lobbyPanel, not inside it, so it does not depend on that panel
    // being active.
    BuildEntryPanel(root, c);

    root->SetActive(true);
}
