#pragma once
// The "Register" scene, loaded over the sign-in scene for an account without
// a nickname: the rules, the typed nickname tested with the shared nickname
// rules, a confirmation, then the registration. On success it closes and the
// sign-in scene loads the account again.
#include <optional>
#include <string>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Task.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "json/Record.h"

class RegisterManager : public engine::Component {
public:
    engine::Ref<engine::ui::InputField> nicknameIF;
    engine::Ref<engine::ui::Text> txt_title;
    engine::Ref<engine::ui::Text> txt_placeholder;
    engine::Ref<engine::ui::Text> txt_notice;
    engine::Ref<engine::ui::Text> txt_SignUp;

    // Body of POST ":7004/user/" + own id (simple writer).
    struct RegisterC {
        std::optional<std::string> nickname;
        MURVALE_JSON_FIELDS(nickname)
    };

    static void BuildScene(engine::SceneData& scene);

    // The sign-up button: the nickname test, then the confirmation.
    void SendSignUp();
    // The confirmation's OK: the registration request.
    void SignUp();
    // Unloads the active scene (this one).
    void CloseScene();

    // Both nickname rules hold for the text as typed.
    static bool IsAcceptable(const std::string& nickname);

    void Awake() override;
    void Start() override;

private:
    engine::Task<void> Register(std::string nickname);
    // The confirmation: SignUp on OK, nothing on Cancel.
    engine::Task<void> ConfirmSignUp(std::string nickname);
    std::string Typed() const;
    bool posting_ = false;
};
