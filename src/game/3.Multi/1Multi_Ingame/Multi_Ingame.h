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
class IngamePopupManager;
class LastChanceButton;
class UpperSideManager;
namespace engine {
class ParticleEffect;
}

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

    // ---- the screen's panels, the chat input and the side buttons
    // (Multi_IngameChat.cpp)
    // The chat log's frame: its lower left corner is at (kChatWindowLeft,
    // kChatWindowBottom), raised to the stored chat height while typing.
    static constexpr float kChatWindowLeft = 256;
    static constexpr float kChatWindowBottom = 170;
    // Typing goes on this long after a line is sent.
    static constexpr double kReactivateSeconds = 0.06;
    static constexpr int kChatLength = 80;

    engine::Ref<engine::ui::RectTransform> chatWindow;
    engine::Ref<engine::GameObject> panel_config;  // the settings panel
    engine::Ref<engine::GameObject> etcParent;     // the extra buttons

    // A typed line: a room chat line while waiting or talking, the own
    // explanation in its turn, refused otherwise.
    void SendMSG();
    // Sends the input, trimmed and cut to kChatLength, as a room chat line.
    void Chat();
    void ActivateInputField();
    // -1 shifts the log up by a step, 1 down, anything else nothing.
    void ChatParentMove(int ud);
    void InputFieldOnOff(bool tof);
    void OpenRoomOptionScene();
    void RoomOptionBtnBack();
    void OpenETCParent();
    void OpenRouletteScene();
    void OpenMailboxScene();
    // The block puzzle, drawn on the room's board.
    void Open2020Scene();
    // The player information of an occupied seat.
    void LoadUserInfo(IngameUserSlot* selectedSlot);
    void PlaySFX(std::string_view name);
    void MuteSFX();
    void MuteBGM();
    // The chat window follows the typing.
    void Update() override;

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
    // What the upper panel's word line shows after "GET_GAME_INFO" to an
    // observer or to a player.
    std::string GameInfoWordOrRole(bool asObserver) const;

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

    // ---- the round: phases, vote, the liar's last guess and the result
    // (Multi_IngameRound.cpp, Multi_IngameResult.cpp)
    static constexpr int kExplainLength = 100;
    static constexpr int kLateExplainLength = 80;
    // Below this many LP a player cannot stay in a liar room.
    static constexpr int kLeastLP = 20;
    // The word eraser (in-match item 32).
    static constexpr int kEraserItemId = 32;

    engine::Ref<UpperSideManager> upperUIManager;
    engine::Ref<IngamePopupManager> popupManager;
    engine::Ref<engine::GameObject> resultWindow;
    engine::Ref<engine::ui::Text> resultText;  // the vote counts
    engine::Ref<engine::GameObject> voteButton;
    engine::Ref<engine::GameObject> voteMark;
    engine::Ref<engine::GameObject> panel_OpenBook;
    engine::Ref<engine::GameObject> btn_OpenBook;
    std::vector<engine::Ref<engine::ui::Button>> btns_OpenBook;
    engine::Ref<engine::GameObject> lastChancePanel;
    std::vector<engine::Ref<LastChanceButton>> btns_LastChance;
    engine::Ref<engine::GameObject> popup_gameResult;
    engine::Ref<engine::ui::Text> txt_resultHelpPopup;
    engine::Ref<engine::ParticleEffect> confetiParticle;
    engine::Ref<engine::GameObject> particleTarget;
    engine::Ref<engine::ui::Button> btn_lpRecovery;
    engine::Ref<engine::ui::Button> btn_eraser;
    engine::Ref<engine::ui::Button> btn_2xTimer;

    bool isSentExplain = false;    // the own explanation was sent this round
    bool isOverMyTurn = false;     // the own turn timed out
    bool isMyExplainTurn = false;  // the own explanation may be sent now
    int orderNum = 1;              // the number the next explanation gets
    bool isUse2xItem = false;      // the round's free time change is used
    std::int64_t votedUserID = 0;  // the chosen player, 0 for none
    bool isVoteTime = false;       // the own vote may be sent
    int timerTime = 0;             // the timer value last shown
    bool isLPRecoveryPopupOn = false;
    bool isUseEraser = false;
    bool isShowingPlayerComment = false;
    int losingLP = 0;
    bool isLiarChoiceSent = false;  // the liar's pick went out; the timer sends no second one

    // round start and words
    void ReceiveStartGame();
    void DistributeWord();
    void OpenBookOption();
    void OpenOpenBookPanel();
    // explanations
    void ExplainOrder(std::int64_t explainerID);
    void ExplainTime();
    void ShowExplain(const std::string& contents, std::int64_t senderId);
    void ExplainTimeout(std::int64_t userId);
    void SendExplain();
    void SendLateExplain();
    void ReceiveLateExplain(const std::string& contents, std::int64_t senderId);
    // talk
    void DebateStart();
    void DebateEnd();
    void RequestExtraTime(bool plus);
    void ReceiveTimeChange(bool plus, std::int64_t senderId);
    void Timer(const MurvaleCommon::WebSocketBase<MurvaleCommon::TimerPayload>& data);
    void ShowOrHidePlayerArgument();
    void HidePlayerComment();
    // vote
    void VoteOrder();
    void Vote(IngameUserSlot* correspondingSlot);
    void SendVote(bool abstain);
    void ReceiveVote(std::int64_t senderId);
    void VoteObjectReset();
    void ShowVoteResult(const MurvaleCommon::WebSocketBase<MurvaleCommon::VoteResultPayload>& data);
    void ShowResult(bool liarArrested, bool spyArrested);
    void ResultWindowReset();
    // the caught liar's last guess
    void LastChanceWordSetting(const MurvaleCommon::WebSocketBase<MurvaleCommon::LiarSelectPhasePayload>& data);
    void SendLiarChoice(const std::string& answerWord);
    void ShowLiarChoice(const MurvaleCommon::WebSocketBase<MurvaleCommon::LiarSelectResultPayload>& data);
    // the end of a round
    // The round's summary line; selectedWord is shown as given.
    std::string ResultLog(bool isLiarPicked, const std::string& selectedWord, bool isNormalsWin, bool isResultLog);
    void ShowResultFX(bool isLiarWin);
    void GameCancel(const MurvaleCommon::WebSocketBase<MurvaleCommon::GameCancelPayload>& data);
    void ResetAtEnd();
    void GetAccountInfo(std::int64_t userID);
    // The round's objects on the screen (Multi_IngameRoundScene.cpp).
    void BuildRoundWidgets(engine::GameObject* root, engine::GameObject* panel);

    // ---- the in-match items (Multi_IngameItems.cpp)
    static constexpr int kLPRecoveryItemId = 30;
    static constexpr int kTimeChangeItemId = 31;
    // Body of POST ":7006/items/lprecovery".
    struct UseLPRecoveryStruct {
        std::int64_t userid = 0;
        int lpAmount = 0;
        MURVALE_JSON_FIELDS(userid, lpAmount)
    };
    // The LP a recovery gives back for `lost` LP lost in a round.
    static int LPRecoveryAmount(int lost);
    // The time-change item button: arms the time buttons for one more change.
    void DoubleTimerOn();
    // A time button pressed after the free change: uses the item, then changes the time.
    engine::Task<void> DoubleTimer(bool plus);
    // The caught liar's eraser: disables some wrong candidates, once a round.
    engine::Task<void> Eraser();
    // The LP recovery button: the checks, then the question.
    void AskLPRecovery();
    // The confirmed recovery.
    engine::Task<void> LPRecoveryRequest();

    // ---- the kick vote, the super kick and the super host's notice
    // (Multi_IngameKick.cpp); each acted on only when its sender is the
    // room's current host.
    static constexpr double kSuperKickLeaveSeconds = 2;
    void OpenKickVoteCanvas(std::int64_t kickedUserId, std::int64_t senderId);
    void ShowKickVoteResult(const MurvaleCommon::WebSocketBase<MurvaleCommon::KickResultPayload>& kickResult);
    void ReceiveSuperKick(const std::string& target, std::int64_t senderId);
    void ReceiveSuperHostNotice(const MurvaleCommon::SuperHostPayload& notice, std::int64_t senderId);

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
    // The record's mode as the mode list numbers it (its open-book entry with open book), and its name.
    int ShownMode() const;
    std::string ModeName() const;
    // The upper panel's mode (its open-book entry with open book) and, when
    // not empty, the subject.
    void ShowModeAndSubject(const std::string& subject);

    // ---- handlers of the set-up's codes
    void OnJoin(const MurvaleCommon::WebSocketBase<MurvaleCommon::JoinLeavePayload>& message);
    void OnDisconnect(std::int64_t senderId);
    void OnLeaveMaster(const MurvaleCommon::HostChangePayload& change);
    void OnReady(const MurvaleCommon::WebSocketBase<MurvaleCommon::ReadyPayload>& message, bool ready);
    void OnPhaseStart(MurvaleCommon::WebSocketBase<MurvaleCommon::NewRoundData> message);
    void OnGameInfo(const MurvaleCommon::GameInfoPayload& info);
    void OnKnock(const MurvaleCommon::ChannelChatMSGPayload& knock);
    void OnChatLine(const MurvaleCommon::WebSocketBase<MurvaleCommon::TalkOnlyWebSocketBasicPayload>& message);

    // ---- the round's own helpers
    using Then = std::function<void(Multi_Ingame&)>;
    // The narrator's line, held `seconds`, then `then` while this room lives.
    void Narrate(const std::string& text, int seconds, Then then = {});
    void CloseNarrator();
    // The close that ends a phase line; none while the result is narrated,
    // nor when a newer line has taken the window (its own end closes it).
    void ClosePhaseNarration();
    void SetStatus(const char* status);
    void PhaseNotice(int status);
    void ShowTimer(int seconds);
    void ClearTimer();
    void Help(const char* keyword);
    void MessageBox(const std::string& text);
    engine::Task<void> AccountReload(std::int64_t userID);
    engine::Ref<engine::GameObject> voteMarkHome_;  // where the vote mark goes back to
    bool isResultNarrated_ = false;                 // the narration that ends the round runs
    std::uint64_t followedLine_ = 0;                // the narrator line whose follow-up runs
    std::unique_ptr<MurvaleCommon::SocketRouter> router_;
    bool hostIdleRunning_ = false;
    bool noGameRunning_ = false;
};
