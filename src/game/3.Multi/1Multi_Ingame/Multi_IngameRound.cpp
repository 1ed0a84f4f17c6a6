// The round's first phases on the match controller: the round start and
// what each player is shown, the explanation turns (in turn, late and by the
// timer), the talk with its time buttons, and the timer.
#include <utility>

#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/UserData.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "3.Multi/1Multi_Ingame/IngamePopupManager.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "3.Multi/1Multi_Ingame/MultiChatManager.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame_UI.h"
#include "3.Multi/1Multi_Ingame/PortraitChatManager.h"
#include "3.Multi/1Multi_Ingame/RoundParts.h"
#include "3.Multi/1Multi_Ingame/UpperSideManager.h"
#include "engine/Text.h"
#include "engine/ui/Text.h"

using MurvaleCommon::Murvale;
using namespace ingameround;

namespace {

// Runs one client's side of a round from the start to the end of the talk. Each phase method
// records the status and passes a line to Narrate; the follow-up step runs when that line's
// callback fires, so the word deal, the explainer's prompt and the talk buttons all wait on the
// narrator. Timer runs beside this chain: it repeats the status on each tick and sends an open
// explanation when the time is up. The phases share currentRoomData.gameStatus, the turn flags
// (isMyExplainTurn, isSentExplain, isOverMyTurn) and followedLine_, which tells a phase whether
// the line on screen is still its own.
constexpr const char* kOneLetterSubject = "한 글자";

}  // namespace

// ---- helpers ----------------------------------------------------------------------

void Multi_Ingame::Narrate(const std::string& text, int seconds, Then then) {
    auto* narrator = portraitChatManager.Get();
    // Without a narrator the line is dropped and `then` never runs, so no step that must happen in
    // any case may hang on it.
    if (!narrator) return;
    PortraitChatManager::Action callback;
    // The line's number is taken before ChatStart, hence the + 1: with 4 lines started so far,
    // this one is remembered as 5. The weak self reference turns the callback into a no-op once
    // the match is gone.
    if (then)
        callback = [self = SelfRef<Multi_Ingame>(), then = std::move(then), line = narrator->StartedCount() + 1] {
            if (auto* me = self.Get()) {
                // Must be set before `then` runs, because `then` may call ClosePhaseNarration,
                // which compares against it.
                me->followedLine_ = line;
                then(*me);
            }
        };
    narrator->ChatStart(murvaleSystemString, text, seconds, std::move(callback));
}

void Multi_Ingame::CloseNarrator() {
    if (auto* narrator = portraitChatManager.Get()) narrator->StopWorkAndClose();
}

void Multi_Ingame::ClosePhaseNarration() {
    // a phase line's close must not take the round's end with it, nor a
    // newer line (the next explainer's prompt hangs on that one)
    if (isResultNarrated_) return;
    auto* narrator = portraitChatManager.Get();
    if (narrator && narrator->StartedCount() != followedLine_) return;
    CloseNarrator();
}

void Multi_Ingame::SetStatus(const char* status) { currentRoomData.gameStatus = status; }

void Multi_Ingame::PhaseNotice(int status) {
    if (auto* upper = upperUIManager.Get()) upper->NextPhaseNotice(status);
}

void Multi_Ingame::ShowTimer(int seconds) {
    if (auto* widgets = ui.Get()) widgets->SetTimerText(seconds);
}

void Multi_Ingame::ClearTimer() {
    if (auto* widgets = ui.Get()) widgets->TimerTextClear();
}

void Multi_Ingame::Help(const char* keyword) {
    if (auto* help = popupManager.Get()) help->ShowHelpPopup(keyword);
}

void Multi_Ingame::MessageBox(const std::string& text) {
    if (auto* popup = PopupManager::Instance()) popup->PopupPanelOn(text, false);
}

// ---- round start and words ----------------------------------------------------------

