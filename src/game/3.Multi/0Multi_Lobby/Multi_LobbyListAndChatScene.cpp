// The room list and the channel chat of the "Multi_Lobby" scene. Objects
// carry the controller's field names; buttons without a field are named
// "btn_" + their operation.
#include "0.Common/ChannelChatReceiver.h"
#include "0.Common/Murvale.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/0Multi_Lobby/Element_ChannelChat.h"
#include "3.Multi/0Multi_Lobby/JoinButton.h"
#include "3.Multi/0Multi_Lobby/Multi_Lobby.h"
#include "engine/ui/Builders.h"
#include "engine/ui/ListView.h"

namespace {

using namespace engine::ui;

// Shared by the filter row, the list, the page row and the latest chat line, so that their edges
// stay in line.
constexpr float kListWidth = 1020;

// Labels the downloaded texts have none for: Korean, English on the global server.
const char* OwnLabel(const char* korean, const char* english) {
    // Without a dispatcher the Korean text is used.
    const auto* web = WebDispatcher::Instance();
    return web && web->isForeign ? english : korean;
}

// Keeps a checked reference to the lobby instead of the raw pointer, so a tap after the lobby is
// gone does nothing. The action is given the live lobby.
template <class F>
void OnTap(Button* button, Multi_Lobby* c, F action) {
    button->onClick.AddPersistentListener([self = c->SelfRef<Multi_Lobby>(), action] {
        if (auto* lobby = self.Get()) action(*lobby);
    });
}

// A button whose label is a MultiLobbySceneText row (or commonText with a negative row).
Button* LabelledButton(engine::GameObject* parent, Multi_Lobby* c, Name name, int textIndex, const Place& place) {
    // Made with an empty label. The text is filled in later through the row noted in lobbyLabels.
    auto* button = MakeButton(parent, std::move(name), "", place);
    auto* label = button->gameObject().Find("Text");
    c->lobbyLabels.emplace_back(textIndex, RefOf(label->GetComponent<Text>()));
    return button;
}

}  // namespace

// Heights are measured from the panel's bottom edge: the page row takes 540 to 620, the list 630
// to 1140, and the filters start at 1150. Changing one height means moving what lies above it.
void Multi_Lobby::BuildRoomList(engine::GameObject* panel, Multi_Lobby* c) {
    const Theme& theme = CurrentTheme();
    // filters and the refresh button
    auto* filters = &MakeRect(panel, "roomFilters", Place::At({0.5f, 0}, {0, 1150}, {kListWidth, 90}, {0.5f, 0}))
                         ->gameObject();
    struct Filter {
        const char* name;
        int text;
        void (Multi_Lobby::*flip)();
    };
    const Filter toggles[] = {{"tgl_FullRoom", 8, &Multi_Lobby::IsFullRoom},
                              {"tgl_WaitingRoom", 7, &Multi_Lobby::IsWaitintRoom},
                              {"tgl_PrivateRoom", 9, &Multi_Lobby::IsPrivateRoom}};
    for (std::size_t i = 0; i < std::size(toggles); ++i) {
        // Toggles are 200 wide at steps of 210, so the third ends at 620. The search field takes
        // 650 to 830 and the refresh button 840 to 1020, which leaves room for no fourth toggle.
        auto* toggle = MakeToggle(filters, toggles[i].name, "",
                                  Place::At({0, 0.5f}, {static_cast<float>(i) * 210.0f, 0}, {200, 80}, {0, 0.5f}));
        auto* label = toggle->gameObject().Find("Label");
        label->GetComponent<Text>()->color = theme.textOnBackground;
        c->lobbyLabels.emplace_back(toggles[i].text, RefOf(label->GetComponent<Text>()));
        // The toggle's new value is ignored: the table's method is called on each change,
        // whichever way it went.
        toggle->onValueChanged.AddPersistentListener(
            [self = c->SelfRef<Multi_Lobby>(), flip = toggles[i].flip](bool) {
                if (auto* lobby = self.Get()) (lobby->*flip)();
            });
    }
    auto* filterText = MakeInput(filters, MURVALE_FIELD(c, IF_roomFilter), "", Place::At({1, 0.5f}, {-190, 0}, {180, 80}, {1, 0.5f}));
    c->lobbyLabels.emplace_back(36, RefOf(filterText->placeholder.Get()));  // "search"
    // Back to the first page on each edit, because a narrower filter can leave fewer pages than
    // the one being shown.
    filterText->onValueChanged.AddPersistentListener([self = c->SelfRef<Multi_Lobby>()](const std::string&) {
        if (auto* lobby = self.Get()) {
            lobby->currentPage = 1;
            lobby->RefreshPage();
        }
    });
    // The lambda picks the overload without arguments, the one that pauses the button. The other
    // takes a bool and is for fetches that may also connect the socket.
    OnTap(LabelledButton(filters, c, MURVALE_FIELD(c, btn_Refresh), 33, Place::At({1, 0.5f}, {0, 0}, {180, 80}, {1, 0.5f})),
          c, [](Multi_Lobby& lobby) { lobby.GetChannelData(); });

    // the rows fill the list's area; ButtonLayoutSetting counts them at start
    MakeList(panel, MURVALE_FIELD(c, roomList), Place::At({0.5f, 0}, {0, 630}, {kListWidth, 510}, {0.5f, 0}),
             JoinButton::MakeTemplate(kListWidth), 10);

    auto* pages = &MakeRect(panel, "roomPages", Place::At({0.5f, 0}, {0, 540}, {kListWidth, 80}, {0.5f, 0}))->gameObject();
    OnTap(MakeButton(pages, MURVALE_FIELD(c, btn_PrevPage), "<", Place::At({0.5f, 0.5f}, {-200, 0}, {160, 80})), c,
          [](Multi_Lobby& lobby) { lobby.RoomListMove(-2); });
    auto* page = MakeLabel(pages, MURVALE_FIELD(c, txt_page), theme.body.Colored(theme.textOnBackground).Aligned(TextAnchor::MiddleCenter),
                           Place::Centered({200, 80}));
    // Matches the starting value of currentPage until the list is first shown.
    page->text = "1";
    OnTap(MakeButton(pages, MURVALE_FIELD(c, btn_NextPage), ">", Place::At({0.5f, 0.5f}, {200, 0}, {160, 80})), c,
          [](Multi_Lobby& lobby) { lobby.RoomListMove(-1); });
}

