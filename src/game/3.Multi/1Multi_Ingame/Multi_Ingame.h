#pragma once
// The liar match's controller: the room socket's messages (read through one
// router once the room record is loaded), the set-up from the room record,
// the seats, the host, ready and start, the host's idle countdown, the
// no-game banner countdown and leaving. The round's own handlers are in the
// block at the end; the match screen's widgets are bound by the scene.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "0.Common/Base_GameManager.h"
#include "0.Common/Payloads.h"
#include "0.Common/SocketRouter.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Task.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class Multi_Ingame_UI;
class MultiChatManager;
class PortraitChatManager;
class IngameUserSlot;

class Multi_Ingame : public Base_GameManager {
public:
    static constexpr int kSeatCount = 8;
    // The host who neither starts a round nor touches the options for this
    // long in a public room leaves it.
    static constexpr float kHostIdleSeconds = 300;
    // A private room without a round shows the banner after this long.
    static constexpr float kNoGameSeconds = 120;
    static constexpr int kSpyModeLeast = 5;

    // This client is (true) or is not (false) the host.
    static inline engine::Event<bool> BECOME_HOST;
    // (show, interactable): every seat shows or hides its explanation
    // balloon; interactable balloons are the vote targets.
    static inline engine::Event<bool, bool> SHOW_OR_HIDE_HINT;
    // (timeButtons, hintButtons)
    static inline engine::Event<bool, bool> INGAME_BTN_ONOFF;
    // (userId, ready): the ready mark of that member's seat, of every seat
    // for user id -1.
    static inline engine::Event<std::int64_t, bool> SLOT_READY;

    // The record every received text is read into first.
    using WS = MurvaleCommon::WebSocketHead;

    // ---- scene references
    engine::Ref<Multi_Ingame_UI> ui;  // the screen builder (Multi_Ingame_UI)
    engine::Ref<MultiChatManager> multiChatManager;
    engine::Ref<PortraitChatManager> portraitChatManager;
    engine::Ref<engine::ui::Text> readyBtnText;
    engine::Ref<engine::ui::InputField> IF_chat;
    engine::Ref<engine::GameObject> buttonGroupParent;  // the waiting-room buttons
    engine::Ref<engine::GameObject> hostMark;
    engine::Ref<engine::ui::Button> btn_Start;
    engine::Ref<engine::ui::Button> optionBtn;
    engine::Ref<engine::GameObject> btn_report;
    engine::Ref<engine::ui::RectTransform> ingamePanel;
    engine::Ref<engine::GameObject> minigameBoard;

    std::array<engine::Ref<IngameUserSlot>, kSeatCount> userSlots;

    // ---- state
    bool isStart = false;      // a round runs
    bool isObserving = false;  // this client watches the running round
    int mode = 0;              // 1 normal, 2 spy, 3 the liar is not told
    int orginLP = 0;
    float publicRoomHostKickTimer = kHostIdleSeconds;
    float noGameADTimer = kNoGameSeconds;
    std::unique_ptr<engine::CancellationSource> nogameadToken;
    std::unique_ptr<engine::CancellationSource> cts;  // cancelled by leaving
    std::string murvaleSystemString;
    bool initComplete = false;
    bool isMiniGame = false;
    bool isPlayerReady = false;

    MurvaleCommon::NewRoundData roundData;
    std::string liarNick;
    std::string spyNick;
    std::string baboWord;

    // ---- messages
    WS codeChecker;  // the last text received, as peeked
    MurvaleCommon::WebSocketBase<MurvaleCommon::ReadyPayload> wsReadyS;
    MurvaleCommon::WebSocketBase<MurvaleCommon::BasicPayload> wsStartS;
    MurvaleCommon::WebSocketBase<MurvaleCommon::VotePayload> wsVote;
    MurvaleCommon::WebSocketBase<std::string> wsBasic;  // "GET_GAME_INFO", "EXPLAIN", "LATE_EXPLAIN"
    MurvaleCommon::WebSocketBase<MurvaleCommon::TalkOnlyWebSocketBasicPayload> wsChat;
    MurvaleCommon::TalkOnlyWebSocketBasicPayload chatPayload;
    MurvaleCommon::WebSocketBase<MurvaleCommon::TimerPayload> wsTimer;  // the last "TICK"

    static void BuildScene(engine::SceneData& scene);

    std::vector<engine::Ref<IngameUserSlot>> GetUserSlots() override;

    // ---- the room socket
    // Drops everything before the set-up, then routes by code.
    void OnMessage(const std::string& message);
    void OnClose(int code, const std::string& message);
    void OnError(const std::string& message);
    void CloseSceneByError();

