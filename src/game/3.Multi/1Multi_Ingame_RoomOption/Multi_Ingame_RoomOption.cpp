/*
 * Copies the current room's settings into editable fields and, on OK, turns those fields back into
 * one "UPDATE_ROOM" message. Awake fills the fixed labels; OnSceneStart then finds the match, and
 * SetRestUIStates copies its room record into the fields and the controls. The change handlers
 * work on this scene's own fields and redraw the label concerned, so the room record stays
 * untouched while the host edits. The subject boxes are built at run time from the user's subject
 * list and report back through SubjectChange. SendOK checks the subjects and the LP bounds before
 * it sends and unloads the scene.
 */
#include "3.Multi/1Multi_Ingame_RoomOption/Multi_Ingame_RoomOption.h"

#include <algorithm>
#include <string>

#include "0.Common/Base_GameManager.h"
#include "0.Common/Murvale.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "engine/Text.h"

using MurvaleCommon::Murvale;

namespace {

void Show(const engine::Ref<engine::ui::Text>& label, int value) {
    if (auto* text = label.Get()) text->text = std::to_string(value);
}

// A label that does not resolve is skipped, so a layout without it still works.
void Fill(const engine::Ref<engine::ui::Text>& label, const MurvaleCommon::TextList& list, int index) {
    if (auto* text = label.Get()) text->text = Murvale::GetSafeText(list, index);
}

// Values 4 and 5 are modes 1 and 2 with open book, so they share those modes' colours. Any other
// value hands back the colour passed in, which leaves the badge as it was.
engine::Color ModeColor(int mode, engine::Color previous) {
    switch (mode) {
        case 1:
        case 4: return engine::ui::Rgb(68, 165, 157);
        case 2:
        case 5: return engine::ui::Rgb(196, 0, 69);
        case 3: return engine::ui::Rgb(218, 164, 45);
        default: return previous;
    }
}

}  // namespace

// ---- subject check boxes -------------------------------------------------------------

void SubjectToggle::Awake() { toggle = RefOf(GetComponent<engine::ui::Toggle>()); }

// Subscribing here rather than in Awake gives a box that is switched off and on again a new
// subscription in place of the one that ended with the disable.
void SubjectToggle::OnEnable() {
    Multi_Ingame_RoomOption::SUBJECT_SELECT_ALL.Subscribe(*this, [this](bool on) { ToggleOnOff(on); },
                                                          engine::Until::Disabled);
}

void SubjectToggle::ToggleOnOff(bool onoff) {
    // The notifying setter is needed: select all and deselect all do not touch subjectList
    // themselves but rely on each box's onValueChanged listener to call SubjectChange. Setting the
    // box silently would leave the list behind what the boxes show.
    if (auto* box = toggle.Get()) box->SetIsOn(onoff);
}

// ---- creation and start ----------------------------------------------------------------

void Multi_Ingame_RoomOption::Awake() {
    // The scene builder makes the same number of kick buttons, so the seat limit and the buttons
    // both follow kSeatCount.
    MaxPlayerCount = kSeatCount;
    using L = MurvaleCommon::TextList;
    const L& option = Murvale::RoomOptionText;
    const L& ingame = Murvale::IngameSceneText;
    Fill(txt_title, ingame, 5);
    Fill(txt_roomTitle, option, 17);
    Fill(txt_private, option, 5);
    Fill(txt_selectAll, option, 18);
    Fill(txt_deselectAll, option, 19);
    Fill(txt_subject, option, 20);
    Fill(txt_subjectNotice, option, 21);
    Fill(txt_user, option, 1);
    Fill(txt_modeTitle, option, 2);
    Fill(txt_debate, option, 3);
    Fill(txt_presentQty, option, 4);
    Fill(txt_observer, option, 7);
    Fill(txt_presentOpen, option, 8);
    Fill(txt_kick, ingame, 50);
    Fill(txt_OK, Murvale::commonText, 0);
    Fill(txt_kickTitle, option, 24);
    Fill(txt_kickNotice, option, 25);
    Fill(txt_friendlyMatch, option, 11);
    Fill(txt_minLP, option, 15);
    Fill(txt_maxLP, option, 16);
    // the option scene does not outlive its match
    engine::SceneManager::sceneUnloaded.Subscribe(*this, [](engine::Scene scene) {
        if (scene.name() == scenes::Multi_Ingame) engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_Ingame_RoomOption);
    });
}

