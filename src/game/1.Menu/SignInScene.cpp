// The "SignIn" scene: every object a controller field refers to carries the
// field's name; buttons without a field are named "btn_" + their operation.
#include "0.Common/UserData.h"
#include "1.Menu/SignInManager.h"
#include "3.Multi/0Multi_Lobby/SpriteManager.h"
#include "engine/Resources.h"
#include "engine/ui/Builders.h"

namespace {

using namespace engine::ui;

// A button whose label object takes the given name.
Button* LabeledButton(engine::GameObject* parent, const char* name, const char* labelName, const Place& place,
                      engine::Ref<Text>* label = nullptr) {
    auto* button = MakeButton(parent, name, "", place);
    auto* text = button->gameObject().Find("Text");
    text->SetName(labelName);
    if (label) *label = RefOf(text->GetComponent<Text>());
    return button;
}

void Bind(Button* button, SignInManager* c, void (SignInManager::*op)()) {
    button->onClick.AddPersistentListener([c, op] { (c->*op)(); });
}

engine::ui::SpriteRef OptionalSprite(const char* path) {
    if (!engine::Resources::Exists(path)) return nullptr;
    return SpriteManager::LoadPicture(path);
}

}  // namespace

void SignInManager::BuildScene(engine::SceneData& scene) {
    const Theme& theme = CurrentTheme();
    // the holder of the player who signs in here; it replaces an earlier one
    engine::GameObject::CreateIn(scene, "UserData")->AddComponent<UserData>();
    auto* canvas = MakeCanvas(&scene, "SignInManager");
    auto* root = &canvas->gameObject();
    auto* background = MakeImage(root, "Background", nullptr, Place::Fill(), theme.background);
    background->raycastTarget = false;
    auto* c = root->AddComponent<SignInManager>();

    // a plain panel stands in for a missing title picture; a picture is drawn untinted
    auto titlePicture = OptionalSprite("Sprites/title");
    c->img_title = RefOf(MakeImage(root, "img_title", titlePicture, Place::At({0.5f, 1}, {0, -120}, {840, 420}, {0.5f, 1}),
                                   titlePicture ? engine::Color::White() : theme.panel));
    c->title_e = OptionalSprite("Sprites/title_e");
    c->versionText = RefOf(MakeText(root, "versionText", "", theme.smallSize, Place::At({1, 0}, {-30, 140}, {300, 50}, {1, 0})));
    c->versionText->color = theme.textOnButton;
    c->versionText->alignment = TextAnchor::MiddleRight;
    c->welcomeText = RefOf(MakeText(root, "welcomeText", "", 0, Place::At({0.5f, 1}, {0, -580}, {960, 120}, {0.5f, 1})));
    c->welcomeText->color = theme.textOnButton;
    c->welcomeText->alignment = TextAnchor::MiddleCenter;
    c->versionCheckText =
        RefOf(MakeText(root, "versionCheckText", "", theme.smallSize, Place::At({0.5f, 1}, {0, -700}, {960, 60}, {0.5f, 1})));
    c->versionCheckText->color = theme.textOnButton;
    c->versionCheckText->alignment = TextAnchor::MiddleCenter;
    c->txt_notice = RefOf(MakeText(root, "txt_notice", "", theme.smallSize, Place::At({0.5f, 0}, {0, 560}, {960, 160}, {0.5f, 0})));
    c->txt_notice->color = theme.textOnButton;
    c->txt_notice->alignment = TextAnchor::MiddleCenter;

    // before sign-in
    auto* signIn = LabeledButton(root, "signInBtn", "txt_SignIn", Place::At({0.5f, 0.5f}, {0, -40}, {640, 120}),
                                 &c->txt_SignIn);
    c->signInBtn = RefOf(signIn);
    Bind(signIn, c, &SignInManager::OpenPlatformSignIn);
    c->txt_Guest = RefOf(MakeText(root, "txt_Guest", "", theme.smallSize, Place::At({0.5f, 0.5f}, {0, -140}, {640, 60})));
    c->txt_Guest->color = theme.textOnButton;
    c->txt_Guest->alignment = TextAnchor::MiddleCenter;
    Bind(MakeButton(root, "btn_LogoutPlatform", "Sign out", Place::At({0, 0}, {30, 30}, {260, 90}, {0, 0})), c,
         &SignInManager::LogoutPlatform);
    auto* forum = MakeButton(root, "btn_forum", "Forum", Place::At({0, 0}, {310, 30}, {260, 90}, {0, 0}));
    c->btn_forum = forum->gameObject().SelfRef();
    Bind(forum, c, &SignInManager::OpenForum);
    Bind(MakeButton(root, "btn_UpdatePromotion", "News", Place::At({0, 0}, {590, 30}, {200, 90}, {0, 0})), c,
         &SignInManager::UpdatePromotion);
    auto* quit = MakeButton(root, "quitBtn", "Quit", Place::At({1, 1}, {-30, -30}, {200, 90}, {1, 1}));
    c->quitBtn = RefOf(quit);
    Bind(quit, c, &SignInManager::QuitApp);
    // the hidden target: a clear patch in the top-left corner
    auto* ee = MakeButton(root, "btn_ReadyToEE", "", Place::At({0, 1}, {0, 0}, {160, 160}, {0, 1}));
    ee->GetComponent<Image>()->color = kClear;
    Bind(ee, c, &SignInManager::ReadyToEE);

    // after sign-in: the mode buttons and the wait bar
    auto* after = MakePanel(root, "afterSignin", Place::At({0.5f, 0.5f}, {0, -120}, {900, 560}));
    c->afterSignin = after->gameObject().SelfRef();
    auto* afterRoot = &after->gameObject();
    auto* multi = LabeledButton(afterRoot, "multiBtn", "txt_Multi", Place::At({0.5f, 1}, {0, -40}, {640, 120}, {0.5f, 1}),
                                &c->txt_Multi);
    multi->interactable = false;
    c->multiBtn = RefOf(multi);
    Bind(multi, c, &SignInManager::MultiSelect);
    auto* single = LabeledButton(afterRoot, "btn_SingleSelect", "txt_Single",
                                 Place::At({0.5f, 1}, {0, -190}, {640, 120}, {0.5f, 1}), &c->txt_Single);
    Bind(single, c, &SignInManager::SingleSelect);
    Bind(MakeButton(afterRoot, "btn_LoadRewardAD", "AD", Place::At({0.5f, 1}, {0, -340}, {640, 100}, {0.5f, 1})), c,
         &SignInManager::LoadRewardAD);
    auto* bar = MakeImage(afterRoot, "progressBar", nullptr, Place::At({0.5f, 0}, {0, 40}, {800, 30}, {0.5f, 0}),
                          theme.button);
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0;
    bar->raycastTarget = false;
    c->progressBar = RefOf(bar);
    afterRoot->SetActive(false);

    // the pending deletion
    auto* del = MakePanel(root, "deletePanel", Place::Centered({960, 720}));
    c->deletePanel = del->gameObject().SelfRef();
    auto* delRoot = &del->gameObject();
    c->txt_deleteNotice =
        RefOf(MakeText(delRoot, "txt_deleteNotice", "", 0, Place::At({0.5f, 1}, {0, -40}, {880, 380}, {0.5f, 1})));
    c->txt_deleteNotice->alignment = TextAnchor::MiddleCenter;
    auto* cancel = LabeledButton(delRoot, "btn_RequestCancelDelete", "txt_CancelDelete",
                                 Place::At({0.5f, 0}, {0, 170}, {640, 120}, {0.5f, 0}), &c->txt_CancelDelete);
    Bind(cancel, c, &SignInManager::RequestCancelDelete);
    Bind(MakeButton(delRoot, "btn_DeletePassData", "OK", Place::At({0.5f, 0}, {0, 30}, {640, 110}, {0.5f, 0})), c,
         &SignInManager::DeletePassData);
    delRoot->SetActive(false);

    // the hidden region switch
    auto* change = MakePanel(root, "go_serverChange", Place::Centered({900, 420}));
    c->go_serverChange = change->gameObject().SelfRef();
    auto* changeRoot = &change->gameObject();
    c->if_serverChange = RefOf(MakeInput(changeRoot, "if_serverChange", "", Place::At({0.5f, 1}, {0, -60}, {780, 110}, {0.5f, 1})));
    Bind(MakeButton(changeRoot, "btn_ChangeServerToKR", "OK", Place::At({0.5f, 0}, {0, 50}, {400, 110}, {0.5f, 0})), c,
         &SignInManager::ChangeServerToKR);
    changeRoot->SetActive(false);
}