void Multi_Ingame::ReceiveStartGame() {
    auto* upper = upperUIManager.Get();
    if (upper) upper->Set(0, "", " ");
    Show(btn_OpenBook, currentRoomData.optionOpenBook);
    IngameUserSlot::ROUND_START.Invoke();

    Show(buttonGroupParent, false);
    if (auto* widgets = ui.Get()) widgets->MakeNewLowerSpace();
    HidePlayerComment();

    // From here on ExplainOrder accepts turns; before this it ignores them.
    isStart = true;
    CallRoomData();
    isPlayerReady = false;
    if (auto* label = readyBtnText.Get()) label->text = Line(2);
    if (auto* sound = SoundManager::instance.Get()) sound->ChangeBGM("play");
    SystemChatRPC(Line(19));
    const std::string subject = roundData.presentInfo.subjectNm;
    if (upper) upper->Set(0, subject, "");

    if (auto* button = btn_lpRecovery.Get()) button->gameObject().SetActive(false);
    // The shared popup is cleared only when the recovery question is the one open, so another
    // message stays on screen.
    if (isLPRecoveryPopupOn) {
        isLPRecoveryPopupOn = false;
        if (auto* popup = PopupManager::Instance()) popup->PopupPanelClear();
    }
    // The subject must match the constant exactly for this extra help to appear.
    if (subject == kOneLetterSubject) Help("oneWord");

    // The words are dealt from the callback, so players read the subject first and their role
    // after it.
    Narrate(engine::Format(Line(21), subject), 2, [](Multi_Ingame& me) { me.DistributeWord(); });
}

void Multi_Ingame::DistributeWord() {
    const std::string& keyword = roundData.presentInfo.presentNm;
    const std::string& subject = roundData.presentInfo.subjectNm;
    baboWord = roundData.baboPresentInfo.presentNm;
    for (const auto& player : roundData.players)
        if (player.isLiar) {
            liarNick = player.userNickname;
            break;
        }
    // A spyId of 0 means the round has no spy, here and in the role check below.
    if (roundData.spyId != 0)
        for (const auto& player : roundData.players)
            if (player.isSpy) {
                spyNick = player.userNickname;
                break;
            }

    const std::int64_t own = OwnId();
    const std::string nick = Quoted(OwnNick());
    auto* upper = upperUIManager.Get();
    // The player's own role comes from comparing ids, the liar first, then the spy, then everyone
    // else. Each branch sets the upper panel, the effect, the help and the narrator's line
    // together; a change to one role has to keep these four in step.
    if (roundData.liarId == own) {
        if (mode == 3) {
            // the liar is not told: he sees his word the way the others see theirs
            if (upper) upper->Set(0, subject, baboWord);
            Effect("pickedNormal");
            Help("noLiar");
            Narrate(engine::Format(Line(22), nick, baboWord), 3);
        } else {
            // The liar gets a fixed text where the others see the word, so the word itself never
            // reaches his panel.
            if (upper) upper->Set(0, subject, Line(84));
            Effect("pickedLiar");
            Help("liar");
            Narrate(engine::Format(Line(23), nick), 3);
        }
    } else if (roundData.spyId != 0 && roundData.spyId == own) {
        // The spy shares the liar's effect but does see the real word, with the role's short name
        // in brackets after it.
        Effect("pickedLiar");
        Help("spy");
        if (upper) upper->Set(0, subject, keyword + " (" + Murvale::shortMode[2] + ")");
        Narrate(engine::Format(Line(24), nick, keyword), 3);
    } else {
        Effect("pickedNormal");
        Help("noLiar");
        if (upper) upper->Set(0, subject, keyword);
        Narrate(engine::Format(Line(22), nick, keyword), 3);
    }
    if (currentRoomData.optionOpenBook) OpenBookOption();
}

// Hides all buttons first, so that a round with fewer words does not keep some from the round
// before. With the 20 buttons the scene builds, 12 words show 12 and leave 8 hidden, while 25
// words show only the first 20.
void Multi_Ingame::OpenBookOption() {
    for (const auto& button : btns_OpenBook)
        if (auto* b = button.Get()) b->gameObject().SetActive(false);
    // as many words as there are buttons, whatever number the server sent
    const std::size_t shown = std::min(roundData.presents.size(), btns_OpenBook.size());
    for (std::size_t i = 0; i < shown; ++i) {
        auto* button = btns_OpenBook[i].Get();
        if (!button) continue;
        engine::ui::SetPlayerText(button->gameObject().GetComponentInChildren<engine::ui::Text>(true),
                                  roundData.presents[i]);
        button->gameObject().SetActive(true);
    }
    Show(panel_OpenBook, true);
}

void Multi_Ingame::OpenOpenBookPanel() {
    if (auto* panel = panel_OpenBook.Get()) panel->SetActive(!panel->activeSelf());
}

// ---- explanations -------------------------------------------------------------------

