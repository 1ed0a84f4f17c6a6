/*
 * Collects the options for a new room, posts them to the hub and takes the player into the room
 * that comes back. The control handlers store each choice in a field, and Create combines those
 * fields with the text inputs into one record. Create runs as a task: it checks the LP bounds,
 * awaits the post, stores the new room's id and opens the room's socket. When the socket opens,
 * OnOpen passes the id to the user data, closes this scene and loads the talk-only or the match
 * scene.
 */
#include "3.Multi/1Multi_Lobby_MakeRoom/Multi_Lobby_MakeRoomManager.h"

#include <memory>
#include <optional>

#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/Records.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/0Multi_Lobby/RoomAddress.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "engine/Text.h"
#include "json/Json.h"
#include "net/WebSocket.h"

using MurvaleCommon::Murvale;

namespace {

constexpr int kNameLimit = 20;  // UTF-16 units, as the hub counts them
constexpr int kDefaultMinLP = 0;
constexpr int kDefaultMaxLP = 9999999;

void Show(const engine::Ref<engine::ui::Text>& label, int value) {
    if (auto* text = label.Get()) text->text = std::to_string(value);
}

}  // namespace

// ---- creation and start ----------------------------------------------------------------------

void Multi_Lobby_MakeRoomManager::Awake() {
    if (auto* text = txt_title.Get()) text->text = Murvale::GetSafeText(Murvale::MultiLobbySceneText, 6);
    // Each entry pairs a label with its index in the room option texts, so a new label needs an
    // entry there and no code here.
    for (auto& [index, label] : optionLabels)
        if (auto* text = label.Get()) text->text = Murvale::GetSafeText(Murvale::RoomOptionText, index);
    if (auto* text = txt_cancel.Get()) text->text = Murvale::GetSafeText(Murvale::commonText, 1);
    // The toggles count from 0 but the modes from 1, so toggle 0 shows text 1 of the mode list.
    for (std::size_t i = 0; i < modeToggles.size(); ++i)
        if (auto* toggle = modeToggles[i].Get())
            if (auto* label = toggle->gameObject().Find("Label"))
                if (auto* text = label->GetComponent<engine::ui::Text>())
                    text->text = Murvale::GetSafeText(Murvale::mode, static_cast<int>(i) + 1);
}

void Multi_Lobby_MakeRoomManager::Start() {
    // The placeholder is built from the same nickname and text 28 that Create uses for an empty
    // name, so the player sees the name the room will get. Change both together.
    if (auto* field = roomNameIF.Get())
        if (auto* user = UserData::Instance())
            if (auto* placeholder = field->placeholder.Get())
                engine::ui::SetPlayerText(placeholder, user->info.NickName +
                                                         Murvale::GetSafeText(Murvale::MultiLobbySceneText, 28));
    engine::SceneManager::SetActiveScene(engine::Scene(gameObject().scene()));
    ShowSeats();
    ShowTalkTime();
    ShowWordCount();
}

// ---- the option controls ---------------------------------------------------------------------

void Multi_Lobby_MakeRoomManager::PlayButton() {
    if (auto* sound = SoundManager::instance.Get()) sound->PlaySFX("button");
}

void Multi_Lobby_MakeRoomManager::Message(const std::string& text) {
    if (auto* popup = PopupManager::Instance()) popup->PopupPanelOn(text, false);
}

// A talk-only room has six seats. The chosen userLimit is kept rather than overwritten: with 8
// chosen, the label shows 6 while talk-only is on and 8 again afterwards. Create makes the same
// substitution.
void Multi_Lobby_MakeRoomManager::ShowSeats() { Show(txt_userLimit, isTalkOnly ? 6 : userLimit); }
void Multi_Lobby_MakeRoomManager::ShowTalkTime() { Show(txt_talkTime, talkTime); }
void Multi_Lobby_MakeRoomManager::ShowWordCount() { Show(txt_wordCount, lastChanceWordCount); }

void Multi_Lobby_MakeRoomManager::UserUp() {
    // At the limit the call ends before the redraw and the click sound, so the sound marks a real
    // change. UserDown does the same at the lower end.
    if (userLimit >= Murvale::maxPlayerCount) return;
    ++userLimit;
    ShowSeats();
    PlayButton();
}

void Multi_Lobby_MakeRoomManager::UserDown() {
    if (userLimit <= Murvale::leastPlayerCount) return;
    --userLimit;
    ShowSeats();
    PlayButton();
}

