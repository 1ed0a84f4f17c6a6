#pragma once
// The lobby, base of the online game: loaded as the single scene after
// sign-in and kept while the player is online. It starts the lobby (the
// connected-user check, the player's data, the room list and the channel
// socket), reloads what a scene loaded over it may have changed when that
// scene unloads, and connects the scenes through static events.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "0.Common/Payloads.h"
#include "0.Common/Records.h"
#include "engine/DateTime.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Task.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "json/Record.h"

class EnterRoomPageUserListElement;
class ChannelChatReceiver;
class JoinButton;
class MyInfoCard;

class Multi_Lobby : public engine::Component {
public:
    // Posted after each line sent on the channel.
    struct ChannelChatHistory {
        int64_t userid = 0;
        std::string message;
        MURVALE_JSON_FIELDS(userid, message)
    };

    // The room list is fetched this often while no room is loaded.
    static constexpr double kRefreshSeconds = 3.0;
    // The lobby's interstitial comes at most this often.
    static constexpr double kAdIntervalMinutes = 10.0;

    using SkinList = std::vector<std::shared_ptr<MurvaleCommon::SkinDataElement>>;

    // ---- static events ---------------------------------------------------------
    static inline engine::Event<> CALL_SKINDATA_COMPLETE;
    static inline engine::Event<> CALL_CHANNEL_CHAT_EXTENSION;
    static inline engine::Event<> CALL_USER_INFO;
    static inline engine::Event<std::string, std::string, SkinList> CHANNEL_CHAT_RECEIVED;

    // ---- scene references --------------------------------------------------------
    engine::Ref<engine::GameObject> lobbyPanel;
    engine::Ref<MyInfoCard> myInfoCard;
    engine::Ref<engine::ui::Button> btn_Option;
    engine::Ref<engine::GameObject> explainQuizButton;
    engine::Ref<engine::ui::Text> txt_connectUser;
    engine::Ref<engine::GameObject> questNewAlarm;
    engine::Ref<engine::GameObject> friendNewAlarm;
    engine::Ref<engine::GameObject> messageAlarm;
    // The labels filled at creation, by the index of their MultiLobbySceneText row.
    std::vector<std::pair<int, engine::Ref<engine::ui::Text>>> lobbyLabels;
    engine::Ref<engine::ui::Text> txt_cancel;
    engine::Ref<engine::ui::Text> txt_mailbox;
    engine::Ref<engine::ui::Text> txt_option;  // the options button's label, the options scene's title

    // the room list: the buttons' list, its controls and the filter text
    engine::Ref<engine::ui::ListView> roomList;
    engine::Ref<engine::ui::Button> btn_PrevPage;
    engine::Ref<engine::ui::Button> btn_NextPage;
    engine::Ref<engine::ui::Text> txt_page;
    engine::Ref<engine::ui::Button> btn_Refresh;
    engine::Ref<engine::ui::InputField> IF_roomFilter;

    // the channel chat
    engine::Ref<engine::ui::InputField> IF_channelChat;
    engine::Ref<engine::ui::ListView> parent_channelChat;  // the log, from the line template
    engine::Ref<ChannelChatReceiver> receiver_ChChat;
    engine::Ref<engine::GameObject> chatCanvas;
    engine::Ref<engine::ui::Text> txt_chChatItemCount;
    engine::Ref<engine::GameObject> go_noRuby;

    // ---- state -------------------------------------------------------------------
    bool isInLobby = true;
    bool isJoinroom = false;
    int orginLP = 0;
    std::unique_ptr<engine::CancellationSource> _cts;
    int currentPage = 1;
    int maxPage = 0;
    int multiple = 0;
    bool isFullRoom = false;
    bool isWaitingRoom = false;
    bool isPrivateRoom = false;
    MurvaleCommon::NewRoomData newRoomData;
    // the rows of the page shown, top to bottom
    std::vector<engine::Ref<JoinButton>> joinButtonList;
    // buttons a page holds, set by ButtonLayoutSetting
    int buttonCount = 0;
    MurvaleCommon::ChannelChatMSG channelChatMsg;
    engine::DateTime expiredTime;
    bool isADTimerOn = false;
    // The start-up found the player connected already: no socket, no list, no timers.
    bool isInert = false;

    static void BuildScene(engine::SceneData& scene);
    // The room list with its filters and page buttons, and the channel chat:
    // its latest line on the panel, its send panel on a canvas of its own that
    // also shows over a room.
    static void BuildRoomList(engine::GameObject* panel, Multi_Lobby* c);
    static void BuildChannelChat(engine::SceneData& scene, engine::GameObject* panel, Multi_Lobby* c);