void Multi_Ingame::ExplainOrder(std::int64_t explainerID) {
    // Turns that arrive outside a started round or name a player without a seat change nothing.
    if (!isStart) return;
    auto* seat = GetSlotDataByUserId(explainerID);
    if (!seat) return;
    SetStatus("GAME_EXPLAIN");
    PhaseNotice(3);
    seat->StartExplain();
    // Every client narrates the turn, but only the explainer's own one opens the input. The id is
    // captured by value because the callback runs after this method has returned.
    Narrate(engine::Format(Line(26), Quoted(seat->nickName)), 2, [explainerID](Multi_Ingame& me) {
        if (explainerID == me.OwnId()) {
            // The turn can time out while its line is still showing; ExplainTimeout has then set
            // this flag, and the player is told so instead of being prompted.
            if (me.isOverMyTurn)
                me.MessageBox(Line(86));
            else
                me.ExplainTime();
        }
        me.ClosePhaseNarration();
    });
}

void Multi_Ingame::ExplainTime() {
    Effect("myTurn");
    MessageBox(Line(28));
    // While this is set, Timer sends whatever is in the input when the label reaches 0.
    isMyExplainTurn = true;
}

// Also called by Timer at 0. Empty text returns before the flags change, so the turn stays open
// until ShowExplain or the talk closes it.
void Multi_Ingame::SendExplain() {
    auto* input = IF_chat.Get();
    const std::string text = Murvale::TrimMessage(input ? input->text() : std::string(), kExplainLength);
    if (text.empty()) {
        SystemChatRPC(Line(102));
        return;
    }
    input->SetText("");
    isMyExplainTurn = false;
    // Keeps the next explain tick from handing the turn back.
    isSentExplain = true;
    SendToRoom("EXPLAIN", text);
}

void Multi_Ingame::ShowExplain(const std::string& contents, std::int64_t senderId) {
    // Any explanation shown closes the local turn, whoever sent it.
    isMyExplainTurn = false;
    ClearTimer();
    auto* seat = GetSlotDataByUserId(senderId);
    if (!seat) {
        Narrate(Line(27), 3);
        return;
    }
    SystemChatRPC("[" + Quoted(seat->nickName) + "] : " + Quoted(contents));
    seat->ReceiveExplain(contents, orderNum);
    // Counts only explanations that found a seat, including the empty one of a timeout; an unknown
    // sender uses up no number.
    ++orderNum;
    if (auto* narrator = portraitChatManager.Get())
        narrator->ShowUserExplain(seat->skinDataForinfoSlot, seat->idText ? seat->idText->text : seat->nickName,
                                  contents, 3, {});
}

void Multi_Ingame::ExplainTimeout(std::int64_t userId) {
    if (userId == OwnId()) isOverMyTurn = true;
    ShowExplain("", userId);
}

void Multi_Ingame::SendLateExplain() {
    if (isObserving) {
        MessageBox(Line(56));
        return;
    }
    if (currentRoomData.gameStatus != "GAME_TALK") {
        MessageBox(Line(57));
        return;
    }
    auto* input = IF_chat.Get();
    if (!input || input->text().empty()) {
        MessageBox(Line(59));
        return;
    }
    auto* seat = GetSlotDataByUserId(OwnId());
    const std::string balloon = seat && seat->explainBallonText ? seat->explainBallonText->text : std::string();
    // A balloon holding only its order number counts as no explanation: for order number 3 that is
    // "3.". Without a seat the balloon text is empty and counts the same.
    const bool noExplanation =
        balloon.empty() || (seat && balloon == std::to_string(seat->orderNumber) + ".");
    if (!noExplanation) {
        MessageBox(Line(58));
        return;
    }
    const std::string text = Murvale::TrimMessage(input->text(), kLateExplainLength);
    // Input made only of blanks passes the first check and is caught here, after trimming.
    if (text.empty()) {
        SystemChatRPC("빈칸을 입력하셨습니다.");
        return;
    }
    input->SetText("");
    SendToRoom("LATE_EXPLAIN", text);
}

void Multi_Ingame::ReceiveLateExplain(const std::string& contents, std::int64_t senderId) {
    auto* seat = GetSlotDataByUserId(senderId);
    if (!seat) return;
    // Passes -1 instead of a turn number and leaves orderNum alone, so late explanations do not
    // shift the order of the regular ones.
    seat->ReceiveExplain(contents, -1);
    SystemChatRPC("[" + Quoted(seat->nickName) + "]* : " + Quoted(contents));
}

