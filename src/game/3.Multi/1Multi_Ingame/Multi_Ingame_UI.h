#pragma once
// The match screen's builder: the static labels, the eight seats in two
// columns, the chat input area (rebuilt at every round start) and the room
// label.
#include <cstdint>

#include "engine/Object.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Text.h"

class Multi_Ingame;

class Multi_Ingame_UI : public engine::Component {
public:
    // The chat input area's place among the room panel's children.
    static constexpr int kLowerSpaceSibling = 8;

    engine::Ref<Multi_Ingame> manager;
    engine::ui::Template userSlotPrefab;    // a seat
    engine::Ref<engine::GameObject> lowerSpace;  // the current chat input area
    engine::ui::Template lowerSpacePrefab;  // an area with "IF_chat" and "btn_Send"
    engine::ui::Template particlePrefab;    // a winner particle emitter
    engine::Ref<engine::ui::Text> txt_roomID;
    engine::Ref<engine::ui::Text> timerText;

    // the static labels InitUITexts fills
    engine::Ref<engine::ui::Text> txt_hint;
    engine::Ref<engine::ui::Text> txt_openBook;
    engine::Ref<engine::ui::Text> txt_start;
    engine::Ref<engine::ui::Text> txt_option;
    engine::Ref<engine::ui::Text> txt_exit;
    engine::Ref<engine::ui::Text> txt_abstain;
    engine::Ref<engine::ui::Text> txt_vote;
    engine::Ref<engine::ui::Text> txt_voteNotice;
    engine::Ref<engine::ui::Text> txt_openBookTitle;
    engine::Ref<engine::ui::Text> txt_lastChanceTitle;
    engine::Ref<engine::ui::Text> txt_sfxOption;
    engine::Ref<engine::ui::Text> txt_resultLogOption;
    engine::Ref<engine::ui::Text> txt_chatBallonOption;
    engine::Ref<engine::ui::Text> txt_lpChangeOption;
    engine::Ref<engine::ui::Text> txt_resultHelpOption;
    engine::Ref<engine::ui::Text> txt_resultHelpTitle;
    engine::Ref<engine::ui::Text> txt_bgColor;
    engine::Ref<engine::ui::Text> txt_upperPanelHeight;
    engine::Ref<engine::ui::Text> txt_chatHeight;
    engine::Ref<engine::ui::Text> txt_fontSize;
    engine::Ref<engine::ui::Text> txt_lateExplain;
    engine::Ref<engine::ui::Text> txt_showTierOption;
    engine::Ref<engine::ui::Text> txt_voteResultTitle;
    engine::Ref<engine::ui::Text> txt_helpPopupTitle;
    engine::Ref<engine::ui::Text> txt_noMoreHelp;
    engine::Ref<engine::ui::Text> txt_helpPopupOK;

    // The static labels and the narrator's name.
    void InitUITexts();
    // Makes the eight seats: even ones in "LeftContainer", odd ones in
    // "RightContainer", each wired to the match; "ButtonsDummy" then drawn
    // above them.
    void SlotSetting();
    // Replaces the chat input area; the new input sends with SendMSG.
    void MakeNewLowerSpace();
    // "ID : " + the room being joined + "(" + gameSequence + ")".
    void RoomIDSetting(std::int64_t gameSequence);
    // The timer label: the seconds followed by "s", or nothing.
    void SetTimerText(int value);
    void TimerTextClear();

    void Start() override;
};
