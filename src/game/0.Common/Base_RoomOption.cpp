/*
 * Fills the in-room option controls from the room record and turns presses on them into room
 * messages. When the scene starts it finds the room controller, reloads the record into it, and
 * only then sets the controls, so the screen and the room work from one record. Changes to the
 * player count stay in playerCountByte. The vote kick and the super kick share one button panel
 * and differ only in the method bound to the buttons; either one closes the scene once its request
 * is handed to the controller.
 */
#include "0.Common/Base_RoomOption.h"

#include <algorithm>
#include <string>

#include "0.Common/Base_GameManager.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "engine/Scene.h"
#include "json/Json.h"
#include "net/Net.h"

using MurvaleCommon::Murvale;

void Base_RoomOption::Start() { OnSceneStart(); }

void Base_RoomOption::OnSceneStart() {
    if (auto* manager = engine::FindObjectOfType<Base_GameManager>())
        gameManager = manager->SelfRef<Base_GameManager>();
    RunTask(InitializeManagerData(), "Base_RoomOption.OnSceneStart");
}

// The controller is resolved after the await, not before it, because the room may be gone by the
// time the answer arrives. The record is replaced only when the status is 200 and the whole body
// parses, and the controls are set in either case.
engine::Task<void> Base_RoomOption::InitializeManagerData() {
    const auto* user = UserData::Instance();
    const std::string path = ":8080/hub/free/room/" + net::UrlEncode(user ? user->roomID : std::string());
    const auto answer = co_await WebDispatcher::GetThroughInstance(path);
    MurvaleCommon::RoomDataElement room;
    // a failed reload is silent: the controls show the record the room has
    if (auto* manager = gameManager.Get(); manager && answer.status == 200 && json::ReadFull(answer.body, room))
        manager->currentRoomData = std::move(room);
    SetInitialUIStates();
}

void Base_RoomOption::SetInitialUIStates() {
    auto* manager = gameManager.Get();
    if (!manager) return;
    const auto& room = manager->currentRoomData;
    isHost = manager->isHost;
    // Set without notifying, so that showing the stored state does not count as the player
    // switching the password on or off.
    if (auto* toggle = tg_roomPW.Get()) toggle->SetIsOnWithoutNotify(!room.password.empty());
    // only the host sees the password itself; the others learn that there is one
    if (auto* field = if_roomPW.Get()) field->SetText(isHost ? room.password : room.password.empty() ? "" : "*");
    if (auto* field = if_roomName.Get()) field->SetText(room.name);
    if (auto* blocker = blocker_NoHost.Get()) blocker->SetActive(!isHost);

    kickTimeSpan = Murvale::CalculateTimespan(manager->kickDateTime);
    const bool waiting = !IsRoundRunning();
    // This only ever enables the button. A vote 90 seconds ago leaves it as it was, one 121
    // seconds ago enables it, and a controller that has seen no vote holds the default date, which
    // is long past.
    if (auto* kick = kickBtn.Get(); kick && waiting && kickTimeSpan.TotalSeconds() > kKickPauseSeconds)
        kick->interactable = true;

    playerCountByte = room.limit;
    ShowCount();
    if (auto* text = txt_SuperKick.Get()) text->text = Murvale::GetSafeText(Murvale::RoomOptionText, 28);
    if (auto* button = btn_superKick.Get()) button->SetActive(isHost && waiting && Murvale::IsSuperHost());
    if (auto* shown = panel.Get()) shown->SetActive(true);
}

void Base_RoomOption::ChangeCount(int temp) {
    if (temp == -1) {
        if (playerCountByte < MaxPlayerCount) ++playerCountByte;
    } else if (temp == -2) {
        // Seats with userID 0 are empty and do not count. With a limit of 8 and 6 seated, two
        // presses go to 7 and then 6; a third changes nothing, since 6 is not below 6.
        int seated = 0;
        if (auto* manager = gameManager.Get())
            for (const auto& ref : manager->GetUserSlots())
                if (const auto* seat = ref.Get(); seat && seat->userID != 0) ++seated;
        if (playerCountByte > Murvale::leastPlayerCount && seated < playerCountByte) --playerCountByte;
    }
    SoundManager::PlayEffect("button");
    ShowCount();
}

