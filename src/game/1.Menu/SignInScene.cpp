// The "SignIn" scene: every object a controller field refers to carries the
// field's name; buttons without a field are named "btn_" + their operation.
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "1.Menu/SignInManager.h"
#include "3.Multi/0Multi_Lobby/SpriteManager.h"
#include "engine/Resources.h"
#include "engine/ui/Builders.h"

namespace {

using namespace engine::ui;

// Labels the downloaded texts have none for: Korean, English on the global server.
const char* OwnLabel(const char* korean, const char* english) {
    // The label is picked once, while the scene is being built. With no dispatcher instance the
    // Korean text is used.
    const auto* web = WebDispatcher::Instance();
    return web && web->isForeign ? english : korean;
}

// The path is checked before loading, so a picture that isn't there comes back as a null
// reference. Callers have to cope with null, as the title does below.
engine::ui::SpriteRef OptionalSprite(const char* path) {
    if (!engine::Resources::Exists(path)) return nullptr;
    return SpriteManager::LoadPicture(path);
}

}  // namespace

// Builds the whole scene in code. The controller is added to the canvas object before the widgets,
// because the field bindings and click handlers below all take its pointer c. The three panels are
// filled first and switched off at the end, so the scene opens with only the sign-in part showing.
void SignInManager::BuildScene(engine::SceneData& scene) {
    const Theme& theme = CurrentTheme();
    // the holder of the player who signs in here; it replaces an earlier one
    engine::GameObject::CreateIn(scene, "UserData")->AddComponent<UserData>();
    auto* canvas = MakeCanvas(&scene, "SignInManager");
    auto* root = &canvas->gameObject();
    auto* background = MakeImage(root, "Background", nullptr, Place::Fill(), theme.background);
    // The background fills the canvas and must not catch pointer input itself.
    background->raycastTarget = false;
    auto* c = root->AddComponent<SignInManager>();
    // light text straight on the background
    const LabelStyle smallLine = theme.small.Colored(theme.textOnBackground).Aligned(TextAnchor::MiddleCenter);

    // a plain panel stands in for a missing title picture; a picture is drawn untinted
    auto titlePicture = OptionalSprite("Sprites/title");
    // Offsets are measured from the top edge. The title covers 120 to 540, welcomeText starts at
    // 580 and ends at 700, and versionCheckText starts right there. Changing one height means
    // moving the lines under it.
    MakeImage(root, MURVALE_FIELD(c, img_title), titlePicture, Place::At({0.5f, 1}, {0, -120}, {840, 420}, {0.5f, 1}),
              titlePicture ? engine::Color::White() : theme.panel);
    // Only stored here, not shown, and null when the picture is missing, so check it before
    // putting it into img_title.
    c->title_e = OptionalSprite("Sprites/title_e");
    MakeLabel(root, MURVALE_FIELD(c, versionText), smallLine.Aligned(TextAnchor::MiddleRight),
              Place::At({1, 0}, {-30, 140}, {300, 50}, {1, 0}));
    MakeLabel(root, MURVALE_FIELD(c, welcomeText), theme.body.Colored(theme.textOnBackground).Aligned(TextAnchor::MiddleCenter),
              Place::At({0.5f, 1}, {0, -580}, {960, 120}, {0.5f, 1}));
    MakeLabel(root, MURVALE_FIELD(c, versionCheckText), smallLine, Place::At({0.5f, 1}, {0, -700}, {960, 60}, {0.5f, 1}));
    MakeLabel(root, MURVALE_FIELD(c, txt_notice), smallLine, Place::At({0.5f, 0}, {0, 560}, {960, 160}, {0.5f, 0}));

    // before sign-in
    auto* signIn = OnClick(MakeButton(root, MURVALE_FIELD(c, signInBtn), "", Place::At({0.5f, 0.5f}, {0, -40}, {640, 120})),
                           c, &SignInManager::OpenPlatformSignIn);
    // The button is made with an empty caption, and its "Text" child takes the field's name so
    // that the controller can reach the label and fill it in. The other buttons with a txt_ label
    // work the same way.
    NameChild(&signIn->gameObject(), "Text", MURVALE_FIELD(c, txt_SignIn));
    MakeLabel(root, MURVALE_FIELD(c, txt_Guest), smallLine, Place::At({0.5f, 0.5f}, {0, -140}, {640, 60}));
    auto* corner = &MakeRow(root, "bottomButtons", Place::Bottom(90, 30), 20, {.left = 30})->gameObject();
    OnClick(MakeButton(corner, "btn_LogoutPlatform", OwnLabel("로그아웃", "Sign out"), Place::Centered({260, 90})), c,
            &SignInManager::LogoutPlatform);
    OnClick(MakeButton(corner, MURVALE_FIELD(c, btn_forum), OwnLabel("커뮤니티", "Forum"), Place::Centered({260, 90})), c,
            &SignInManager::OpenForum);
    OnClick(MakeButton(corner, "btn_UpdatePromotion", OwnLabel("소식", "News"), Place::Centered({200, 90})), c,
            &SignInManager::UpdatePromotion);
    OnClick(MakeButton(root, MURVALE_FIELD(c, quitBtn), OwnLabel("종료", "Quit"),
                       Place::At({1, 1}, {-30, -30}, {200, 90}, {1, 1})),
            c, &SignInManager::QuitApp);
    // the hidden target: a clear patch in the top-left corner
    auto* ee = OnClick(MakeButton(root, "btn_ReadyToEE", "", Place::At({0, 1}, {0, 0}, {160, 160}, {0, 1})), c,
                       &SignInManager::ReadyToEE);
    // Only the colour is cleared. The object stays active and keeps its click handler, whereas
    // deactivating it would take the target away as well.
    ee->GetComponent<Image>()->color = kClear;

    // after sign-in: the mode buttons in a column, and the wait bar
    auto* afterRoot = &MakePanel(root, MURVALE_FIELD(c, afterSignin), Place::At({0.5f, 0.5f}, {0, -120}, {900, 560}))->gameObject();
    // The three buttons and their gaps need 40 + 120 + 30 + 120 + 30 + 100 = 440 of the panel's
    // 560. The remaining 120 at the bottom hold the wait bar, so a fourth button would run into
    // it.
    StackColumn(afterRoot, 30, {.top = 40});
    auto* multi = OnClick(MakeButton(afterRoot, MURVALE_FIELD(c, multiBtn), "", Place::Centered({640, 120})), c,
                          &SignInManager::MultiSelect);
    // Multiplayer starts disabled until the version check passes. The single-device button below
    // has no such gate.
    multi->interactable = false;
    NameChild(&multi->gameObject(), "Text", MURVALE_FIELD(c, txt_Multi));
    auto* single = OnClick(MakeButton(afterRoot, "btn_SingleSelect", "", Place::Centered({640, 120})), c,
                           &SignInManager::SingleSelect);
    NameChild(&single->gameObject(), "Text", MURVALE_FIELD(c, txt_Single));
    OnClick(MakeButton(afterRoot, "btn_LoadRewardAD", OwnLabel("광고 보기", "Watch an ad"), Place::Centered({640, 100})), c,
            &SignInManager::LoadRewardAD);
    auto* bar = MakeImage(afterRoot, MURVALE_FIELD(c, progressBar), nullptr,
                          Place::At({0.5f, 0}, {0, 40}, {800, 30}, {0.5f, 0}), theme.button);
    // The bar is a child of the stacked column. Left in the stack, it would be laid out as a
    // further entry below the buttons instead of keeping its own place at the panel's bottom edge.
    KeepOutOfStack(&bar->gameObject());
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    // A filled image shows only this share of its width, so 0 is an empty bar and 1 a full one.
    bar->fillAmount = 0;
    bar->raycastTarget = false;
    afterRoot->SetActive(false);

    // the pending deletion: its notice over two buttons
    auto* delRoot = &MakePanel(root, MURVALE_FIELD(c, deletePanel), Place::Centered({960, 720}))->gameObject();
    // Notice, buttons and gaps add up to 40 + 380 + 20 + 120 + 20 + 110 = 690 of 720, which leaves
    // no room for another button.
    StackColumn(delRoot, 20, {.top = 40});
    MakeLabel(delRoot, MURVALE_FIELD(c, txt_deleteNotice), theme.body.Aligned(TextAnchor::MiddleCenter),
              Place::Centered({880, 380}));
    auto* cancel = OnClick(MakeButton(delRoot, "btn_RequestCancelDelete", "", Place::Centered({640, 120})), c,
                           &SignInManager::RequestCancelDelete);
    NameChild(&cancel->gameObject(), "Text", MURVALE_FIELD(c, txt_CancelDelete));
    OnClick(MakeButton(delRoot, "btn_DeletePassData", OwnLabel("확인", "OK"), Place::Centered({640, 110})), c,
            &SignInManager::DeletePassData);
    delRoot->SetActive(false);

    // the hidden region switch: a field over its button
    auto* changeRoot = &MakePanel(root, MURVALE_FIELD(c, go_serverChange), Place::Centered({900, 420}))->gameObject();
    // The wide gap of 90 keeps the field and its button apart: 60 + 110 + 90 + 110 = 370 of the
    // panel's 420.
    StackColumn(changeRoot, 90, {.top = 60});
    MakeInput(changeRoot, MURVALE_FIELD(c, if_serverChange), "", Place::Centered({780, 110}));
    OnClick(MakeButton(changeRoot, "btn_ChangeServerToKR", OwnLabel("확인", "OK"), Place::Centered({400, 110})), c,
            &SignInManager::ChangeServerToKR);
    changeRoot->SetActive(false);
}