void Multi_Ingame_RoomOption::OnSceneStart() {
    // the match's own controls come from the record the room holds now; the
    // reload's answer sets the common ones when it arrives
    Base_RoomOption::OnSceneStart();
    // The match is kept as a Base_GameManager, the type through which SetRestUIStates,
    // SubjectSetting and SendOK use it.
    if (auto* match = engine::FindObjectOfType<Multi_Ingame>()) gameManager = match->SelfRef<Base_GameManager>();
    SetRestUIStates();
}

// Loads the room record into the edited fields, then into the controls. Without a manager it
// returns before the panel is shown, and the fields keep the values they had.
void Multi_Ingame_RoomOption::SetRestUIStates() {
    engine::SceneManager::SetActiveScene(engine::Scene(gameObject().scene()));
    auto* manager = gameManager.Get();
    if (!manager) return;
    const auto& room = manager->currentRoomData;

    friendlyMatch = room.optionFriendlyMatch;
    // Set without notifying, because friendlyMatch already holds the value and this is not an edit
    // by the player.
    if (auto* toggle = tg_friendlyMatch.Get()) toggle->SetIsOnWithoutNotify(friendlyMatch);
    if (auto* field = if_minLP.Get()) field->SetText(std::to_string(room.optionMinLP));
    if (auto* field = if_maxLP.Get()) field->SetText(std::to_string(room.optionMaxLP));
    talkTime = room.talkSec;
    ShowTalkTime();

    openMode = room.optionOpenBook;
    // Folds game mode and open book into the single number the mode arrows step through: mode 2
    // with open book becomes 5, without it 2. Mode 3 has no open-book variant, and an unknown game
    // mode leaves modeInt unchanged. ModePostProcess is the reverse.
    if (room.gameMode == 3)
        modeInt = 3;
    else if (room.gameMode == 2)
        modeInt = openMode ? 5 : 2;
    else if (room.gameMode == 1)
        modeInt = openMode ? 4 : 1;
    ShowMode();

    playerCountByte = room.limit;
    ShowCount();
    SubjectSetting();

    observer = room.isObserved;
    obsPresent = room.isOpenObservPresentation;
    if (auto* toggle = toggle_observer.Get()) toggle->SetIsOnWithoutNotify(observer);
    if (auto* toggle = toggle_obsPresent.Get()) toggle->SetIsOnWithoutNotify(obsPresent);
    lastChanceWordCount = room.presentQty;
    ShowWordCount();
    // The scene is built with this panel hidden; showing it last means the controls already hold
    // the room's values when it appears.
    if (auto* shown = panel.Get()) shown->SetActive(true);
}

// ---- subjects ----------------------------------------------------------------------------