void Multi_Ingame::ShowOrHidePlayerArgument() {
    // With nobody listening the flag must not flip, or the next press would hide hints that were
    // never shown.
    if (!SHOW_OR_HIDE_HINT.HasSubscribers()) return;
    isShowingPlayerComment = !isShowingPlayerComment;
    SHOW_OR_HIDE_HINT.Invoke(isShowingPlayerComment, false);
}

void Multi_Ingame::HidePlayerComment() {
    isShowingPlayerComment = false;
    SHOW_OR_HIDE_HINT.Invoke(false, false);
}

// ---- talk ---------------------------------------------------------------------------

void Multi_Ingame::DebateStart() {
    // The status changes at once, so late explanations are accepted while the opening line is
    // still showing; the time buttons follow after it, and stay off for observers.
    SetStatus("GAME_TALK");
    Narrate(Line(29), 2, [](Multi_Ingame& me) {
        me.PhaseNotice(4);
        me.ClosePhaseNarration();
        Effect("roundStart");
        Show(me.panel_OpenBook, false);
        me.SystemChatRPC(Line(30));
        INGAME_BTN_ONOFF.Invoke(!me.isObserving, true);
    });
}

void Multi_Ingame::RequestExtraTime(bool plus) {
    // later presses belong to the time-change item, which arms the buttons again
    if (isUse2xItem) {
        RunTask(DoubleTimer(plus), "Multi_Ingame.DoubleTimer");
        return;
    }
    // Only the first press sends the request from here. It also enables the item's button and
    // switches the time buttons off.
    isUse2xItem = true;
    if (auto* item = btn_2xTimer.Get()) item->interactable = true;
    INGAME_BTN_ONOFF.Invoke(false, true);
    SendToRoom(plus ? "TIME_EXTEND" : "TIME_REDUCE", std::string());
}

void Multi_Ingame::ReceiveTimeChange(bool plus, std::int64_t senderId) {
    auto* seat = GetSlotDataByUserId(senderId);
    if (!seat) return;
    // Only announces who changed the time; the new time itself arrives with the ticks in Timer.
    SystemChatRPC(engine::Format(Line(plus ? 45 : 46), Quoted(seat->nickName)));
}

void Multi_Ingame::DebateEnd() {
    SetStatus("GAME_VOTE");
    if (auto* item = btn_2xTimer.Get()) item->interactable = false;
    INGAME_BTN_ONOFF.Invoke(false, false);
    ClearTimer();
    // DebateStart hid this panel already, but the player can open it again during the talk.
    Show(panel_OpenBook, false);
    Narrate(Line(31), 2, [](Multi_Ingame& me) { me.ClosePhaseNarration(); });
}

// ---- the timer ----------------------------------------------------------------------

void Multi_Ingame::Timer(const MurvaleCommon::WebSocketBase<MurvaleCommon::TimerPayload>& data) {
    const auto& tick = data.payload;
    // the label runs ahead of the server's explanation and vote times, so that
    // what is sent at 0 still arrives in time
    timerTime = tick.sec - (tick.name == "vote" || tick.name == "explain" ? 2 : 0);
    if (timerTime > 0)
        ShowTimer(timerTime);
    else
        ClearTimer();
    // Observers get the label only; neither the sending nor the status updates below apply to
    // them.
    if (isObserving) return;

    const std::int64_t own = OwnId();
    if (timerTime == 0) {
        ClearTimer();
        // Runs on the tick that gives exactly 0. A liar who has not chosen by then sends an empty
        // choice, once, guarded by isLiarChoiceSent.
        if (isMyExplainTurn) SendExplain();
        if (currentRoomData.gameStatus == "GAME_LIAR_SELECT" && roundData.liarId == own && !isLiarChoiceSent)
            SendLiarChoice("");
        return;
    }
    if (timerTime < 0) return;
    if (tick.name == "explain") {
        // Each tick sets its phase's status again, so a client that missed the phase's own message
        // catches up within a tick.
        SetStatus("GAME_EXPLAIN");
        // a turn whose prompt was missed is given back
        if (tick.userId == own && !isSentExplain) isMyExplainTurn = true;
    } else if (tick.name == "talk") {
        isMyExplainTurn = false;
        SetStatus("GAME_TALK");
    } else if (tick.name == "vote") {
        SetStatus("GAME_VOTE");
    } else if (tick.name == "liar") {
        SetStatus("GAME_LIAR_SELECT");
        // Compared for equality so that the warning sounds on one tick and not on each of the last
        // five.
        if (timerTime == 5) Effect("timeLimit");
    }
}
