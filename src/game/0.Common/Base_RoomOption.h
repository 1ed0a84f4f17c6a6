#pragma once
// What both in-room option scenes share: the reload of the room record, the
// name, password and player-count controls, the cover over them for a
// non-host, and closing the scene. The room controller is found when the
// scene starts.
#include <cstdint>
#include <vector>

#include "engine/DateTime.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class Base_GameManager;

class Base_RoomOption : public engine::Component {
public:
    // A host waits this long between two kick votes.
    static constexpr double kKickPauseSeconds = 120;
    static constexpr int kRoomNameLength = 20;  // UTF-16 units, as the hub counts them

    int MaxPlayerCount = 0;
    int MinPlayerCount = 4;
    int MaxRoomNameLength = kRoomNameLength;

    // ---- controls
    engine::Ref<engine::ui::Text> countText;
    engine::Ref<engine::ui::InputField> if_roomName;
    engine::Ref<engine::ui::InputField> if_roomPW;
    engine::Ref<engine::ui::Toggle> tg_roomPW;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> blocker_NoHost;
    engine::Ref<engine::ui::Button> kickBtn;
    engine::Ref<engine::GameObject> btn_superKick;
    engine::Ref<engine::GameObject> panel_Kick;
    std::vector<engine::Ref<engine::ui::Button>> kickButtons;
    engine::Ref<engine::ui::Text> txt_title;
    engine::Ref<engine::ui::Text> txt_roomTitle;
    engine::Ref<engine::ui::Text> txt_private;
    engine::Ref<engine::ui::Text> txt_user;
    engine::Ref<engine::ui::Text> txt_kick;
    engine::Ref<engine::ui::Text> txt_OK;
    engine::Ref<engine::ui::Text> txt_kickTitle;
    engine::Ref<engine::ui::Text> txt_modeTitle;
    engine::Ref<engine::ui::Text> txt_mode;
    engine::Ref<engine::ui::Text> txt_kickNotice;
    engine::Ref<engine::ui::Text> txt_SuperKick;

    // ---- edited values
    int playerCountByte = 0;  // the player count being edited
    int modeInt = 1;
    bool isHost = false;
    engine::TimeSpan kickTimeSpan;  // since this client's last kick vote
    engine::Ref<Base_GameManager> gameManager;

    // Finds the room controller and starts the reload of the room record;
    // the derived scenes call it first, then set their own controls.
    virtual void OnSceneStart();
    // Reloads the room record (a failure keeps the room's), then the controls.
    engine::Task<void> InitializeManagerData();
    void SetInitialUIStates();
    // -1 raises the player count, -2 lowers it: never above MaxPlayerCount,
    // below 4 or below the seated members.
    void ChangeCount(int temp);
    // The kick panel: one button per other member; the kick button waits.
    void OpenUserKickScene();
    void KickSetting();
    // A kick vote against the member (never the operator's account), then closes.
    void SendKickVoteToPlayers(std::int64_t userID);
    void CancelKick();
    // The same panel for the super host's kick.
    void OpenSuperKickPanel();
    void SendSuperKick(std::int64_t userID);
    void CloseScene();

    void Start() override;

protected:
    // Kicks are offered only while no round runs.
    bool IsRoundRunning() const;
    // Labels the buttons with the other members; a press calls `kick` with that member.
    void FillKickButtons(void (Base_RoomOption::*kick)(std::int64_t));
    void ShowCount();
    static void Message(int roomOptionIndex);
};