void Multi_Lobby::BuildChannelChat(engine::SceneData& scene, engine::GameObject* panel, Multi_Lobby* c) {
    const Theme& theme = CurrentTheme();
    // the latest line, large; a tap opens the send panel
    auto* latest = MakeButton(panel, "btn_OpenChatExtensionPanel", "", Place::At({0.5f, 0}, {0, 428}, {kListWidth, 104}, {0.5f, 0}));
    // The button's own label is removed because the receiver placed inside it shows the nickname
    // and the line instead.
    engine::GameObject::Destroy(latest->gameObject().Find("Text"));
    OnClick(latest, c, &Multi_Lobby::OpenChatExtensionPanel);
    auto* receiver = MakeChannelChatReceiver(&latest->gameObject(), "receiver_ChChat", Place::Fill(), kListWidth);
    c->receiver_ChChat = receiver->SelfRef<ChannelChatReceiver>();

    // the send panel, over the lobby and over a room
    auto* canvas = MakeCanvas(&scene, MURVALE_FIELD(c, chatCanvas), {1080, 1920}, 0, 500);
    auto* root = &canvas->gameObject();
    MakeImage(root, "dim", nullptr, Place::Fill(), Rgb(0, 0, 0, 160));
    auto* box = &MakePanel(root, "chatPanel", Place::Centered({1020, 1500}))->gameObject();
    auto* title = MakeLabel(box, "txt_chatTitle", theme.title, Place::At({0.5f, 1}, {0, -20}, {900, 80}, {0.5f, 1}));
    c->lobbyLabels.emplace_back(13, RefOf(title));
    OnTap(MakeButton(box, "btn_CloseChatPanel", "X", Place::At({1, 1}, {-16, -16}, {90, 90}, {1, 1})), c,
          [](Multi_Lobby& lobby) {
              // Closing only hides the canvas, so the log and any text typed but not sent are
              // still there when it is opened again.
              if (auto* panel = lobby.chatCanvas.Get()) panel->SetActive(false);
          });
    // Uses the same insets as the log below, so the two have to change together. It takes no
    // touches, which leaves them to the log.
    auto* logBack = MakeImage(box, "logBackground", nullptr, Place::Fill(20, 290, 20, 120), theme.background);
    logBack->raycastTarget = false;
    // ShowFetchedChannelLines appends here whether or not the panel is open, so the log is filled
    // before it is first looked at. The line width of 980 is the box's 1020 less 20 on each side.
    MakeLog(box, MURVALE_FIELD(c, parent_channelChat), Place::Fill(20, 290, 20, 120),
            Element_ChannelChat::MakeTemplate(980), kChannelLogLines, 1, 6);
    MakeLabel(box, MURVALE_FIELD(c, txt_chChatItemCount), theme.small, Place::At({0, 0}, {30, 200}, {600, 70}, {0, 0}));
    // Sits in the same corner as the count text above. The two never show together, because
    // OpenChatExtensionPanel turns one on and the other off by whether there are megaphones.
    auto* noRuby = MakeLabel(box, MURVALE_FIELD(c, go_noRuby), theme.small.Colored(Rgb(216, 50, 55)),
                             Place::At({0, 0}, {30, 200}, {960, 70}, {0, 0}),
                             OwnLabel("메가폰이 없으면 루비 1개를 사용합니다.", "Without a megaphone, a line costs one ruby."));
    noRuby->gameObject().SetActive(false);
    // The field spans 30 to 750 and the send button 770 to 990 of the box's 1020, so widening
    // either one closes the gap of 20.
    auto* input = MakeInput(box, MURVALE_FIELD(c, IF_channelChat), "", Place::At({0, 0}, {30, 40}, {720, 120}, {0, 0}));
    c->lobbyLabels.emplace_back(15, RefOf(input->placeholder.Get()));
    auto* send = LabelledButton(box, c, "btn_SendChannelChat", 14, Place::At({1, 0}, {-30, 40}, {220, 120}, {1, 0}));
    OnClick(send, c, &Multi_Lobby::SendChannelChat);
    // Hidden until the latest line is tapped. OpenChatExtensionPanel sets the count and the notice
    // before it shows the canvas.
    root->SetActive(false);
}
