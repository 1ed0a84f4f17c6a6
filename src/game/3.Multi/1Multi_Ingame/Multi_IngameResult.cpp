// The round's end on the match controller: the vote and its counts, the
// caught liar's last guess, who won, the result line and effects, a
// cancelled round, the reset after every round and the account reload with
// the LP floor.
#include <algorithm>
#include <utility>

#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/UserData.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "3.Multi/1Multi_Ingame/LastChanceButton.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/PortraitChatManager.h"
#include "3.Multi/1Multi_Ingame/RoundParts.h"
#include "3.Multi/1Multi_Ingame/UpperSideManager.h"
#include "Props/Multi_Option.h"
#include "engine/Effects.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "json/Json.h"

using MurvaleCommon::Murvale;
using namespace ingameround;

namespace {

void Interactable(const engine::Ref<engine::ui::Button>& button, bool on) {
    if (auto* b = button.Get()) b->interactable = on;
}

// Puts `object` at the middle of `place`.
void MoveOnto(engine::GameObject& object, engine::GameObject& place) {
    // The parent changes first, because the anchors and the zero offset are relative to the
    // parent. An object without a rect is only reparented.
    object.SetParent(&place);
    if (auto* rect = engine::ui::RectOf(&object)) {
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->anchoredPosition = {0, 0};
    }
}

}  // namespace

// ---- the vote -----------------------------------------------------------------------

void Multi_Ingame::VoteOrder() {
    // Observers get a chat line and nothing else. isVoteTime is not set for them, so Vote and
    // SendVote return at once.
    ClearTimer();
    if (isObserving) {
        SystemChatRPC(Line(32));
        return;
    }
    PhaseNotice(1);
    isVoteTime = true;
    // SendVote refuses an empty choice while timerTime is above 0. Starting at 1 means a press
    // right after the phase opens brings the message instead of counting as an abstention.
    timerTime = 1;
    Show(voteButton, true);
    Show(voteMark, true);
    SHOW_OR_HIDE_HINT.Invoke(true, true);
}

// Marks a choice locally and sends nothing, so the player can change it as often as they like
// until SendVote closes the vote.
void Multi_Ingame::Vote(IngameUserSlot* correspondingSlot) {
    if (!correspondingSlot || !isVoteTime) return;
    if (auto* mark = voteMark.Get()) {
        // The home is stored just once, before the first move. Later the mark's parent is a seat,
        // and storing that would make VoteObjectReset return the mark to a player.
        if (!voteMarkHome_) voteMarkHome_ = mark->parent() ? mark->parent()->SelfRef() : nullptr;
        MoveOnto(*mark, correspondingSlot->gameObject());
    }
    votedUserID = correspondingSlot->userID;
    Effect("subjectSelect");
}

// Ends the own vote in one of three ways: with a pick, with an explicit abstention, or with no
// pick once the time is up. With votedUserID 0 and timerTime 0 the check below lets the call
// through, the abstention line is shown and no VOTE is sent.
void Multi_Ingame::SendVote(bool abstain) {
    if (!isVoteTime) return;
    if (!abstain && votedUserID == 0 && timerTime > 0) {
        MessageBox(Line(33));
        return;
    }
    // Cleared only after the check above, so a refused player can still pick, and before the rest,
    // so a second call does nothing.
    isVoteTime = false;
    VoteObjectReset();
    HidePlayerComment();
    // An explicit abstention overrides a seat that was already marked.
    if (abstain) votedUserID = 0;
    // The chosen player's seat may be gone by now. The chat line then shows an empty name, but the
    // vote still goes out with the id.
    auto* chosen = votedUserID != 0 ? GetSlotDataByUserId(votedUserID) : nullptr;
    if (votedUserID != 0)
        SystemChatRPC(engine::Format("💙" + Line(80) + "💙", Quoted(chosen ? chosen->nickName : std::string())));
    else
        SystemChatRPC("💙" + Line(7) + "💙");
    // An abstention is never sent; it ends with the local chat line.
    if (votedUserID == 0) return;
    MurvaleCommon::VotePayload vote;
    vote.userId = OwnId();
    vote.voteUserId = votedUserID;
    SendToRoom("VOTE", vote);
}

