// The match's set-up from the room record, the seats and the host, the
// membership messages, ready and start, a round entered while it runs, and
// the two countdowns of a waiting room.
#include <algorithm>
#include <exception>
#include <utility>

#include "0.Common/AdManager.h"
#include "0.Common/Murvale.h"
#include "0.Common/SuperHostManager.h"
#include "0.Common/PopupManager.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/MultiChatManager.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame_UI.h"
#include "3.Multi/1Multi_Ingame/UpperSideManager.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/ui/Text.h"
#include "json/Json.h"
#include "net/Net.h"

using MurvaleCommon::Client;
using MurvaleCommon::Murvale;

namespace {

// Only this value counts as a waiting room. The checks below treat every other gameStatus, an
// empty one included, as a running round.
constexpr const char* kWaiting = "GAME_NONE";

std::string Text(int index) { return Murvale::GetSafeText(Murvale::IngameSceneText, index); }

void Effect(std::string_view name) {
    if (auto* sound = SoundManager::instance.Get()) sound->PlaySFX(name);
}

// Seats follow the rank of the index, not its value: members with indexes 0, 2 and 5 take seats 0,
// 1 and 2. The stable sort keeps members with equal indexes in the order they came in.
std::vector<Client> ByIndex(std::vector<Client> clients) {
    std::stable_sort(clients.begin(), clients.end(), [](const Client& a, const Client& b) { return a.index < b.index; });
    return clients;
}

// The pointer leads into the vector passed in, so it is good only until that list is changed or
// replaced. Null means that no member is marked as host.
const Client* FirstMaster(const std::vector<Client>& clients) {
    for (const auto& c : clients)
        if (c.isMaster) return &c;
    return nullptr;
}

bool Shown(const engine::Ref<engine::GameObject>& object) {
    const auto* o = object.Get();
    return o && o->activeSelf();
}

// Without a UserData instance the room id is empty and the path ends after "/room/". Callers check
// the status before they use the body.
engine::Task<net::HttpResult> GetRoomRecord() {
    const auto* user = UserData::Instance();
    return WebDispatcher::GetThroughInstance(":8080/hub/free/room/" + net::UrlEncode(user ? user->roomID : ""));
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------------

void Multi_Ingame::InitSetting() {
    Effect("enter");
    if (const auto* user = UserData::Instance()) {
        const auto& info = user->info;
        orginLP = info.Lpoints;
        if (auto* upper = upperUIManager.Get())
            upper->UserDataSetting(info.Lpoints, info.LevelNo, info.ExpNo, info.GoalExp, 0);
    }

    // The host is matched by nickname here, while OnLeaveMaster goes by user id. A list without a
    // host takes the else branch, so nobody's client becomes host.
    const Client* master = FirstMaster(currentRoomData.clients);
    if (master && master->userNickname == OwnNick())
        HostSet();
    else
        BECOME_HOST.Invoke(false);

    // Clearing first keeps a repeated set-up from sending each message twice. The listener holds a
    // Ref and looks the match up on each call, so it does nothing once the match is gone.
    if (auto* input = IF_chat.Get()) {
        input->onEndEdit.RemoveAllListeners();
        input->onEndEdit.AddListener([self = SelfRef<Multi_Ingame>()](const std::string&) {
            if (auto* m = self.Get()) m->SendMSG();
        });
    }
    SlotUserDataSetting();
    // the host's start rules above ran before anyone was seated
    if (isHost) ReadyStartButtonCheck();
    if (auto* report = btn_report.Get()) report->SetActive(currentRoomData.password.empty());
    // Entering a running round makes the player an observer at first. ReloadRoom later corrects
    // isObserving from the isPlayer mark of the own member entry.
    isObserving = isStart = currentRoomData.gameStatus != kWaiting;
    // whoever enters a running round watches it without the waiting room's
    // ready and start, as the players have since its start
    if (auto* buttons = buttonGroupParent.Get(); buttons && isStart) buttons->SetActive(false);
    mode = currentRoomData.gameMode;
    ShowModeAndSubject(roundData.presentInfo.subjectNm);

    const int lp = UserData::Instance() ? UserData::Instance()->info.Lpoints : 0;
    // The join text is appended before formatting, so both parts share one format string. The room
    // name is escaped because chat text can carry markup, and a name with tags would otherwise
    // change how the line looks.
    SystemChatRPC(engine::Format(Text(12) + Murvale::JoinSystemLog(lp),
                                 engine::ui::EscapeRichText(currentRoomData.name)));
    if (auto* sound = SoundManager::instance.Get()) sound->ChangeBGM("room");
    if (isObserving) SendGetGameInfo();
    if (currentRoomData.roomStatus == "KICKING") PopupManager::Notify(Text(85));
}

// Runs at set-up and again when the host role passes to this player. A repeat is harmless to the
// countdown, as PublicRoomHostKick starts no second one. Rooms with a password start no host
// countdown here.
void Multi_Ingame::HostSet() {
    isHost = true;
    BECOME_HOST.Invoke(true);
    ReadyStartButtonCheck();
    if (currentRoomData.password.empty()) PublicRoomHostKick();
    if (auto* notice = superHostManager.Get()) notice->HostNoticeButtonSetting(Murvale::IsSuperHost());
}

// ---- seats ----------------------------------------------------------------------------

IngameUserSlot* Multi_Ingame::GetSlotDataByUserId(std::int64_t _userid) {
    for (const auto& ref : userSlots)
        if (auto* seat = ref.Get(); seat && seat->userID == _userid) return seat;
    return nullptr;
}

// Seats from the room record. Every seat is emptied before it is filled, so nobody from an earlier
// list stays behind, and members beyond the last seat get none. The order is made on a copy, which
// leaves the record's own list as it was. In a waiting room nobody is seated as an observer, and
// the ready marks come from the record.
void Multi_Ingame::SlotUserDataSetting() {
    const std::vector<Client> members = ByIndex(currentRoomData.clients);
    const bool waiting = currentRoomData.gameStatus == kWaiting;
    for (std::size_t i = 0; i < userSlots.size(); ++i) {
        auto* seat = userSlots[i].Get();
        if (!seat) continue;
        seat->UserOut();
        if (i >= members.size()) continue;
        const Client& m = members[i];
        seat->OnJoinedRoomInit(m.userId, m.userNickname, !waiting && !m.isPlayer);
        SLOT_READY.Invoke(m.userId, waiting && m.isReady);
    }
    MoveHostMark();
}

// Seats from the list a round brings, which also replaces the record's members. It ignores
// gameStatus: whoever is not a player is seated as an observer, and every ready mark goes off,
// since ready only matters before a start.
void Multi_Ingame::SlotUserDataSetting(std::vector<Client> clients) {
    currentRoomData.clients = ByIndex(std::move(clients));
    for (std::size_t i = 0; i < userSlots.size(); ++i) {
        auto* seat = userSlots[i].Get();
        if (!seat) continue;
        seat->UserOut();
        if (i >= currentRoomData.clients.size()) continue;
        const Client& m = currentRoomData.clients[i];
        seat->OnJoinedRoomInit(m.userId, m.userNickname, !m.isPlayer);
        SLOT_READY.Invoke(m.userId, false);
    }
    MoveHostMark();
}

// With no host in the list, or a host without a seat, the mark stays where it was.
void Multi_Ingame::MoveHostMark() {
    const Client* master = FirstMaster(currentRoomData.clients);
    if (!master) return;
    for (const auto& ref : userSlots)
        if (auto* seat = ref.Get(); seat && !seat->IsEmpty() && seat->nickName == master->userNickname)
            return MoveHostMarkTo(seat);
}

void Multi_Ingame::MoveHostMarkTo(IngameUserSlot* seat) {
    auto* mark = hostMark.Get();
    if (!mark || !seat) return;
    mark->SetParent(&seat->gameObject());
    mark->SetActive(true);
}

// ---- the room record --------------------------------------------------------------------

void Multi_Ingame::CallRoomData() { RunTask(ReloadRoom(), "Multi_Ingame.CallRoomData"); }

// The answer is read into a local record first, so a body that fails to parse cannot leave
// currentRoomData half overwritten.
engine::Task<void> Multi_Ingame::ReloadRoom() {
    const auto answer = co_await GetRoomRecord();
    MurvaleCommon::RoomDataElement room;
    // a failed reload keeps the record the room has
    if (answer.status != 200 || !json::ReadFull(answer.body, room)) co_return;
    currentRoomData = std::move(room);
    if (auto* report = btn_report.Get()) report->SetActive(currentRoomData.password.empty());
    if (auto* widgets = ui.Get()) widgets->RoomIDSetting(currentRoomData.gameSequence);
    // While a round runs, the seats are not dealt again. Only the own observer flag is brought up
    // to date, then the task ends before the mode and the seats are touched.
    if (isStart) {
        for (const auto& c : currentRoomData.clients)
            if (c.userId == OwnId()) isObserving = !c.isPlayer;
        co_return;
    }
    currentRoomData.clients = ByIndex(std::move(currentRoomData.clients));
    SlotUserDataSetting();
    // mode still holds the old value here while ModeName already reads the new record. The
    // comparison has to come before the assignment below, or a change would never be announced.
    if (currentRoomData.gameMode != mode) SystemChatRPC(engine::Format(Text(42), ModeName()));
    mode = currentRoomData.gameMode;
    ShowModeAndSubject("");
}

void Multi_Ingame::ShowModeAndSubject(const std::string& subject) {
    if (auto* upper = upperUIManager.Get()) upper->Set(ShownMode(), subject, "");
}

void Multi_Ingame::CallRoomDataOnCallBack(engine::Component& owner, std::function<void(const std::string&)> CB) {
    // The callback is a parameter and not a capture: the coroutine keeps its parameters across the
    // wait, whereas captures live in the lambda object, which is gone when this method returns.
    // The callback is not called when the status is anything but 200, so the caller hears nothing
    // of a failure.
    auto load = [](std::function<void(const std::string&)> done) -> engine::Task<void> {
        const auto answer = co_await GetRoomRecord();
        if (answer.status == 200 && done) done(answer.body);
    };
    owner.RunTask(load(std::move(CB)), "Multi_Ingame.CallRoomDataOnCallBack");
}

// Open-book variants sit three places after the plain modes: mode 1 gives 1 without the option and
// 4 with it. ModeName uses the result as an index into the mode texts.
int Multi_Ingame::ShownMode() const {
    return currentRoomData.gameMode + (currentRoomData.optionOpenBook ? 3 : 0);
}

std::string Multi_Ingame::ModeName() const { return Murvale::GetSafeText(Murvale::mode, ShownMode()); }

// ---- membership ---------------------------------------------------------------------------

void Multi_Ingame::OnJoin(const MurvaleCommon::WebSocketBase<MurvaleCommon::JoinLeavePayload>& message) {
    // The new list is taken over even when the sender is not in it; only the seating below is
    // skipped then.
    currentRoomData.clients = message.payload.clients;
    const auto& clients = currentRoomData.clients;
    const auto joiner = std::find_if(clients.begin(), clients.end(),
                                     [&](const Client& c) { return c.userId == message.senderId; });
    if (joiner == clients.end()) return;
    // A copy, since the iterator points into currentRoomData.clients and would dangle if a later
    // step replaced that list.
    const Client member = *joiner;

    IngameUserSlot* seat = nullptr;
    // Someone whose name is already on a seat gets that seat back through the user id, so a
    // repeated JOIN does not fill two seats. If the name is shown but the id is on no seat, the
    // search goes on to a free one.
    const bool shown = std::any_of(userSlots.begin(), userSlots.end(), [&](const auto& ref) {
        const auto* s = ref.Get();
        return s && !s->IsEmpty() && s->nickName == member.userNickname;
    });
    if (shown) seat = GetSlotDataByUserId(member.userId);
    if (!seat) seat = GetSlotDataByUserId(0);
    if (!seat) {
        engine::Log::Warning("room: JOIN of " + std::to_string(member.userId) + " with no free seat, ignored");
        return;
    }
    // A newcomer to a running round is seated as an observer. For them the method ends at the
    // isStart check, with no chat line and no change to the start button.
    seat->OnJoinedRoomInit(member.userId, member.userNickname, currentRoomData.gameStatus != kWaiting);
    if (isHost && Murvale::IsSuperHost()) Invoke("SuperHostNotice", 0.5, [this] { SendSuperHostNotice(); });
    if (isStart) return;
    ReadyStartButtonCheck();
    const std::string title = seat->userTitle.empty() ? "" : "[" + seat->userTitle + "] ";
    SystemChatRPC(title + engine::Format(Text(44) + Murvale::JoinSystemLog(member.lp),
                                         engine::ui::EscapeRichText(member.userNickname)));
}

// 0 has to be turned away first, because the lookup would match a free seat. The chat line is
// built before UserOut, while the seat still holds the name and the observer flag; observers leave
// without a line.
void Multi_Ingame::OnDisconnect(std::int64_t senderId) {
    if (senderId == 0) return;
    auto* seat = GetSlotDataByUserId(senderId);
    if (!seat) return;
    if (!seat->isObserver) SystemChatRPC(engine::ui::EscapeRichText(seat->nickName) + " " + Text(14));
    seat->UserOut();
    // The member goes before the start button is checked, because the check counts this list: with
    // three members, one leaving makes it two and the button goes off.
    std::erase_if(currentRoomData.clients, [&](const Client& c) { return c.userId == senderId; });
    if (!isStart) ReadyStartButtonCheck();
}

// The notice button is hidden on every client first, and HostSet brings it back only for a new
// host who is entitled to it. If the new host has no seat here, the mark and the isMaster flags
// stay unchanged.
void Multi_Ingame::OnLeaveMaster(const MurvaleCommon::HostChangePayload& change) {
    if (auto* notice = superHostManager.Get()) notice->HostNoticeButtonSetting(false);
    auto* seat = GetSlotDataByUserId(change.newMasterId);
    if (!seat || change.newMasterId == 0) return;
    MoveHostMarkTo(seat);
    // one host: the privileged messages are checked against this flag
    for (auto& c : currentRoomData.clients) c.isMaster = c.userId == change.newMasterId;
    if (seat->userID != OwnId()) return;
    HostSet();
    if (Murvale::IsSuperHost()) {
        SystemChatRPC(Text(111));
        SendSuperHostNotice();
    }
}

void Multi_Ingame::OnKnock(const MurvaleCommon::ChannelChatMSGPayload& knock) {
    if (auto* chat = multiChatManager.Get())
        chat->SystemChat(false, engine::Format(Text(51), engine::ui::EscapeRichText(knock.userNickname.value_or(""))));
}

// ---- ready and start ------------------------------------------------------------------------

void Multi_Ingame::OnReady(const MurvaleCommon::WebSocketBase<MurvaleCommon::ReadyPayload>& message, bool ready) {
    // a relay without its member list changes no mark
    ClientsProcessing(message.payload.clients.value_or(std::vector<Client>{}));
    // Only the player's own message changes the label of the ready button; the marks of others
    // were handled above.
    if (message.senderId == OwnId())
        if (auto* label = readyBtnText.Get()) label->text = Text(ready ? 3 : 2);
    // Comes after ClientsProcessing because IsAllReady reads the marks on the seats, which the
    // SLOT_READY calls there announce.
    if (isHost)
        if (auto* start = btn_Start.Get()) start->interactable = IsAllReady() && currentRoomData.clients.size() > 2;
}

// The relayed list has the last word on isPlayerReady and overrides the flip made in Ready. A
// member without a seat means the local seats are out of date, so the whole room record is fetched
// again. Exceptions end in a popup and do not reach the message handling.
void Multi_Ingame::ClientsProcessing(const std::vector<Client>& clients) {
    try {
        for (const auto& c : clients) {
            SLOT_READY.Invoke(c.userId, c.isReady);
            if (c.userId == OwnId()) isPlayerReady = c.isReady;
            if (!GetSlotDataByUserId(c.userId)) CallRoomData();
        }
    } catch (const std::exception& e) {
        PopupManager::Notify(
            std::string("치명적인 에러가 발생했습니다.\n방 ID가 나오도록 캡쳐해서 제보해주시면 처리하는데 도움이 "
                        "됩니다.\n불편드려 죄송합니다.\n") +
            e.what());
    }
}

// Judges by what the seats show, not by the member list. Seats whose userObject is hidden are
// passed over, so a room with no one shown counts as all ready; this is why callers also ask for
// more than two members. A shown member whose ready mark is missing counts as not ready.
bool Multi_Ingame::IsAllReady() {
    for (const auto& ref : userSlots) {
        const auto* seat = ref.Get();
        if (seat && Shown(seat->userObject) && !Shown(seat->readyMark)) return false;
    }
    return true;
}

void Multi_Ingame::ReadyStartButtonCheck() {
    if (auto* start = btn_Start.Get()) start->interactable = IsAllReady() && currentRoomData.clients.size() > 2;
}

void Multi_Ingame::Ready() {
    if (isStart) return;
    // once everyone is ready nobody can take the ready back
    if (IsAllReady() && currentRoomData.clients.size() > 2) {
        PopupManager::Notify(Text(83));
        return;
    }
    // SendReady gets the state from before the flip. The local flag then changes at once, without
    // waiting for the relay that ClientsProcessing applies.
    SendReady(isPlayerReady);
    isPlayerReady = !isPlayerReady;
}

// Pressing start gives the host the full idle time again, even if the start is then refused for
// too few members in mode 2.
void Multi_Ingame::StartGame() {
    publicRoomHostKickTimer = kHostIdleSeconds;
    if (mode == 2 && currentRoomData.clients.size() < kSpyModeLeast) {
        PopupManager::Notify(Text(18));
        return;
    }
    // Goes off before the message is sent, so a second press cannot send another start.
    if (auto* start = btn_Start.Get()) start->interactable = false;
    if (auto* ads = AdManager::Instance()) ads->HideBanner();
    SendGameStart();
}

// ---- a round that runs ---------------------------------------------------------------------

void Multi_Ingame::OnPhaseStart(MurvaleCommon::WebSocketBase<MurvaleCommon::NewRoundData> message) {
    // The payload is stored before anything reads it. The seats then get a copy of its member
    // list, so roundData keeps its own, and they are filled before ReceiveStartGame runs.
    roundData = std::move(message.payload);
    SlotUserDataSetting(roundData.clients);
    ReceiveStartGame();
}

void Multi_Ingame::OnGameInfo(const MurvaleCommon::GameInfoPayload& info) {
    roundData.presentInfo.subjectNm = info.presentInfo.subjectNm;
    roundData.presentInfo.presentNm = info.presentInfo.presentNm;
    roundData.baboPresentInfo.presentNm = info.baboPresentInfo.presentNm;
    baboWord = info.baboPresentInfo.presentNm;
    mode = info.gameMode;
    // Names are taken from the seats, so the seats must be filled before this message is handled.
    // An id of 0 gives an empty name even though the lookup may return a free seat.
    const auto* liar = GetSlotDataByUserId(info.liarId);
    liarNick = liar && info.liarId != 0 ? liar->nickName : "";
    // In other modes spyNick keeps its earlier value, which GameInfoWordOrRole does not look at
    // unless the mode is 2.
    if (mode == 2) {
        const auto* spy = GetSlotDataByUserId(info.spyId);
        spyNick = spy && info.spyId != 0 ? spy->nickName : "";
    }
    if (isObserving)
        UpdateUIForObserver();
    else
        UpdateUIForPlayer();
}

// The word shown in the upper bar. The liar gets baboWord in mode 3 and the text 84 otherwise,
// never the real keyword; the spy in mode 2 gets the keyword with the role in brackets. The tests
// for an empty name matter: without them a player whose own name is empty would match an unset
// liar or spy.
std::string Multi_Ingame::GameInfoWordOrRole(bool asObserver) const {
    const std::string& keyword = roundData.presentInfo.presentNm;
    if (asObserver) return currentRoomData.isOpenObservPresentation ? keyword : Text(55);
    const std::string own = OwnNick();
    if (!liarNick.empty() && own == liarNick) return mode == 3 ? baboWord : Text(84);
    if (mode == 2 && !spyNick.empty() && own == spyNick)
        return keyword + " (" + Murvale::GetSafeText(Murvale::shortMode, 2) + ")";
    return keyword;
}

void Multi_Ingame::UpdateUIForObserver() {
    if (auto* upper = upperUIManager.Get()) upper->Set(0, roundData.presentInfo.subjectNm, GameInfoWordOrRole(true));
}

void Multi_Ingame::UpdateUIForPlayer() {
    if (auto* upper = upperUIManager.Get()) upper->Set(0, roundData.presentInfo.subjectNm, GameInfoWordOrRole(false));
}

void Multi_Ingame::GetGameData() {
    if (isStart) SendGetGameInfo();
}

// ---- countdowns -----------------------------------------------------------------------------

void Multi_Ingame::PublicRoomHostKick() {
    // one countdown per room: a second host set-up only keeps it going
    if (hostIdleRunning_) return;
    RunTask(HostIdleCountdown(), "Multi_Ingame.PublicRoomHostKick");
}

engine::Task<void> Multi_Ingame::HostIdleCountdown() {
    hostIdleRunning_ = true;
    // Cancelling this token is what ends the loop from outside. It is taken once, so the countdown
    // stays tied to the source that was current when it began.
    const engine::CancellationToken token = cts->Token();
    try {
        while (!token.IsCancellationRequested()) {
            // Tested before the decrement, so the room is left one tick after zero: 1 becomes 0,
            // the delay passes, and the next round of the loop leaves.
            if (publicRoomHostKickTimer <= 0) {
                LeaveRoom();
                break;
            }
            // The loop keeps ticking through a round, a mini game or a time with a password, but
            // the time left stands still. Steps of exactly 1 let the warnings compare for
            // equality, so each is given once per run down.
            if (!isStart && currentRoomData.password.empty() && !isMiniGame) {
                publicRoomHostKickTimer -= 1;
                const int left = static_cast<int>(publicRoomHostKickTimer);
                if (publicRoomHostKickTimer == 100 || publicRoomHostKickTimer == 60 || publicRoomHostKickTimer == 10)
                    SystemChatRPC(engine::Format(Text(43), left));
            }
            co_await engine::Delay(1, token);
        }
    } catch (const engine::TaskCanceled&) {
    }
    // Reached after a normal end and after a cancellation alike, so a later HostSet can start a
    // new countdown.
    hostIdleRunning_ = false;
}

void Multi_Ingame::RestartNoGameAd() {
    // Set before the guard on purpose: a countdown already running reads this member on each tick
    // and simply goes on from the full time.
    noGameADTimer = kNoGameSeconds;
    if (noGameRunning_ || !nogameadToken) return;
    RunTask(NoGameAd(nogameadToken->Token()), "Multi_Ingame.NoGameAd");
}

engine::Task<void> Multi_Ingame::NoGameAd(engine::CancellationToken token) {
    noGameRunning_ = true;
    try {
        // In a public room the time does not fall, so the loop idles until a round starts, the
        // room gets a password or the token is cancelled.
        while (!isStart && noGameADTimer > 0) {
            // public rooms have the host's countdown instead
            if (!currentRoomData.password.empty()) noGameADTimer -= 1;
            co_await engine::Delay(1, token);
        }
    } catch (const engine::TaskCanceled&) {
        // A cancelled wait ends here and skips the chat line and the banner below.
        noGameRunning_ = false;
        co_return;
    }
    noGameRunning_ = false;
    // The loop also ends when a round starts, so the reason is checked again: only a wait that ran
    // out, for a player without an ad pass, brings the banner.
    if (isStart || Murvale::IsAdPass()) co_return;
    SystemChatRPC(Text(87));
    if (auto* ads = AdManager::Instance()) ads->ShowBanner();
}