// Takes the mode itself, not a step: 5 stores mode 2 with open book, 2 stores mode 2 without it.
// Other numbers keep the present choice but still play the click.
void Multi_Lobby_MakeRoomManager::ModeChange(int num) {
    if (num >= 1 && num <= 3) {
        modeInt = num;
        openMode = false;
    } else if (num == 4 || num == 5) {
        modeInt = num - 3;
        openMode = true;
    }
    PlayButton();
}

void Multi_Lobby_MakeRoomManager::TalkTimeChange(int num) {
    // Steps by five, tested before the change: 20 goes to 25 and stays there, and 10 is the lowest
    // value the down step reaches from a multiple of five.
    if (num == -1 && talkTime <= 24) talkTime += 5;
    if (num == -2 && talkTime > 10) talkTime -= 5;
    ShowTalkTime();
}

void Multi_Lobby_MakeRoomManager::WordCountUp() {
    // The sum is computed as an int, so it is cast back to the field's 8 bits. The test is for
    // equality, so the count has to stay on 8, 12, 16 or 20 for the steps to stop at the ends.
    if (lastChanceWordCount != 20) lastChanceWordCount = static_cast<std::uint8_t>(lastChanceWordCount + 4);
    ShowWordCount();
}

void Multi_Lobby_MakeRoomManager::WordCountDown() {
    if (lastChanceWordCount != 8) lastChanceWordCount = static_cast<std::uint8_t>(lastChanceWordCount - 4);
    ShowWordCount();
}

void Multi_Lobby_MakeRoomManager::ObserverToggle(const engine::ui::Toggle& toggle) { observer = toggle.isOn(); }
void Multi_Lobby_MakeRoomManager::ObserverPresentToggle(const engine::ui::Toggle& toggle) {
    observerPresent = toggle.isOn();
}
void Multi_Lobby_MakeRoomManager::FriendlMatchToggle(const engine::ui::Toggle& toggle) {
    friendlyMatch = toggle.isOn();
}

void Multi_Lobby_MakeRoomManager::ChatOnlyRoomToggle(const engine::ui::Toggle& toggle) {
    isTalkOnly = toggle.isOn();
    // The seat label depends on this switch as well as on userLimit, so it is redrawn here.
    ShowSeats();
}

void Multi_Lobby_MakeRoomManager::HelpPopupOn() { Message(Murvale::GetSafeText(Murvale::RoomOptionText, 9)); }
void Multi_Lobby_MakeRoomManager::HelpFriendlyPopupOn() { Message(Murvale::GetSafeText(Murvale::RoomOptionText, 12)); }

void Multi_Lobby_MakeRoomManager::SetCreateUsable(bool usable) {
    if (auto* button = createBtn.Get()) button->interactable = usable;
}

// ---- the post and the socket -----------------------------------------------------------------

void Multi_Lobby_MakeRoomManager::CreateRoom() { RunTask(Create(), "Multi_Lobby_MakeRoom.CreateRoom"); }