void Multi_Ingame::ReceiveVote(std::int64_t senderId) {
    auto* seat = GetSlotDataByUserId(senderId);
    if (!seat) return;
    SystemChatRPC(engine::Format(Line(47), Quoted(seat->nickName)));
}

// Called after the own vote, at the vote result and at the end of a round, so it has to be
// harmless when repeated. Before the first Vote there is no stored home and the mark is just
// hidden.
void Multi_Ingame::VoteObjectReset() {
    Show(voteButton, false);
    auto* mark = voteMark.Get();
    if (!mark) return;
    mark->SetActive(false);
    if (auto* home = voteMarkHome_.Get()) MoveOnto(*mark, *home);
}

// ---- the outcome --------------------------------------------------------------------

void Multi_Ingame::ShowVoteResult(const MurvaleCommon::WebSocketBase<MurvaleCommon::VoteResultPayload>& data) {
    VoteObjectReset();
    // Closes the vote also for a player who has not voted, so a late press sends nothing.
    isVoteTime = false;
    isResultNarrated_ = true;
    SetStatus("GAME_RESULT");
    ClearTimer();
    // The payload is copied into the callback because data is only a reference and the narration
    // may finish after the message is gone.
    Narrate(Line(34), 2, [result = data.payload](Multi_Ingame& me) {
        me.ResultWindowReset();
        // Sorted on a copy, as the captured result is const. The stable sort keeps the server's
        // order for ties: 1, 3, 1 becomes 3, 1, 1 with the first 1 still ahead of the other.
        auto counts = result.voteResult;
        std::stable_sort(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.qty > b.qty; });
        std::string lines;
        for (const auto& count : counts) {
            // Stays in place when the id is not in the current client list, for example after that
            // player has left.
            std::string name = "Left User";
            // The id -1 collects the abstentions and gets the same text SendVote shows for one.
            if (count.userId == -1) {
                name = Line(7);
            } else {
                for (const auto& client : me.currentRoomData.clients)
                    if (client.userId == count.userId) {
                        name = Quoted(client.userNickname);
                        break;
                    }
            }
            lines += name + " : " + std::to_string(count.qty) + "\n";
        }
        // ResultLog later reads the counts back from this text, so it must be filled before
        // ShowResult and kept until the log is written.
        if (auto* text = me.resultText.Get()) {
            text->richText = true;  // the nicknames in it are quoted
            text->text = lines;
        }
        Show(me.resultWindow, true);
        me.ShowResult(result.liarArrested, result.spyArrested);
    });
}

// Lets the narrator tell the outcome, then acts on it: a caught liar keeps the round open, while a
// caught spy or nobody caught ends it.
void Multi_Ingame::ShowResult(bool liarArrested, bool spyArrested) {
    auto* narrator = portraitChatManager.Get();
    if (!narrator) return;
    narrator->ResultChatStart(liarArrested, spyArrested, spyNick, liarNick, mode,
                              [self = SelfRef<Multi_Ingame>(), liarArrested, spyArrested] {
                                  auto* me = self.Get();
                                  if (!me) return;
                                  if (liarArrested) {
                                      // the round goes on with the liar's last guess
                                      me->isResultNarrated_ = false;
                                      me->SystemChatRPC(engine::Format(Line(35), Quoted(me->liarNick)));
                                      // The liar, recognised by nickname, does not get this second
                                      // line.
                                      if (me->OwnNick() != me->liarNick) me->SystemChatRPC(Line(36));
                                  } else if (spyArrested) {
                                      // The log comes before the reset, which clears the spy's
                                      // name, the round data and the counts it is built from.
                                      me->SystemChatRPC(me->ResultLog(false, "", true, true));
                                      me->ResetAtEnd();
                                  } else {
                                      // Nobody was caught, so the liar wins. The effects also need
                                      // the round data and the observer flag, so they too run
                                      // before the reset.
                                      me->ShowResultFX(true);
                                      me->SystemChatRPC(me->ResultLog(false, "", false, true));
                                      me->ResetAtEnd();
                                  }
                                  // Needed for the caught liar, where no reset has run. The window
                                  // is hidden but its text is kept, so the log after the last
                                  // guess can still include the vote counts.
                                  Show(me->resultWindow, false);
                                  me->CloseNarrator();
                              });
}

