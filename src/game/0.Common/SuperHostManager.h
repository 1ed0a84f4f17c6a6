#pragma once
// The super host's notice panel of a room: the host holding the super host
// function edits the stored greeting there; everyone else reads the notice
// the host sent, read-only, and a newcomer gets it opened once when the
// host turned the greeting on.
#include <string>

#include "engine/Object.h"
#include "engine/ui/Builders.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class Base_GameManager;

class SuperHostManager : public engine::Component {
public:
    static constexpr const char* kGreetingKey = "SuperHostGreetingsMSG";

    engine::Ref<Base_GameManager> manager;
    engine::Ref<engine::GameObject> GO_HostNotice;
    engine::Ref<engine::GameObject> GO_Blocker;
    engine::Ref<engine::GameObject> Btn_HostNotice;
    engine::Ref<engine::ui::Text> txt_HostNotice;
    engine::Ref<engine::ui::Text> txt_HostNoticeTitle;
    engine::Ref<engine::ui::Text> txt_OK;
    engine::Ref<engine::ui::Text> txt_Activate;
    engine::Ref<engine::ui::InputField> if_HostNotice;
    engine::Ref<engine::ui::Toggle> tgl_ActiveGreetings;

    void HostNoticeButtonSetting(bool tof);
    bool IsButtonShown() const;
    // Stores the greeting option (0 on, 1 off).
    void ChangeGreetingsOn(bool tof);
    // The notice text; opened read-only when isOpen.
    void HostNoticeSetting(bool isOpen, const std::string& notice);
    // Editable for the host with the function (isHost), read-only otherwise.
    void OpenHostNotice(bool isHost);
    // The OK: the host's edited greeting is stored.
    void CloseHostNotice();

    void Start() override;

private:
    bool editing_ = false;
};

// The notice button in `buttonParent` at `buttonPlace` and the panel over
// `root`; both start hidden.
SuperHostManager* MakeSuperHostManager(engine::GameObject* root, engine::GameObject* buttonParent,
                                       const engine::ui::Place& buttonPlace);
