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
    if (auto* toggle = tg_roomPW.Get()) toggle->SetIsOnWithoutNotify(!room.password.empty());
    // only the host sees the password itself; the others learn that there is one
    if (auto* field = if_roomPW.Get()) field->SetText(isHost ? room.password : room.password.empty() ? "" : "*");
    if (auto* field = if_roomName.Get()) field->SetText(room.name);
    if (auto* blocker = blocker_NoHost.Get()) blocker->SetActive(!isHost);

    kickTimeSpan = Murvale::CalculateTimespan(manager->kickDateTime);
    if (auto* kick = kickBtn.Get(); kick && kickTimeSpan.TotalSeconds() > kKickPauseSeconds) kick->interactable = true;

    playerCountByte = room.limit;
    ShowCount();
    if (auto* text = txt_SuperKick.Get()) text->text = Murvale::GetSafeText(Murvale::RoomOptionText, 28);
    if (auto* button = btn_superKick.Get()) button->SetActive(isHost && Murvale::IsSuperHost());
    if (auto* shown = panel.Get()) shown->SetActive(true);
}

void Base_RoomOption::ChangeCount(int temp) {
    if (temp == -1) {
        if (playerCountByte < MaxPlayerCount) ++playerCountByte;
    } else if (temp == -2) {
        int seated = 0;
        if (auto* manager = gameManager.Get())
            for (const auto& ref : manager->GetUserSlots())
                if (const auto* seat = ref.Get(); seat && seat->userID != 0) ++seated;
        if (playerCountByte > Murvale::leastPlayerCount && seated < playerCountByte) --playerCountByte;
    }
    PlayButton();
    ShowCount();
}

void Base_RoomOption::CloseScene() {
    engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_Ingame_RoomOption);
    engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_TalkOnly_RoomOption);
}

void Base_RoomOption::ShowCount() {
    if (auto* text = countText.Get()) text->text = std::to_string(playerCountByte);
}

void Base_RoomOption::PlayButton() {
    if (auto* sound = SoundManager::instance.Get()) sound->PlaySFX("button");
}

void Base_RoomOption::Message(int roomOptionIndex) {
    if (auto* popup = PopupManager::Instance())
        popup->PopupPanelOn(Murvale::GetSafeText(Murvale::RoomOptionText, roomOptionIndex), false);
}