void Multi_Ingame::ResultWindowReset() {
    Show(resultWindow, false);
    if (auto* text = resultText.Get()) text->text.clear();
}

// ---- the liar's last guess ------------------------------------------------------------

void Multi_Ingame::LastChanceWordSetting(
    const MurvaleCommon::WebSocketBase<MurvaleCommon::LiarSelectPhasePayload>& data) {
    SetStatus("GAME_LIAR_SELECT");
    isLiarChoiceSent = false;
    // All buttons are hidden first, so those without a word in this round do not show one from an
    // earlier round.
    for (const auto& button : btns_LastChance)
        if (auto* b = button.Get()) b->gameObject().SetActive(false);
    const bool isLiar = roundData.liarId == OwnId();
    const auto& presents = data.payload.presents;
    // as many words as there are buttons, whatever number the server sent
    const std::size_t shown = std::min(presents.size(), btns_LastChance.size());
    // With 12 words and 10 buttons the first 10 are shown; with 6 words the other 4 buttons stay
    // hidden.
    for (std::size_t i = 0; i < shown; ++i) {
        auto* button = btns_LastChance[i].Get();
        if (!button) continue;
        button->Set(presents[i]);
        // Everyone sees the words, but only the liar's buttons get a handler here. The word is
        // copied into it because the list belongs to the message.
        if (isLiar)
            button->onClick.AddListener([self = SelfRef<Multi_Ingame>(), word = presents[i]] {
                if (auto* me = self.Get()) me->SendLiarChoice(word);
            });
    }
    Show(lastChancePanel, true);
    SHOW_OR_HIDE_HINT.Invoke(true, false);
    if (!isLiar) return;
    const auto* user = UserData::Instance();
    // The eraser is enabled only if at least one is owned; without user data it stays disabled.
    Interactable(btn_eraser, user && user->Item(kEraserItemId).Qty > 0);
    Effect("myTurn");
    PhaseNotice(7);
}

void Multi_Ingame::SendLiarChoice(const std::string& answerWord) {
    // the first pick counts; the timer's empty one must not follow a real one
    if (isLiarChoiceSent) return;
    // Set before anything is sent and cleared when the next guess phase or the reset comes, so one
    // guess goes out per phase.
    isLiarChoiceSent = true;
    ClearTimer();
    Show(lastChancePanel, false);
    Effect("button");
    MurvaleCommon::LiarChoicePayload choice;
    choice.userId = OwnId();
    choice.selectedWord = answerWord;
    SendToRoom("LIAR_SELECT", choice);
}

// Handles the server's answer on every client, including the liar's own, so the panel and timer
// are closed again even though SendLiarChoice has already done that there.
void Multi_Ingame::ShowLiarChoice(const MurvaleCommon::WebSocketBase<MurvaleCommon::LiarSelectResultPayload>& data) {
    CloseNarrator();
    isResultNarrated_ = true;
    ClearTimer();
    Show(lastChancePanel, false);
    auto* narrator = portraitChatManager.Get();
    if (!narrator) return;
    const std::string word = data.payload.selectedWord;
    narrator->ShowSelectedWordChat(word, roundData.presentInfo.presentNm, 3, [self = SelfRef<Multi_Ingame>(), word] {
        auto* me = self.Get();
        if (!me) return;
        // The guess must match the keyword exactly: for "apple", the word "Apple" loses. An empty
        // word means no pick was made and is shown as a fixed text.
        const bool liarWins = word == me->roundData.presentInfo.presentNm;
        const std::string shown = word.empty() ? Line(41) : Quoted(word);
        // The effects and the log both need the round data, so the reset has to stay last.
        me->SystemChatRPC(me->ResultLog(true, shown, !liarWins, true));
        me->ShowResultFX(liarWins);
        me->ResetAtEnd();
    });
}