// ---- kick and super kick ------------------------------------------------------------------

namespace {

// The operator's account.
constexpr std::int64_t kOperatorId = 1;
constexpr const char* kOperatorNotKickable = "운영자는 강퇴할 수 없습니다.^^";

// The operator is never kicked: true, with a message saying so, for the operator.
bool RefusedAsOperator(std::int64_t userID) {
    if (userID != kOperatorId) return false;
    PopupManager::Notify(kOperatorNotKickable);
    return true;
}

}  // namespace

// An empty status counts as waiting, just like GAME_NONE. Without a controller the answer is also
// false, so callers check for the controller themselves.
bool Base_RoomOption::IsRoundRunning() const {
    const auto* manager = gameManager.Get();
    if (!manager) return false;
    const std::string& status = manager->currentRoomData.gameStatus;
    return !status.empty() && status != "GAME_NONE";
}

void Base_RoomOption::FillKickButtons(void (Base_RoomOption::*kick)(std::int64_t)) {
    auto* manager = gameManager.Get();
    if (!manager || IsRoundRunning()) return;
    const auto& clients = manager->currentRoomData.clients;
    const std::int64_t own = Base_GameManager::OwnUserId();
    // a room record with more members than buttons fills what there is
    const std::size_t count = std::min(clients.size(), kickButtons.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Button i belongs to client i, so the player's own entry leaves its button untouched and
        // the later members do not move up.
        const auto& member = clients[i];
        auto* button = kickButtons[i].Get();
        if (!button || member.userId == own) continue;
        if (auto* label = button->gameObject().Find("Text"))
            engine::ui::SetPlayerText(label->GetComponent<engine::ui::Text>(), member.userNickname);
        // Both kinds of kick bind to these same buttons; a listener left from an earlier filling
        // would fire along with the new one.
        button->onClick.RemoveAllListeners();
        // The id is copied because a reload replaces the client list that member refers to, and
        // the scene is looked up again at the press because it may have closed.
        button->onClick.AddListener([self = SelfRef<Base_RoomOption>(), kick, id = member.userId] {
            if (auto* scene = self.Get()) (scene->*kick)(id);
        });
        button->gameObject().SetActive(true);
    }
    if (auto* shown = panel_Kick.Get()) shown->SetActive(true);
}

void Base_RoomOption::OpenUserKickScene() {
    KickSetting();
    if (auto* kick = kickBtn.Get()) kick->interactable = false;
}

void Base_RoomOption::KickSetting() { FillKickButtons(&Base_RoomOption::SendKickVoteToPlayers); }

// A refusal returns before CloseScene, so the panel stays open for another choice.
void Base_RoomOption::SendKickVoteToPlayers(std::int64_t userID) {
    if (RefusedAsOperator(userID)) return;
    if (auto* manager = gameManager.Get()) manager->StartUserKick(userID);
    CloseScene();
}

void Base_RoomOption::CancelKick() {
    if (auto* shown = panel_Kick.Get()) shown->SetActive(false);
    if (auto* kick = kickBtn.Get()) kick->interactable = true;
}

void Base_RoomOption::OpenSuperKickPanel() { FillKickButtons(&Base_RoomOption::SendSuperKick); }

void Base_RoomOption::SendSuperKick(std::int64_t userID) {
    if (RefusedAsOperator(userID)) return;
    if (auto* manager = gameManager.Get()) manager->SendSuperKick(userID);
    CloseScene();
}

// The talk-only room and the match have separate option scenes; trying both spares this shared
// class from knowing which one it runs in.
void Base_RoomOption::CloseScene() {
    engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_Ingame_RoomOption);
    engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_TalkOnly_RoomOption);
}

void Base_RoomOption::ShowCount() {
    if (auto* text = countText.Get()) text->text = std::to_string(playerCountByte);
}

void Base_RoomOption::Message(int roomOptionIndex) {
    PopupManager::Notify(Murvale::GetSafeText(Murvale::RoomOptionText, roomOptionIndex));
}