engine::Task<void> Multi_Lobby_MakeRoomManager::Create() {
    // Tested before the button is switched off, so a banned player's tap leaves the form as it
    // was.
    if (Murvale::IsBan()) co_return;
    // Switched off before the post is awaited, so a second tap cannot create another room
    // meanwhile. The two refusals of the LP bounds switch it on again, since the player can
    // correct the input and retry.
    SetCreateUsable(false);
    auto* user = UserData::Instance();
    auto* web = WebDispatcher::Instance();
    if (!user || !web) co_return;

    // The inputs are read once, before the wait. The socket address later uses these same copies,
    // so typing during the post cannot make its password differ from the one the room was created
    // with.
    const std::string typed = roomNameIF ? roomNameIF->text() : std::string();
    const bool isPrivate = privateToggle && privateToggle->isOn();
    const std::string password = pwIF ? pwIF->text() : std::string();

    MurvaleCommon::MakeRoomData record;
    record.limit = isTalkOnly ? 6 : userLimit;
    record.roomName = typed.empty() ? user->info.NickName + Murvale::GetSafeText(Murvale::MultiLobbySceneText, 28)
                                    : engine::Utf16Cut(typed, kNameLimit);
    // A password typed while the room is not private is dropped.
    record.password = isPrivate ? password : std::string();
    record.optionJustChat = isTalkOnly;
    record.userId = user->info.Id;
    record.userNickname = user->info.NickName;
    // The 4 sent here stands for a talk-only room. It is not the 4 that ModeChange accepts, which
    // is stored as mode 1 with open book.
    record.gameMode = isTalkOnly ? 4 : modeInt;
    record.isObserved = observer;
    record.isOpenObservPresentation = observerPresent;
    record.talkSec = talkTime;
    record.presentQty = lastChanceWordCount;
    record.optionOpenBook = openMode;
    record.optionFriendlyMatch = friendlyMatch;

    // A bound that is not a 32-bit integer, too large ones included, is refused
    // as "not an integer" rather than posted as 0.
    auto bound = [](const engine::Ref<engine::ui::InputField>& field, int empty) -> std::optional<int> {
        const std::string text = field ? field->text() : std::string();
        if (text.empty()) return empty;
        return engine::ParseInt(text);
    };
    const auto minLP = bound(if_minLP, kDefaultMinLP);
    // The upper bound is parsed only after the lower one succeeded; either failure ends in the
    // same message.
    const auto maxLP = minLP ? bound(if_maxLP, kDefaultMaxLP) : std::nullopt;
    if (!minLP || !maxLP) {
        Message(Murvale::GetSafeText(Murvale::RoomOptionText, 13));
        SetCreateUsable(true);
        co_return;
    }
    record.optionMinLP = *minLP;
    record.optionMaxLP = *maxLP;
    // Equal bounds are refused too: 0 to 0 fails, 0 to 1 passes.
    if (!(record.optionMinLP < record.optionMaxLP)) {
        Message(Murvale::GetSafeText(Murvale::RoomOptionText, 14));
        SetCreateUsable(true);
        co_return;
    }

    auto answer = co_await web->PostJson(":8080/hub/free/room/", json::WriteSimple(record));
    // Both objects are fetched again because they may have gone during the wait; the pointers
    // taken before it must not be used from here on.
    web = WebDispatcher::Instance();
    user = UserData::Instance();
    MurvaleCommon::RoomDataElement room;
    // The socket is opened only if the hub answered 200, both objects still exist and the body
    // reads as a complete room.
    if (answer.status == 200 && web && user && json::ReadFull(answer.body, room)) {
        // Stored in the member before connecting, because OnOpen runs later and takes the id from
        // there.
        roomId = room.id;
        // the creator's address carries the password field whenever the room is private
        const std::string address = room::SocketAddress(*web, user->info, roomId,
                                                        isPrivate ? std::optional<std::string>(password) : std::nullopt);
        // The socket callbacks run later, when this scene may already be closed. They hold a Ref
        // and do nothing if it no longer resolves.
        auto self = SelfRef<Multi_Lobby_MakeRoomManager>();
        room::ConnectRoomSocket(
            *web, address,
            [self] {
                if (auto* c = self.Get()) c->OnOpen();
            },
            [self](const std::string& error, long status) {
                if (auto* c = self.Get()) c->OnError(error, status);
            });
    }
    PlayButton();
}

void Multi_Lobby_MakeRoomManager::OnOpen() {
    // The id is handed over before the room's scene is loaded, so it is in place when that scene
    // starts.
    if (auto* user = UserData::Instance()) user->roomID = roomId;
    if (auto* web = WebDispatcher::Instance(); web && web->ingameWebSocket) {
        // The socket lives on in the dispatcher after this scene closes, so the handlers that lead
        // back here are removed.
        web->ingameWebSocket->OnOpen = nullptr;
        web->ingameWebSocket->OnError = nullptr;
    }
    if (auto* field = roomNameIF.Get()) field->SetText("");
    if (auto* field = pwIF.Get()) field->SetText("");
    // Copied before CloseScene, which may end this object's life; the code after it uses just the
    // local value.
    const bool talkOnly = isTalkOnly;
    CloseScene();
    engine::SceneManager::LoadScene(talkOnly ? scenes::Multi_TalkOnly : scenes::Multi_Ingame,
                                    engine::LoadSceneMode::Additive);
}

// The scene stays with the create button unusable; the player leaves with cancel.
void Multi_Lobby_MakeRoomManager::OnError(const std::string&, long) {}

void Multi_Lobby_MakeRoomManager::CloseScene() {
    engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_Lobby_MakeRoom);
}