// ---- result line and effects ----------------------------------------------------------

std::string Multi_Ingame::ResultLog(bool isLiarPicked, const std::string& selectedWord, bool isNormalsWin,
                                    bool isResultLog) {
    // Collects one line per seat that still shows an explanation, which is why the log must be
    // built before the round's texts are cleared.
    std::string explain;
    for (const auto& ref : GetUserSlots()) {
        const auto* seat = ref.Get();
        if (!seat || !seat->explainBallonText || seat->explainBallonText->text.empty()) continue;
        // The name shown on the seat is preferred; the stored nickname is used only if the seat
        // has no label.
        const std::string name = seat->idText ? seat->idText->text : seat->nickName;
        explain += Quoted(name) + " : " + Quoted(seat->explainBallonText->text) + "\n";
    }
    const std::string& keyword = roundData.presentInfo.presentNm;
    const std::string liar = Quoted(liarNick);
    const std::string spy = Quoted(spyNick);
    // Besides returning the long log, this opens a popup with the short one if the option is on,
    // so a call is not free of visible effects.
    if (Multi_Option::isGameResultHelpPopupOn()) {
        if (auto* help = txt_resultHelpPopup.Get()) {
            help->richText = true;  // its player words are quoted
            help->text = Murvale::ShortResultLog(isLiarPicked, selectedWord, isNormalsWin, keyword, mode, liar, spy,
                                                 baboWord, isResultLog);
        }
        Show(popup_gameResult, true);
    }
    // The counts come from the result window's text and are empty if no vote result was shown in
    // this round.
    const std::string counts = resultText ? resultText->text : std::string();
    return Murvale::ResultLog(isLiarPicked, selectedWord, isNormalsWin, keyword, explain, mode, liar, spy, baboWord,
                              counts, isResultLog);
}

void Multi_Ingame::ShowResultFX(bool isLiarWin) {
    // Callers may pass any outcome; a win of the others simply shows no effect.
    if (!isLiarWin) return;
    if (auto* confetti = confetiParticle.Get()) confetti->Play();
    // Observers see the confetti but none of the effects tied to seats.
    if (isObserving) return;
    auto* liarSeat = GetSlotDataByUserId(roundData.liarId);
    if (auto* target = particleTarget.Get(); target && liarSeat) MoveOnto(*target, liarSeat->gameObject());
    for (const auto& ref : GetUserSlots()) {
        auto* seat = ref.Get();
        // Leaves out the liar's seat, which already got the target above, and seats without a
        // player name.
        if (!seat || seat == liarSeat || seat->nickName.empty()) continue;
        if (auto* particles = seat->particleMaker.Get()) particles->Play();
    }
}

// ---- a cancelled round and the end of every round ---------------------------------------

void Multi_Ingame::GameCancel(const MurvaleCommon::WebSocketBase<MurvaleCommon::GameCancelPayload>& data) {
    // Written without a winner or a picked word, and before the reset while the round's data is
    // still there.
    SystemChatRPC(ResultLog(false, "", false, false));
    const int reason = data.payload.reason;
    // Reason 2 has one text, reason 1 depends on the mode, and any other reason leaves just the
    // log line.
    if (reason == 2)
        MessageBox(Line(17));
    else if (reason == 1)
        MessageBox(Line(mode == 2 ? 15 : 16));
    ResetAtEnd();
}

