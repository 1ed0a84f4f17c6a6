// The lobby's room list: a paged, filtered list of room buttons that fills
// its area and keeps each room's row across the refreshes.
#include <algorithm>
#include <string>
#include <vector>

#include "3.Multi/0Multi_Lobby/JoinButton.h"
#include "3.Multi/0Multi_Lobby/Multi_Lobby.h"
#include "3.Multi/Multi_Friend/Multi_FriendManager.h"
#include "engine/ui/Layout.h"

using MurvaleCommon::RoomDataElement;

// Disables the refresh button before asking for the list, so quick repeated taps cannot each send
// a request. The button returns after kRefreshButtonPause whether or not an answer has come.
void Multi_Lobby::GetChannelData() {
    if (auto* button = btn_Refresh.Get()) button->interactable = false;
    Invoke("RefreshBtnOn", kRefreshButtonPause, [this] { RefreshBtnOn(); });
    GetChannelData(false);
}

void Multi_Lobby::RefreshBtnOn() {
    if (auto* button = btn_Refresh.Get()) button->interactable = true;
}

void Multi_Lobby::ButtonLayoutSetting() {
    auto* list = roomList.Get();
    if (!list) return;
    auto* content = list->content.Get();
    auto* view = list->scroll.Get() ? list->scroll->rectTransform() : nullptr;
    auto* group = content ? content->gameObject().GetComponent<engine::ui::VerticalLayoutGroup>() : nullptr;
    if (!view || !group) return;
    // The row count that fits the view becomes the page size RefreshPage works with. The early
    // returns above leave both the spacing and buttonCount as they were.
    const auto fill = engine::ui::FillRows(view->rect().height, JoinButton::kHeight, group->spacing);
    engine::ui::ApplyRowFill(*group, fill);
    buttonCount = fill.rowCount;
}

void Multi_Lobby::RefreshPage() {
    // Subscribers get the data before the sort and the filters below, so they see the rooms in the
    // order received.
    if (Multi_FriendManager::ROOMDATA_RECEIVE.HasSubscribers()) Multi_FriendManager::ROOMDATA_RECEIVE.Invoke(newRoomData);
    auto& rooms = newRoomData.rooms;
    std::stable_sort(rooms.begin(), rooms.end(), [](const auto& a, const auto& b) { return a.index < b.index; });

    const std::string filterText = IF_roomFilter.Get() ? IF_roomFilter->text() : std::string();
    // Holds pointers into newRoomData.rooms, so the sort has to come first and the vector must not
    // change while they are in use.
    std::vector<const RoomDataElement*> shown;
    for (const auto& room : rooms) {
        if (isFullRoom && !(static_cast<int>(room.clients.size()) < room.limit)) continue;
        if (!filterText.empty() && room.name.find(filterText) == std::string::npos) continue;
        if (isWaitingRoom && room.gameStatus != "GAME_NONE") continue;
        if (isPrivateRoom && !room.password.empty()) continue;
        shown.push_back(&room);
    }

    const int n = static_cast<int>(shown.size());
    const int b = buttonCount;
    // Rounds up: 11 rooms at 5 a page give 15 / 5 = 3 pages, 10 give 14 / 5 = 2, none give 0. The
    // test on b avoids dividing by zero before a layout has set the page size.
    maxPage = b > 0 ? (n + b - 1) / b : 0;
    if (auto* prev = btn_PrevPage.Get()) prev->interactable = currentPage > 1;
    if (auto* next = btn_NextPage.Get()) next->interactable = currentPage < maxPage;

    // Index of the page's first room: page 3 at 5 a page starts at 10, so of 11 rooms it shows
    // one.
    multiple = b * (currentPage - 1);
    std::vector<const RoomDataElement*> page;
    for (int i = 0; i < b; ++i)
        if (multiple + i >= 0 && multiple + i < n) page.push_back(shown[static_cast<std::size_t>(multiple + i)]);

    joinButtonList.clear();
    if (auto* list = roomList.Get()) {
        // a room keeps its row while it stays on the page; the rows of rooms gone are put aside
        list->Show(page, [](const RoomDataElement* room) { return room->id; },
                   [this](engine::GameObject& row, const RoomDataElement* room) {
                       auto* button = row.GetComponent<JoinButton>();
                       if (!button) return;
                       // Rows are reused between refreshes, so the old listener has to go or one
                       // tap would open the panel several times.
                       button->JoinButtonSetting(room);
                       // a tap opens the entry panel for the room the row shows then
                       button->onClick.RemoveAllListeners();
                       // The listener holds refs and reads the button's room at tap time;
                       // capturing the room pointer would tie it to this refresh's data.
                       button->onClick.AddListener([lobby = SelfRef<Multi_Lobby>(), row = button->SelfRef<JoinButton>()] {
                           auto* l = lobby.Get();
                           auto* b = row.Get();
                           if (l && b && b->selectedRoom) l->OpenEnterRoomPanel(*b->selectedRoom);
                       });
                       joinButtonList.push_back(button->SelfRef<JoinButton>());
                   });
    }
    if (auto* text = txt_page.Get()) text->text = std::to_string(currentPage);
}

// Toggles the filter and goes back to page 1, since the new result may have fewer pages than the
// current one.
void Multi_Lobby::IsFullRoom() {
    isFullRoom = !isFullRoom;
    currentPage = 1;
    RefreshPage();
}

void Multi_Lobby::IsWaitintRoom() {
    isWaitingRoom = !isWaitingRoom;
    currentPage = 1;
    RefreshPage();
}

void Multi_Lobby::IsPrivateRoom() {
    isPrivateRoom = !isPrivateRoom;
    currentPage = 1;
    RefreshPage();
}

// -2 steps back and -1 steps forward; another value just redraws the current page. The range is
// not checked here but through the buttons RefreshPage disables at either end.
void Multi_Lobby::RoomListMove(int num) {
    if (num == -2) --currentPage;
    if (num == -1) ++currentPage;
    RefreshPage();
}
