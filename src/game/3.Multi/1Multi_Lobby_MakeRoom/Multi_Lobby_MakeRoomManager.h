/*
 * Keeps the choices for a new room next to references to the widgets that show them. BuildScene
 * attaches the component, fills the references and routes buttons and switches to the public
 * operations, so a click ends up in a method here that works on these fields. The starting values
 * exist twice, here and as the switches' initial positions in BuildScene, and both places must
 * change together.
 */
#pragma once
// Room creation, loaded over the lobby: the room's options, the post to the
// hub, then the room socket; when it opens the room scene takes over and
// this scene closes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Task.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class Multi_Lobby_MakeRoomManager : public engine::Component {
public:
    // ---- options -------------------------------------------------------------------
    std::uint8_t userLimit = 6;
    int talkTime = 20;
    std::uint8_t lastChanceWordCount = 20;
    // Starts at 1 because BuildScene turns on the toggle of mode 1 without a notification, so
    // ModeChange does not run for it.
    int modeInt = 1;
    bool openMode = false;
    bool observer = true;
    bool observerPresent = false;
    bool friendlyMatch = false;
    bool isTalkOnly = false;
    std::string roomId;

    // ---- scene references ------------------------------------------------------------
    engine::Ref<engine::ui::InputField> roomNameIF;
    engine::Ref<engine::ui::InputField> pwIF;
    engine::Ref<engine::ui::Toggle> privateToggle;
    engine::Ref<engine::ui::InputField> if_minLP;
    engine::Ref<engine::ui::InputField> if_maxLP;
    engine::Ref<engine::ui::Text> txt_userLimit;
    engine::Ref<engine::ui::Text> txt_talkTime;
    engine::Ref<engine::ui::Text> txt_wordCount;
    // Filled in mode order: index 0 is the toggle of mode 1, index 2 that of mode 3.
    std::vector<engine::Ref<engine::ui::Toggle>> modeToggles;
    engine::Ref<engine::ui::Button> createBtn;
    engine::Ref<engine::ui::Text> txt_title;
    engine::Ref<engine::ui::Text> txt_cancel;
    // The labels filled at creation, by the index of their RoomOptionText row.
    std::vector<std::pair<int, engine::Ref<engine::ui::Text>>> optionLabels;

    static void BuildScene(engine::SceneData& scene);

    void UserUp();
    void UserDown();
    void ModeChange(int num);
    // The row's "-" button passes -2 and its "+" button -1, so num is a code for the button and
    // its sign gives no direction.
    void TalkTimeChange(int num);
    void WordCountUp();
    void WordCountDown();
    void ObserverToggle(const engine::ui::Toggle& toggle);
    void ObserverPresentToggle(const engine::ui::Toggle& toggle);
    void FriendlMatchToggle(const engine::ui::Toggle& toggle);
    void ChatOnlyRoomToggle(const engine::ui::Toggle& toggle);
    void HelpPopupOn();
    void HelpFriendlyPopupOn();
    void CreateRoom();
    void OnOpen();
    void OnError(const std::string& error, long status);
    void CloseScene();

    void Awake() override;
    void Start() override;

private:
    engine::Task<void> Create();
    void PlayButton();
    void Message(const std::string& text);
    void ShowSeats();
    void ShowTalkTime();
    void ShowWordCount();
    void SetCreateUsable(bool usable);
};