// The common end for results, cancelled rounds and kick votes. It wipes the round's state, so
// whatever reads names, keyword, counts or flags of the round has to run before it.
void Multi_Ingame::ResetAtEnd() {
    // a kick vote between rounds ends here too; the talk's buttons come back
    // only after a round
    const bool afterRound = isStart;
    SetStatus("GAME_NONE");
    PhaseNotice(1);

    isObserving = false;
    // Cleared only after its old value was saved above; otherwise the talk's buttons would never
    // come back.
    isStart = false;
    publicRoomHostKickTimer = kHostIdleSeconds;
    RestartNoGameAd();

    CloseNarrator();
    isResultNarrated_ = false;
    Show(buttonGroupParent, true);
    isShowingPlayerComment = false;
    if (afterRound) INGAME_BTN_ONOFF.Invoke(false, true);
    ClearTimer();

    orderNum = 1;
    spyNick.clear();
    baboWord.clear();
    kickUserNick.clear();

    VoteObjectReset();
    // A static event, so whoever listens gets the round's end without this controller walking the
    // seats.
    IngameUserSlot::ROUND_END.Invoke();
    Show(lastChancePanel, false);
    ResultWindowReset();

    if (auto* sound = SoundManager::instance.Get()) {
        sound->ChangeBGM("room");
        sound->StopPortraitSFX();
        if (auto* effects = sound->SpeakerOfSFX.Get()) effects->Stop();
    }
    Show(btn_OpenBook, false);
    Show(panel_OpenBook, false);

    // These flags each guard a single action per round; one left set would block or wrongly allow
    // that action in the next.
    isSentExplain = false;
    isOverMyTurn = false;
    isVoteTime = false;
    isMyExplainTurn = false;
    isLiarChoiceSent = false;
    votedUserID = 0;
    roundData.Clear();

    // The button is made visible here but enabled only by AccountReload, once a loss is known.
    if (auto* button = btn_lpRecovery.Get()) button->gameObject().SetActive(true);
    isUse2xItem = false;
    Interactable(btn_2xTimer, false);
    isUseEraser = false;
    Interactable(btn_eraser, false);

    // Started last, so the account's answer meets a match that is already reset.
    GetAccountInfo(OwnId());
}

// ---- the account after a round ----------------------------------------------------------

void Multi_Ingame::GetAccountInfo(std::int64_t userID) { RunTask(AccountReload(userID), "Multi_Ingame.GetAccountInfo"); }

engine::Task<void> Multi_Ingame::AccountReload(std::int64_t userID) {
    auto* user = UserData::Instance();
    if (!user) co_return;
    // Read before the request, because the old balance is overwritten below and the loss could not
    // be worked out afterwards.
    const int before = user->info.Lpoints;
    const auto answer = co_await Murvale::GetAccountData(userID);
    if (answer.status != 200) co_return;
    MurvaleCommon::AccountInfo account;
    if (auto read = json::ReadSimple(answer.body, account); !read.ok) {
        engine::Log::Warning("Multi_Ingame: unreadable account after the round: " + read.error);
        co_return;
    }
    // Fetched again, since the user data may have gone away while the request was waiting.
    user = UserData::Instance();
    if (!user) co_return;
    user->info = std::move(account);
    // The new account is already stored at this point; a banned user gets no further display,
    // recovery or floor check.
    if (Murvale::IsBan()) co_return;
    const auto& info = user->info;
    if (auto* upper = upperUIManager.Get())
        upper->UserDataSetting(info.Lpoints, info.LevelNo, info.ExpNo, info.GoalExp, info.Lpoints - orginLP);
    // From 500 to 470 LP the loss is 30, and LPRecoveryAmount offers 15. From 500 to 520 it is
    // -20, so the button is not enabled and AskLPRecovery declines.
    losingLP = before - info.Lpoints;
    if (losingLP > 0) Interactable(btn_lpRecovery, true);
    // A balance exactly at the floor may stay; one point less leaves the room.
    if (info.Lpoints < kLeastLP) {
        LeaveRoom();
        MessageBox(Murvale::MultiLobbySceneText[17]);
    }
}