void Multi_Ingame_RoomOption::SubjectSetting() {
    // Rebuilds the boxes from nothing, so it can run again after a refresh. It needs the manager,
    // the parent and the box template; if one is missing, the old boxes and the old selection
    // stay.
    auto* manager = gameManager.Get();
    auto* parent = roomSubjectParent.Get();
    if (!manager || !parent || !subjectToggle) return;
    // a copy: an abandoned selection must not stay in the room's record
    subjectList = manager->currentRoomData.subjectList;
    // Clears the boxes of an earlier run, which would otherwise stand beside the new ones.
    engine::ui::DestroyChildren(parent);
    const auto* user = UserData::Instance();
    if (!user) return;
    const auto& subjects = user->subjects.result;
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        // A subject's id is its position in the user's list counted from 1, so the first entry is
        // id 1. Reordering that list would change which subjects a stored selection means.
        const int id = static_cast<int>(i) + 1;
        auto* made = engine::ui::Instantiate(subjectToggle, parent);
        made->SetName("subject" + std::to_string(id));
        auto* box = made->GetComponent<engine::ui::Toggle>();
        // An object without a Toggle keeps its place in the grid but gets no label text, state or
        // listener.
        if (!box) continue;
        if (auto* label = made->Find("Label"))
            if (auto* text = label->GetComponent<engine::ui::Text>()) engine::ui::SetPlayerText(text, subjects[i].SubjectNm);
        // The first state is set silently and before the listener is added, so building the boxes
        // does not edit the selection.
        box->SetIsOnWithoutNotify(std::find(subjectList.begin(), subjectList.end(), id) != subjectList.end());
        // The listener carries its own copy of id and a Ref to the controller, and does nothing
        // once that Ref no longer resolves.
        box->onValueChanged.AddListener([self = SelfRef<Multi_Ingame_RoomOption>(), id](bool on) {
            if (auto* scene = self.Get()) scene->SubjectChange(on, id);
        });
        // Added after the Toggle is known to exist, because SubjectToggle's Awake looks that
        // component up on its own object. The test avoids a second one if the template already
        // brings it.
        if (!made->GetComponent<SubjectToggle>()) made->AddComponent<SubjectToggle>();
    }
}

// Repeated calls are harmless, which select all relies on: with {1, 3} selected, switching 3 on
// changes nothing and switching 1 off leaves {3}. New ids go to the end, so the list is in order
// of selection, not sorted.
void Multi_Ingame_RoomOption::SubjectChange(bool on, int num) {
    const auto found = std::find(subjectList.begin(), subjectList.end(), num);
    if (on && found == subjectList.end()) subjectList.push_back(num);
    if (!on && found != subjectList.end()) subjectList.erase(found);
}

void Multi_Ingame_RoomOption::SelectAllSubject() { SUBJECT_SELECT_ALL.Invoke(true); }
void Multi_Ingame_RoomOption::DeselectAllSubject() { SUBJECT_SELECT_ALL.Invoke(false); }

// ---- mode, talk time, candidate words and toggles ----------------------------------

void Multi_Ingame_RoomOption::ModeChange(int num) {
    // entry 0 of the mode list is not a mode
    const int last = Murvale::mode.Count() - 1;
    // The test on last keeps an empty mode list from stepping modeInt to 0 or below. Another num
    // just redraws the mode, without the click sound.
    if (last >= 1 && (num == -1 || num == -2)) {
        // With last = 5, stepping on from 5 gives 1, and stepping back from 1 gives 5.
        if (num == -1) modeInt = modeInt >= last ? 1 : modeInt + 1;
        if (num == -2) modeInt = modeInt <= 1 ? last : modeInt - 1;
        SoundManager::PlayEffect("button");
    }
    ShowMode();
}

// Splits the shown number again: 2 gives game mode 2 with open book off, 5 gives game mode 2 with
// it on.
std::optional<std::pair<int, bool>> Multi_Ingame_RoomOption::ModePostProcess(int num) {
    if (num >= 1 && num <= 3) return std::pair{num, false};
    if (num == 4 || num == 5) return std::pair{num - 3, true};
    return std::nullopt;
}

void Multi_Ingame_RoomOption::TalkTimeChange(int num) {
    // The limit is tested before the step, so multiples of five stay within 10 to 25: 20 goes to
    // 25, and a further call leaves 25.
    if (num == -1 && talkTime < kMostTalkTime) talkTime += kTalkTimeStep;
    if (num == -2 && talkTime > kLeastTalkTime) talkTime -= kTalkTimeStep;
    ShowTalkTime();
}

void Multi_Ingame_RoomOption::WordCountUp() {
    // The limit is met by equality, so the count has to be one of 8, 12, 16 or 20 for the steps to
    // stop at the ends.
    if (lastChanceWordCount != kMostWordCount) lastChanceWordCount += kWordCountStep;
    ShowWordCount();
}