    // ---- set-up, seats and host
    void InitSetting();
    void HostSet();
    // Seats the room record's members in `index` order from the first seat.
    void SlotUserDataSetting();
    // Seats a round's members; they replace the record's.
    void SlotUserDataSetting(std::vector<MurvaleCommon::Client> clients);
    // Reloads the room record (fire-and-forget).
    void CallRoomData();
    // GETs the room record and hands its body to `CB` on 200, while `owner` lives.
    static void CallRoomDataOnCallBack(engine::Component& owner, std::function<void(const std::string&)> CB);
    // The first seat of that user; 0 finds the first empty seat.
    IngameUserSlot* GetSlotDataByUserId(std::int64_t _userid);
    void SystemChatRPC(std::string_view msg);

    // ---- ready and start
    void Ready();
    bool IsAllReady();
    void ReadyStartButtonCheck();
    void StartGame();
    void ClientsProcessing(const std::vector<MurvaleCommon::Client>& clients);

    // ---- a round entered while it runs
    void UpdateUIForObserver();
    void UpdateUIForPlayer();
    void GetGameData();
    // What the upper panel's word line shows after "GET_GAME_INFO".
    std::string GameInfoWordOrRole() const;

    // ---- countdowns and leaving
    void PublicRoomHostKick();
    engine::Task<void> NoGameAd(engine::CancellationToken token);
    // Sets the no-game countdown back to its start and runs it, unless one runs.
    void RestartNoGameAd();
    // Stops the sounds, closes the room socket; its close unloads the scene.
    void LeaveRoom();

    // ---- sent messages (each with its code's writer, from the own id)
    void SendReady(bool unready);
    void SendGameStart();
    void SendGetGameInfo();
    void SendChat(std::string msg);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- received round, kick-vote and super-host messages: the round's
    // work fills these; the router already hands them their payloads.
    void ReceiveStartGame() {}
    void ExplainOrder(std::int64_t) {}
    void ShowExplain(const std::string&, std::int64_t) {}
    void ExplainTimeout(std::int64_t) {}
    void ReceiveLateExplain(const std::string&, std::int64_t) {}
    void DebateStart() {}
    void DebateEnd() {}
    void ReceiveTimeChange(bool, std::int64_t) {}
    void Timer(const MurvaleCommon::WebSocketBase<MurvaleCommon::TimerPayload>&) {}
    void VoteOrder() {}
    void ReceiveVote(std::int64_t) {}
    void ShowVoteResult(const MurvaleCommon::WebSocketBase<MurvaleCommon::VoteResultPayload>&) {}
    void LastChanceWordSetting(const MurvaleCommon::WebSocketBase<MurvaleCommon::LiarSelectPhasePayload>&) {}
    void ShowLiarChoice(const MurvaleCommon::WebSocketBase<MurvaleCommon::LiarSelectResultPayload>&) {}
    void GameCancel(const MurvaleCommon::WebSocketBase<MurvaleCommon::GameCancelPayload>&) {}
    void OpenKickVoteCanvas(std::int64_t) {}
    void ShowKickVoteResult(const MurvaleCommon::WebSocketBase<MurvaleCommon::KickResultPayload>&) {}
    void ReceiveSuperKick(const std::string&) {}
    void ReceiveSuperHostNotice(const MurvaleCommon::SuperHostPayload&) {}

private:
    // Fills the router with every code the match receives.
    void Routes();
    engine::Task<void> LoadRoom();
    engine::Task<void> ReloadRoom();
    engine::Task<void> HostIdleCountdown();
    void RemoveCallbacks();
    void StopSounds();
    void OnSceneUnloaded(engine::Scene scene);
    void MoveHostMark();
    void MoveHostMarkTo(IngameUserSlot* seat);
    std::int64_t OwnId() const;
    std::string OwnNick() const;
    // The mode list's name of the record's mode (its open-book entry with open book).
    std::string ModeName() const;

    // ---- handlers of the set-up's codes
    void OnJoin(const MurvaleCommon::WebSocketBase<MurvaleCommon::JoinLeavePayload>& message);
    void OnDisconnect(std::int64_t senderId);
    void OnLeaveMaster(const MurvaleCommon::HostChangePayload& change);
    void OnReady(const MurvaleCommon::WebSocketBase<MurvaleCommon::ReadyPayload>& message, bool ready);
    void OnPhaseStart(MurvaleCommon::WebSocketBase<MurvaleCommon::NewRoundData> message);
    void OnGameInfo(const MurvaleCommon::GameInfoPayload& info);
    void OnKnock(const MurvaleCommon::ChannelChatMSGPayload& knock);
    void OnChatLine(const MurvaleCommon::WebSocketBase<MurvaleCommon::TalkOnlyWebSocketBasicPayload>& message);

    std::unique_ptr<MurvaleCommon::SocketRouter> router_;
    bool hostIdleRunning_ = false;
    bool noGameRunning_ = false;
};
