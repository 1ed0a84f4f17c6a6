/*
 * Takes a nickname from the input field through test, confirmation and server request. SendSignUp
 * tests the text and starts ConfirmSignUp; an OK there leads to SignUp, which reads and tests the
 * field again before Register posts it. The user id comes from UserData, so the account must have
 * been stored there before this scene is used. After a 200 answer the scene unloads and
 * SignInManager reloads the account; after another status a message appears and the scene stays
 * open for a new try.
 */
#include "1.Menu/RegisterManager.h"

#include <memory>

#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "1.Menu/SignInManager.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/ui/Builders.h"
#include "json/Json.h"

using MurvaleCommon::Murvale;

namespace {

void Show(const std::string& message) {
    if (auto* popup = PopupManager::Instance())
        popup->PopupPanelOn(message, false);
    else
        engine::Log::Error("RegisterManager: no message box");
}

}  // namespace

// The labels are built without text and filled here from the text table; a label that is not bound
// is skipped. The notice joins four entries: entry 3, an empty line, then entries 4, 5 and 6 on a
// line each.
void RegisterManager::Awake() {
    auto set = [](const engine::Ref<engine::ui::Text>& label, std::string text) {
        if (auto* t = label.Get()) t->text = std::move(text);
    };
    set(txt_title, Murvale::RegisterSceneText[0]);
    set(txt_placeholder, Murvale::RegisterSceneText[1]);
    set(txt_SignUp, Murvale::RegisterSceneText[2]);
    set(txt_notice, Murvale::RegisterSceneText[3] + "\n\n" + Murvale::RegisterSceneText[4] + "\n" +
                        Murvale::RegisterSceneText[5] + "\n" + Murvale::RegisterSceneText[6]);
}

// CloseScene unloads whichever scene is active, so this scene has to become the active one
// although it was loaded on top of another.
void RegisterManager::Start() { engine::SceneManager::SetActiveScene(engine::Scene(gameObject().scene())); }

std::string RegisterManager::Typed() const {
    const auto* input = nicknameIF.Get();
    return input ? input->text() : std::string();
}

// Without a WebDispatcher the nickname is tested by the rules for a region that is not foreign.
bool RegisterManager::IsAcceptable(const std::string& nickname) {
    const auto* web = WebDispatcher::Instance();
    const bool isForeign = web && web->isForeign;
    return Murvale::ByteLength(nickname) && Murvale::IsRegularString(nickname, isForeign);
}

void RegisterManager::SendSignUp() {
    const std::string nickname = Typed();
    if (!IsAcceptable(nickname)) {
        Show(Murvale::commonErrorText[4]);
        return;
    }
    RunTask(ConfirmSignUp(nickname), "RegisterManager.SendSignUp");
}

// The nickname is taken by value because the coroutine goes on after SendSignUp has returned and
// its local string is gone.
engine::Task<void> RegisterManager::ConfirmSignUp(std::string nickname) {
    auto* popup = PopupManager::Instance();
    if (!popup) {
        engine::Log::Error("RegisterManager: no message box");
        co_return;
    }
    // owned by this scene: an answer after it closed resumes nothing
    if (co_await popup->Confirm(engine::Format(Murvale::RegisterSceneText[7], nickname))) SignUp();
}

// The field may have changed since SendSignUp tested it, so the text read now has to pass the
// rules again. A call during a running request is dropped.
void RegisterManager::SignUp() {
    const std::string nickname = Typed();
    if (!IsAcceptable(nickname)) {
        Show(Murvale::commonErrorText[4]);
        return;
    }
    if (posting_) return;
    RunTask(Register(nickname), "RegisterManager.SignUp");
}

engine::Task<void> RegisterManager::Register(std::string nickname) {
    auto* web = WebDispatcher::Instance();
    auto* user = UserData::Instance();
    if (!web || !user) {
        engine::Log::Error("RegisterManager: no server access or player");
        co_return;
    }
    // Kept in a local so that the post and the later account load use the same id, whatever
    // happens to UserData during the wait.
    const auto userId = user->info.Id;
    posting_ = true;
    RegisterC body{nickname};
    auto answer = co_await web->PostJson(":7004/user/" + std::to_string(userId), json::WriteSimple(body));
    posting_ = false;
    if (answer.status == 200) {
        engine::SceneManager::UnloadSceneAsync(scenes::Register);
        if (auto* signIn = engine::FindObjectOfType<SignInManager>())
            signIn->LoadAccount(userId);
        else
            engine::Log::Error("RegisterManager: no sign-in scene to load the account");
        co_return;
    }
    // Status 400 has its own text; other failures, a missing answer among them, share the general
    // one.
    Show(answer.status == 400 ? Murvale::commonErrorText[3] : Murvale::commonErrorText[0]);
}

void RegisterManager::CloseScene() {
    engine::SceneManager::UnloadSceneAsync(engine::SceneManager::GetActiveScene().name());
}

void RegisterManager::BuildScene(engine::SceneData& scene) {
    using namespace engine::ui;
    const Theme& theme = CurrentTheme();
    // above the sign-in scene, whose buttons it covers
    auto* canvas = MakeCanvas(&scene, "RegisterManager", {1080, 1920}, 0, 10);
    auto* root = &canvas->gameObject();
    auto* c = root->AddComponent<RegisterManager>();
    // one column: title, the rules of a nickname, the field and the button
    auto* body = &MakePanel(root, "Panel", Place::Fill())->gameObject();
    StackColumn(body, 65, {.top = 120});
    MakeLabel(body, MURVALE_FIELD(c, txt_title), theme.title, Place::Centered({960, 120}));
    MakeLabel(body, MURVALE_FIELD(c, txt_notice), theme.small, Place::Centered({960, 655}));
    auto* input = MakeInput(body, MURVALE_FIELD(c, nicknameIF), "", Place::Centered({780, 110}));
    // The field and the button get no text of their own here; their named children are tied to the
    // label fields that Awake fills.
    NameChild(&input->gameObject(), "Placeholder", MURVALE_FIELD(c, txt_placeholder));
    auto* signUp = OnClick(MakeButton(body, "btn_SendSignUp", "", Place::Centered({640, 120})), c,
                           &RegisterManager::SendSignUp);
    NameChild(&signUp->gameObject(), "Text", MURVALE_FIELD(c, txt_SignUp));
}
