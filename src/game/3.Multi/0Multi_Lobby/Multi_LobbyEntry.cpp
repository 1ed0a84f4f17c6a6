// The lobby's room entry: the entry panel, the knock and the join.
#include <algorithm>
#include <memory>
#include <optional>

#include "0.Common/Murvale.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/0Multi_Lobby/EnterRoomPageUserListElement.h"
#include "3.Multi/0Multi_Lobby/Multi_Lobby.h"
#include "3.Multi/0Multi_Lobby/RoomAddress.h"
#include "engine/ui/Builders.h"
#include "json/Json.h"
#include "net/Net.h"
#include "net/WebSocket.h"

using MurvaleCommon::Murvale;

namespace {

// Rows enough for the largest room (a talk-only room's ten seats).
constexpr int kMemberRows = 10;
// Item id that must be among the user's functions for the member list to be uncovered.
constexpr std::int64_t kRoomUsersFunction = 17;
// Item id that must be among the user's functions for the knock button to work.
constexpr std::int64_t kKnockFunction = 19;
// A presentQty above this counts as a running mini game: 10001 is refused, 10000 is not.
constexpr int kMiniGameRunning = 10000;
constexpr const char* kMiniGameRunningText = "미니 게임 중일 때는 들어갈 수 없습니다.";

bool HasFunction(const UserData& user, std::int64_t itemId) {
    const auto& list = user.ConFunction.result;
    return std::any_of(list.begin(), list.end(), [itemId](const auto& f) { return f.ItemId == itemId; });
}

// The id becomes part of a path, so it is encoded. Knock appends its own "/knock" part to the
// result.
std::string RoomOrder(const std::string& roomId) { return ":8080/hub/free/room/" + net::UrlEncode(roomId); }

}  // namespace

// ---- the panel ---------------------------------------------------------------------------

void Multi_Lobby::OpenEnterRoomPanel(const MurvaleCommon::RoomDataElement& room) {
    RunTask(EnterRoomPanel(room), "Multi_Lobby.OpenEnterRoomPanel");
}

