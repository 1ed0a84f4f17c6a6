// The match's chat input (what a typed line becomes in each phase), the chat
// window's moves, and the side buttons that open scenes over the room.
#include <string>

#include "0.Common/Common.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "3.Multi/1Multi_Ingame/IngamePopupManager.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "3.Multi/1Multi_Ingame/MultiChatManager.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "engine/ui/ListView.h"

using MurvaleCommon::Murvale;

namespace {

bool Refused(const MurvaleCommon::RoomDataElement& room) {
    const std::string& status = room.gameStatus;
    // The room's status is a field apart from the game's, so KICKING blocks typing in whatever
    // phase the game is.
    return status == "GAME_VOTE" || status == "GAME_LIAR_SELECT" || status == "GAME_RESULT" ||
           room.roomStatus == "KICKING";
}

void Message(int textIndex) {
    if (auto* popup = PopupManager::Instance())
        popup->PopupPanelOn(Murvale::GetSafeText(Murvale::IngameSceneText, textIndex), false);
}

}  // namespace

// ---- the chat input -----------------------------------------------------------------

void Multi_Ingame::SendMSG() {
    auto* input = IF_chat.Get();
    // A refused line stays in the input, since only a sent one clears it.
    if (!input || input->text().empty() || Refused(currentRoomData)) return;
    // Every status that is neither refused above nor GAME_EXPLAIN counts as free talk, waiting
    // included.
    if (currentRoomData.gameStatus != "GAME_EXPLAIN") {
        auto* chat = multiChatManager.Get();
        // Takes back the shifts made with ChatParentMove: after two steps up y is 1000 and returns
        // to 0, so the sender sees the log at its normal place.
        if (auto* content = chat ? chat->LogContent() : nullptr) content->anchoredPosition = {0, 0};
        // This only starts the delay; Chat below still reads and empties the input before the
        // focus returns.
        Invoke("ActivateInputField", kReactivateSeconds, [this] { ActivateInputField(); });
        Chat();
        return;
    }
    // no chat line goes out during the explanations
    if (isObserving) return;
    // Tested before the turn, so a second line in the same turn brings a message and not another
    // explanation.
    if (isSentExplain)
        Message(53);
    else if (isMyExplainTurn)
        SendExplain();
    else
        Message(54);
}

void Multi_Ingame::Chat() {
    auto* input = IF_chat.Get();
    if (!input) return;
    // The text has to be taken before the input is emptied.
    std::string message = Murvale::TrimMessage(input->text(), kChatLength);
    input->SetText("");
    // the line shows when the server relays it
    SendChat(std::move(message));
}

void Multi_Ingame::ActivateInputField() {
    if (auto* input = IF_chat.Get()) {
        input->Select();
        input->ActivateInputField();
    }
}

void Multi_Ingame::ChatParentMove(int ud) {
    if (auto* chat = multiChatManager.Get()) chat->ChatParentMove(ud);
}

void Multi_Ingame::InputFieldOnOff(bool tof) {
    auto* window = chatWindow.Get();
    if (!window) return;
    // The corner is set to a fixed place, not moved by a distance, so repeating the call changes
    // nothing. With a stored height of 600 it goes to (256, 600) while typing and back to (256,
    // 170) afterwards.
    const float bottom = tof ? static_cast<float>(MurvaleCommon::Common::chatWindowHeight()) : kChatWindowBottom;
    window->SetOffsetMin({kChatWindowLeft, bottom});
}

void Multi_Ingame::Update() {
    auto* input = IF_chat.Get();
    if (!input) return;
    // While the settings panel is open the window stays where it is, whatever the focus.
    if (const auto* settings = panel_config.Get(); settings && settings->activeInHierarchy()) return;
    InputFieldOnOff(input->isFocused());
}

// ---- side buttons ---------------------------------------------------------------------

void Multi_Ingame::OpenRoomOptionScene() {
    // Both buttons are locked before the load, so neither a second option scene nor a round can be
    // started from them meanwhile. OnSceneUnloaded deals with them again after the option scene
    // has closed.
    if (auto* option = optionBtn.Get()) option->interactable = false;
    if (auto* start = btn_Start.Get()) start->interactable = false;
    LoadSceneBystring(scenes::Multi_Ingame_RoomOption);
}

void Multi_Ingame::RoomOptionBtnBack() {
    if (auto* option = optionBtn.Get()) option->interactable = true;
}

void Multi_Ingame::OpenETCParent() {
    if (isStart) return;
    // Matches part of the name, so any active scene with MINIGAME in its name keeps the panel
    // shut.
    if (engine::SceneManager::GetActiveScene().name().find("MINIGAME") != std::string::npos) return;
    if (auto* panel = etcParent.Get()) panel->SetActive(true);
}

void Multi_Ingame::OpenRouletteScene() {
    // A player who is ready could be drawn into a round at any moment, so being ready blocks these
    // scenes just as a running round does.
    if (isPlayerReady || isStart) return;
    LoadSceneBystring(scenes::Multi_Roulette);
}

void Multi_Ingame::OpenMailboxScene() {
    if (isPlayerReady || isStart) return;
    LoadSceneBystring(scenes::Multi_Mailbox);
}

void Multi_Ingame::Open2020Scene() {
    if (isPlayerReady || isStart) return;
    // The flag and the board are set before the load and stay so until OnSceneUnloaded sees the
    // puzzle scene go.
    isMiniGame = true;
    if (auto* board = minigameBoard.Get()) board->SetActive(true);
    LoadSceneBystring(scenes::MINIGAME_2020);
    if (auto* panel = etcParent.Get()) panel->SetActive(false);
}

void Multi_Ingame::LoadUserInfo(IngameUserSlot* selectedSlot) {
    // User id 0 marks an empty seat, which has no player to show.
    if (!selectedSlot || selectedSlot->userID == 0) return;
    if (auto* help = popupManager.Get()) help->ShowHelpPopup("userInfo");
    // Stored before the load, so the seat is already known when the information scene opens.
    infoUserSlot = selectedSlot->SelfRef<IngameUserSlot>();
    LoadSceneBystring(scenes::Multi_UserInfo);
}

void Multi_Ingame::PlaySFX(std::string_view name) {
    // Without a sound manager this does nothing, and the same holds for the two mute calls below.
    if (auto* sound = SoundManager::instance.Get()) sound->PlaySFX(name);
}

void Multi_Ingame::MuteSFX() {
    if (auto* sound = SoundManager::instance.Get()) sound->MuteSFX();
}

void Multi_Ingame::MuteBGM() {
    if (auto* sound = SoundManager::instance.Get()) sound->MuteBGM();
}