    // GET ":8080/hub/free/user": the count text, and whether the own id is listed.
    engine::Task<bool> GetConnectUserList();
    void OnJoinedChannel();
    void UnloadSceneIfExists(const std::string& sceneName);
    void LoadSceneBystring(const std::string& sceneName);
    void AddMakeRoomScene();
    void ShowItemHelp(int value);
    void PlayButtonSFX();
    void PlayCancelSFX();
    void QuitApp();
    void GetSubjects();

    // ---- room list ---------------------------------------------------------------
    static constexpr double kRefreshButtonPause = 5.0;
    void GetChannelData(bool needSocketConnect);
    // The refresh button: unusable for a while, then a fetch.
    void GetChannelData();
    void RefreshBtnOn();
    void AutoRefreshRoom();
    void RefreshPage();
    void IsFullRoom();
    void IsWaitintRoom();
    void IsPrivateRoom();
    // -2 one page back, -1 one page on.
    void RoomListMove(int num);
    void ButtonLayoutSetting();

    // ---- channel chat ----------------------------------------------------------------
    // Past this many lines the oldest goes.
    static constexpr std::size_t kChannelLogLines = 31;
    static constexpr int kChannelLineLength = 80;
    static constexpr int kMegaphoneItemId = 22;
    static constexpr int kRubyLevel = 10;
    void OnMessage(const std::string& message);
    void ReceiveChannelChat(int64_t userID, std::string nickname, std::string contents);
    void ChannelChatInitSetting();
    void OpenChatExtensionPanel();
    void SendChannelChat();
    // The line goes out on the lobby socket (type is not used); false when
    // the socket did not take it.
    bool SendChannelMsg(int type, const std::string& msg);

    // ---- the lobby socket ----------------------------------------------------------
    void SocketConnect();
    void OnOpenOnLobby();

    // ---- the player's data into the card -----------------------------------------
    void GetUserData();
    void CallUserSkinData();
    engine::Task<void> GetUserItemList();
    void CallItemAndUserData();
    void GetQuestAlarm();
    void GetFriendAlarm();
    void GetMessageAlarm();
    void OneSecTask();
    void AfterInterstitial();
    void NickColorChange();

    // ---- room entry ----------------------------------------------------------------
    // A panel may be opened again this long after a knock before knocking is allowed.
    static constexpr double kKnockCooldownSeconds = 10.0;
    static constexpr int kEntryMinLP = 20;
    engine::Ref<engine::GameObject> enterRoomPanel;
    engine::Ref<engine::ui::Text> txt_enterRoomTitle;
    engine::Ref<engine::ui::InputField> IF_roomPassword;
    std::vector<engine::Ref<EnterRoomPageUserListElement>> enterRoomUserList;
    engine::Ref<engine::GameObject> userListBlocker;
    engine::Ref<engine::ui::Text> txt_enterRoomLP;
    engine::Ref<engine::ui::Button> btn_knock;
    engine::Ref<engine::ui::Button> btn_joinRoom;
    MurvaleCommon::RoomDataElement selectedRoom;
    // The first knock is allowed at once.
    engine::DateTime knockTime = engine::Clock::Now().AddSeconds(-(kKnockCooldownSeconds + 1));

    static void BuildEntryPanel(engine::GameObject* root, Multi_Lobby* c);
    // The room list's row calls this with its room.
    void OpenEnterRoomPanel(const MurvaleCommon::RoomDataElement& room);
    void CloseEnterRoomPanel();
    void SendKnockKnock();
    bool SkinPerfectCheck();
    void JoinRoom();
    void JoinBtnOn();
    void OnOpen();
    void OnError(const std::string& error, long status);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Task<void> StartLobby();
    engine::Task<void> Refresh();
    engine::Task<void> FetchRooms(bool needSocketConnect);
    engine::Task<void> RefreshLoop(engine::CancellationToken token);
    engine::Task<void> LoadSkins();
    engine::Task<void> LoadAccount();
    engine::Task<void> LoadSubjects();
    engine::Task<void> QuestAlarm();
    engine::Task<void> FriendAlarm();
    engine::Task<void> MessageAlarm();
    engine::Task<void> AdTimer();
    engine::Task<void> ShowChannelLine(int64_t userID, std::string nickname, std::string contents);
    // Received lines wait here for their senders' skins, so that they show
    // in the order they came even when the skin answers do not.
    struct ChannelLine {
        std::string nickname, contents;
        SkinList worn;
        bool fetched = false, readable = false;
    };
    std::deque<std::shared_ptr<ChannelLine>> channelLines_;
    void ShowFetchedChannelLines();
    engine::Task<void> SendTyped();
    void SendCutLine();
    void SceneLoaded(const engine::Scene& scene);
    void SceneUnloaded(const engine::Scene& scene);
    bool LobbySocketOpen() const;
    void Message(const std::string& text);
    engine::Task<void> EnterRoomPanel(MurvaleCommon::RoomDataElement room);
    engine::Task<void> Knock();
    // the room of the join under way, fixed when it started
    MurvaleCommon::RoomDataElement joiningRoom;

};