// Fills the hidden panel from the list's copy of the room, then asks the server for the room as it
// is now, and shows the panel only if that answer allows it. The room is taken by value because
// the row that passed it may be gone before the coroutine ends.
engine::Task<void> Multi_Lobby::EnterRoomPanel(MurvaleCommon::RoomDataElement room) {
    if (Murvale::IsBan()) co_return;
    auto* user = UserData::Instance();
    if (!user) co_return;
    // 20 points are enough to open the panel, 19 are not.
    if (user->info.Lpoints < kEntryMinLP) {
        Message(Murvale::MultiLobbySceneText[17]);
        co_return;
    }
    selectedRoom = std::move(room);
    if (auto* text = txt_enterRoomTitle.Get()) engine::ui::SetPlayerText(text, selectedRoom.name);
    if (auto* field = IF_roomPassword.Get()) field->gameObject().SetActive(!selectedRoom.password.empty());
    // The rows are reused from room to room, so the last room's members are cleared and covered
    // before it is known whether this user may see the list.
    for (auto& row : enterRoomUserList)
        if (auto* r = row.Get()) r->Off();
    if (auto* blocker = userListBlocker.Get()) blocker->SetActive(true);
    // Knock builds its address from this id, so it has to be the room of the panel. OnOpen sets it
    // again for a join.
    user->roomID = selectedRoom.id;

    if (HasFunction(*user, kRoomUsersFunction)) {
        // Sorted in a copy, so selectedRoom keeps its order. Members beyond the last row are left
        // out.
        auto clients = selectedRoom.clients;
        std::stable_sort(clients.begin(), clients.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
        for (std::size_t i = 0; i < clients.size() && i < enterRoomUserList.size(); ++i)
            if (auto* r = enterRoomUserList[i].Get()) r->Set(clients[i].userNickname, clients[i].lp);
        if (auto* blocker = userListBlocker.Get()) blocker->SetActive(false);
    }
    // There are three cases: without the function the button goes off, after the cooldown it goes
    // on, and in between it keeps its state. After an accepted knock, reopening the panel 6
    // seconds later leaves it off, and reopening it after 11 seconds turns it on. No timer does
    // this, only opening a panel.
    if (auto* knock = btn_knock.Get()) {
        if (!HasFunction(*user, kKnockFunction))
            knock->interactable = false;
        else if ((engine::Clock::Now() - knockTime).TotalSeconds() > kKnockCooldownSeconds)
            knock->interactable = true;
    }
    if (auto* text = txt_enterRoomLP.Get())
        text->text = Murvale::RoomOptionText[15] + " : " + std::to_string(selectedRoom.optionMinLP) + "  " +
                     Murvale::RoomOptionText[16] + " : " + std::to_string(selectedRoom.optionMaxLP);

    auto answer = co_await WebDispatcher::GetThroughInstance(RoomOrder(selectedRoom.id));
    // Fetched again, since the pointer from before the await may no longer hold.
    user = UserData::Instance();
    // a room scene loaded meanwhile: no panel under it
    if (!user || !isInLobby) co_return;
    // The fresh copy serves only the two refusals below. The panel and JoinRoom go on with
    // selectedRoom, the list's copy.
    MurvaleCommon::RoomDataElement current;
    if (answer.status != 200 || !json::ReadFull(answer.body, current)) {
        Message(Murvale::MultiLobbySceneText[18]);
        co_return;
    }
    const std::int64_t own = user->info.Id;
    const auto& banned = current.bannedUserId;
    if (std::find(banned.begin(), banned.end(), own) != banned.end()) {
        Message(Murvale::MultiLobbySceneText[24]);
        co_return;
    }
    // A user already listed in the room gets the same text as for a room that could not be read.
    if (std::any_of(current.clients.begin(), current.clients.end(), [own](const auto& c) { return c.userId == own; })) {
        Message(Murvale::MultiLobbySceneText[18]);
        co_return;
    }
    if (auto* panel = enterRoomPanel.Get()) panel->SetActive(true);
}

void Multi_Lobby::CloseEnterRoomPanel() {
    if (auto* panel = enterRoomPanel.Get()) panel->SetActive(false);
    // Opening a panel does not clear the field, so a password left here would turn up in the next
    // room's panel.
    if (auto* field = IF_roomPassword.Get()) field->SetText("");
}

// ---- knocking ------------------------------------------------------------------------------

void Multi_Lobby::SendKnockKnock() { RunTask(Knock(), "Multi_Lobby.SendKnockKnock"); }

engine::Task<void> Multi_Lobby::Knock() {
    auto* user = UserData::Instance();
    if (!user) co_return;
    // The cooldown counts from the press, not from the answer, and a knock that fails restarts it
    // as well.
    knockTime = engine::Clock::Now();
    auto answer = co_await WebDispatcher::GetThroughInstance(RoomOrder(user->roomID) + "/knock?userNickname=" +
                                                             net::UrlEncode(user->info.NickName));
    // Only an accepted knock turns the button off. After a failure it stays usable for another
    // try.
    if (answer.status == 200)
        if (auto* knock = btn_knock.Get()) knock->interactable = false;
}

// ---- joining ---------------------------------------------------------------------------------

bool Multi_Lobby::SkinPerfectCheck() {
    auto* user = UserData::Instance();
    if (!user) return false;
    // The second value is text about what is missing and becomes the start of the message.
    auto [ok, missing] = Murvale::IsEquipEssentialSkin(user->userSkinData);
    if (!ok) Message(missing + "]\n" + Murvale::MultiLobbySceneText[22]);
    return ok;
}

// Checks the skins, the game state, the points and the mini game against the list's copy of the
// room, and only then starts the connection. The result comes back through OnOpen or OnError.
void Multi_Lobby::JoinRoom() {
    if (!SkinPerfectCheck()) return;
    auto* user = UserData::Instance();
    auto* web = WebDispatcher::Instance();
    if (!user || !web) return;
    const auto& room = selectedRoom;
    // A game under way closes the room unless it can be observed.
    if (!room.isObserved && room.gameStatus != "GAME_NONE") {
        Message(Murvale::MultiLobbySceneText[20]);
        return;
    }
    // Talk-only rooms have no point limits. Elsewhere both limits are inclusive: with 100 to 500,
    // a player with 100 or 500 gets in, while 99 and 501 are refused.
    if (!room.optionJustChat) {
        if (user->info.Lpoints > room.optionMaxLP) {
            Message(Murvale::MultiLobbySceneText[37]);
            return;
        }
        if (user->info.Lpoints < room.optionMinLP) {
            Message(Murvale::MultiLobbySceneText[38]);
            return;
        }
    }
    if (room.presentQty > kMiniGameRunning) {
        Message(kMiniGameRunningText);
        return;
    }
    // One join at a time. The button comes back after a second even if the socket is still
    // connecting, and a second press then ends here. OnError clears the flag so that a failed join
    // can be repeated.
    if (isJoinroom) return;

    isJoinroom = true;
    // the room entered is this one, whatever panel is opened while the socket connects
    joiningRoom = room;
    if (auto* join = btn_joinRoom.Get()) join->interactable = false;
    Invoke("JoinBtnOn", 1.0, [this] { JoinBtnOn(); });
    const std::string password = IF_roomPassword ? IF_roomPassword->text() : std::string();
    // The typed password goes along only if the room has one. For an open room nothing is passed,
    // whatever the hidden field holds.
    const std::string address = room::SocketAddress(
        *web, user->info, joiningRoom.id,
        joiningRoom.password.empty() ? std::nullopt : std::optional<std::string>(password));
    // The callbacks hold a reference that is checked on use, not a bare this, because the socket
    // may answer after the lobby is gone.
    auto self = SelfRef<Multi_Lobby>();
    room::ConnectRoomSocket(
        *web, address,
        [self] {
            if (auto* lobby = self.Get()) lobby->OnOpen();
        },
        [self](const std::string& error, long status) {
            if (auto* lobby = self.Get()) lobby->OnError(error, status);
        });
}

void Multi_Lobby::JoinBtnOn() {
    if (auto* join = btn_joinRoom.Get()) join->interactable = true;
}

void Multi_Lobby::OnOpen() {
    // Another panel opened during the connection has overwritten roomID, so it is put back to the
    // room really joined.
    if (auto* user = UserData::Instance()) user->roomID = joiningRoom.id;
    // Loaded additively, so the lobby stays loaded under the room.
    engine::SceneManager::LoadScene(joiningRoom.optionJustChat ? scenes::Multi_TalkOnly : scenes::Multi_Ingame,
                                    engine::LoadSceneMode::Additive);
}

// Statuses without a case show no message, but the flag is cleared for them too, or no further
// join could start.
void Multi_Lobby::OnError(const std::string&, long status) {
    isJoinroom = false;
    switch (status) {
        case 401: Message(Murvale::MultiLobbySceneText[19]); break;
        case 404: Message(Murvale::MultiLobbySceneText[18]); break;
        case 406: Message(Murvale::MultiLobbySceneText[32]); break;
        default: break;
    }
}

// ---- the panel's widgets ------------------------------------------------------------------------

void Multi_Lobby::BuildEntryPanel(engine::GameObject* root, Multi_Lobby* c) {
    using namespace engine::ui;
    const Theme& theme = CurrentTheme();
    // The field holds the full-screen cover, not the inner panel, so one SetActive shows or hides
    // the dimming together with the panel.
    auto* cover = &MakeRect(root, MURVALE_FIELD(c, enterRoomPanel), Place::Fill())->gameObject();
    MakeImage(cover, "Blocker", nullptr, Place::Fill(), Rgb(0, 0, 0, 160));
    auto* panel = &MakePanel(cover, "Panel", Place::Centered({960, 1400}))->gameObject();
    MakeLabel(panel, MURVALE_FIELD(c, txt_enterRoomTitle), theme.title, Place::Top(110, 20));
    MakeLabel(panel, MURVALE_FIELD(c, txt_enterRoomLP), theme.small.Aligned(TextAnchor::MiddleCenter),
              Place::At({0.5f, 1}, {0, -140}, {900, 60}, {0.5f, 1}));
    auto* password = MakeInput(panel, MURVALE_FIELD(c, IF_roomPassword), "", Place::At({0.5f, 1}, {0, -210}, {800, 100}, {0.5f, 1}));
    c->lobbyLabels.emplace_back(12, RefOf(password->placeholder.Get()));

    auto* members = &MakeColumn(panel, "userList", Place::At({0.5f, 1}, {0, -330}, {800, 800}, {0.5f, 1}), 8)->gameObject();
    // The rows are made once, top to bottom, and EnterRoomPanel fills them by the same index.
    for (int i = 0; i < kMemberRows; ++i) {
        auto* row = EnterRoomPageUserListElement::Make(members, "user" + std::to_string(i),
                                                       Place::At({0.5f, 1}, {0, 0}, {800, 72}));
        c->enterRoomUserList.push_back(row->SelfRef<EnterRoomPageUserListElement>());
        row->Off();
    }
    // Has the place and size of the member column and is made after it, so it hides the rows until
    // EnterRoomPanel switches it off. If the column moves, this has to move with it.
    auto* blocker = MakeImage(panel, MURVALE_FIELD(c, userListBlocker), nullptr,
                              Place::At({0.5f, 1}, {0, -330}, {800, 800}, {0.5f, 1}), theme.buttonDisabled);
    (void)blocker;

    auto* buttons = &MakeRow(panel, "buttons", Place::Bottom(120, 20), 20, {}, TextAnchor::MiddleCenter)->gameObject();
    auto* cancel = MakeButton(buttons, "btn_CloseEnterRoomPanel", "", Place::At({0, 0.5f}, {0, 0}, {280, 110}));
    NameChild(&cancel->gameObject(), "Text", MURVALE_FIELD(c, txt_cancel));
    OnClick(cancel, c, &Multi_Lobby::CloseEnterRoomPanel);
    // knock and enter read their rows of the downloaded table, as the other lobby labels do
    auto* knock = MakeButton(buttons, MURVALE_FIELD(c, btn_knock), "", Place::At({0, 0.5f}, {0, 0}, {280, 110}));
    c->lobbyLabels.emplace_back(11, RefOf(knock->gameObject().Find("Text")->GetComponent<Text>()));
    OnClick(knock, c, &Multi_Lobby::SendKnockKnock);
    auto* join = MakeButton(buttons, MURVALE_FIELD(c, btn_joinRoom), "", Place::At({0, 0.5f}, {0, 0}, {280, 110}));
    c->lobbyLabels.emplace_back(10, RefOf(join->gameObject().Find("Text")->GetComponent<Text>()));
    OnClick(join, c, &Multi_Lobby::JoinRoom);
    // Starts hidden; EnterRoomPanel shows it after the server's answer.
    cover->SetActive(false);
}