void Multi_Ingame_RoomOption::WordCountDown() {
    if (lastChanceWordCount != kLeastWordCount) lastChanceWordCount -= kWordCountStep;
    ShowWordCount();
}

void Multi_Ingame_RoomOption::ObserverToggle(const engine::ui::Toggle& tg) { observer = tg.isOn(); }
void Multi_Ingame_RoomOption::ObserverPresentToggle(const engine::ui::Toggle& tg) { obsPresent = tg.isOn(); }
void Multi_Ingame_RoomOption::FriendlMatchToggle(const engine::ui::Toggle& tg) { friendlyMatch = tg.isOn(); }

void Multi_Ingame_RoomOption::HelpPopupOn() { Message(9); }
void Multi_Ingame_RoomOption::HelpFriendlyPopupOn() { Message(12); }

void Multi_Ingame_RoomOption::ShowMode() {
    if (auto* text = txt_mode.Get()) text->text = Murvale::GetSafeText(Murvale::mode, modeInt);
    // Passing the badge's present colour as the fallback lets an unknown mode keep it.
    if (auto* background = modeBG.Get()) background->color = ModeColor(modeInt, background->color);
}

void Multi_Ingame_RoomOption::ShowTalkTime() { Show(txt_talkTime, talkTime); }
void Multi_Ingame_RoomOption::ShowWordCount() { Show(txt_lcWordCount, lastChanceWordCount); }

// ---- OK ------------------------------------------------------------------------------------

void Multi_Ingame_RoomOption::SendOK() {
    // For a member who is not the host, OK is just another way to close; nothing is sent.
    if (!isHost) {
        CloseScene();
        return;
    }
    // A room needs at least one subject; the scene stays open so the host can pick one.
    if (subjectList.empty()) {
        Message(23);
        return;
    }
    MurvaleCommon::RoomUpdateElement update;
    update.roomName = engine::Utf16Cut(if_roomName ? if_roomName->text() : std::string(), kRoomNameLength);
    update.limit = playerCountByte;
    // Text typed into the password field counts only while the password switch is on; otherwise an
    // empty password is sent.
    update.password = tg_roomPW && tg_roomPW->isOn() && if_roomPW ? if_roomPW->text() : std::string();
    update.presentQty = lastChanceWordCount;
    update.isObserved = observer;
    update.isOpenObservPresentation = obsPresent;
    update.optionFriendlyMatch = friendlyMatch;
    update.talkSec = talkTime;
    // When modeInt is not a mode, the update keeps its own initial game mode and open-book values.
    if (const auto mode = ModePostProcess(modeInt)) {
        update.gameMode = mode->first;
        update.optionOpenBook = mode->second;
    }
    update.subjectList = std::vector<std::int32_t>(subjectList.begin(), subjectList.end());
    update.userId = 0;  // the sender travels in senderId

    // a number too large for 32 bits is no number either
    auto bound = [](const engine::Ref<engine::ui::InputField>& field, int empty) -> std::optional<int> {
        const std::string text = field ? field->text() : std::string();
        // An empty field means the default bound, while text that does not parse gives nullopt and
        // leads to message 13.
        if (text.empty()) return empty;
        return engine::ParseInt(text);
    };
    const auto maxLP = bound(if_maxLP, kDefaultMaxLP);
    const auto minLP = bound(if_minLP, kDefaultMinLP);
    if (!maxLP || !minLP) {
        Message(13);
        return;
    }
    update.optionMaxLP = *maxLP;
    update.optionMinLP = *minLP;
    // The comparison is strict: 100 to 101 is accepted, 100 to 100 is refused with message 14 and
    // the scene stays open.
    if (!(update.optionMinLP < update.optionMaxLP)) {
        Message(14);
        return;
    }
    // The update is moved into the call, so it must not be read after this line. The scene is
    // unloaded next without waiting for an answer.
    if (auto* manager = gameManager.Get()) manager->SendToRoom("UPDATE_ROOM", std::move(update));
    engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_Ingame_RoomOption);
    SoundManager::PlayEffect("button");
}
