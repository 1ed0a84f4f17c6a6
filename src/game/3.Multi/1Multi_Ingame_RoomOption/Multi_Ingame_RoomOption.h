#pragma once
// The liar room's option scene, loaded over the match: the host edits the
// room's settings and sends them with OK ("UPDATE_ROOM"); every other member
// sees them read-only. The subject selection is a copy of the room's, so
// closing without OK leaves the room record as it was.
#include <optional>
#include <vector>

#include "0.Common/Base_RoomOption.h"
#include "0.Common/Payloads.h"
#include "engine/Event.h"
#include "engine/Scene.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Graphic.h"

// One subject check box; follows select all and deselect all while enabled.
class SubjectToggle : public engine::Component {
public:
    engine::Ref<engine::ui::Toggle> toggle;
    void ToggleOnOff(bool onoff);
    void Awake() override;
    void OnEnable() override;
};

class Multi_Ingame_RoomOption : public Base_RoomOption {
public:
    static constexpr int kSeatCount = 8;
    static constexpr int kLeastTalkTime = 10, kMostTalkTime = 25, kTalkTimeStep = 5;
    static constexpr int kLeastWordCount = 8, kMostWordCount = 20, kWordCountStep = 4;
    static constexpr int kDefaultMinLP = 0, kDefaultMaxLP = 9999999;

    // Every enabled subject check box on (true) or off (false).
    static inline engine::Event<bool> SUBJECT_SELECT_ALL;

    // ---- controls
    engine::Ref<engine::ui::Text> txt_talkTime;
    engine::Ref<engine::ui::Text> txt_lcWordCount;
    engine::Ref<engine::ui::Text> txt_friendlyMatch;
    engine::Ref<engine::ui::InputField> if_minLP;
    engine::Ref<engine::ui::InputField> if_maxLP;
    engine::Ref<engine::GameObject> roomSubjectParent;
    engine::ui::Template subjectToggle;  // one subject check box
    engine::Ref<engine::ui::Image> modeBG;
    engine::Ref<engine::ui::Toggle> toggle_observer;
    engine::Ref<engine::ui::Toggle> toggle_obsPresent;
    engine::Ref<engine::ui::Toggle> tg_friendlyMatch;
    engine::Ref<engine::ui::Text> txt_selectAll;
    engine::Ref<engine::ui::Text> txt_deselectAll;
    engine::Ref<engine::ui::Text> txt_subject;
    engine::Ref<engine::ui::Text> txt_subjectNotice;
    engine::Ref<engine::ui::Text> txt_debate;
    engine::Ref<engine::ui::Text> txt_presentQty;
    engine::Ref<engine::ui::Text> txt_observer;
    engine::Ref<engine::ui::Text> txt_presentOpen;
    engine::Ref<engine::ui::Text> txt_minLP;
    engine::Ref<engine::ui::Text> txt_maxLP;

    // ---- edited values
    int talkTime = 20;
    int lastChanceWordCount = 20;  // candidate words, the room's presentQty
    bool openMode = false;         // open book
    bool observer = false;
    bool obsPresent = false;
    bool friendlyMatch = false;
    std::vector<int> subjectList;  // the selected subject ids, a copy of the room's

    static void BuildScene(engine::SceneData& scene);

    void OnSceneStart() override;
    void SetRestUIStates();
    void SubjectSetting();
    void SubjectChange(bool on, int num);
    void SelectAllSubject();
    void DeselectAllSubject();
    // -1 the next mode, -2 the previous one, wrapping over the mode list.
    void ModeChange(int num);
    // The shown mode as the room's game mode and open book; nullopt for a
    // value that is not a mode.
    static std::optional<std::pair<int, bool>> ModePostProcess(int num);
    void TalkTimeChange(int num);
    void WordCountUp();
    void WordCountDown();
    void ObserverToggle(const engine::ui::Toggle& tg);
    void ObserverPresentToggle(const engine::ui::Toggle& tg);
    void FriendlMatchToggle(const engine::ui::Toggle& tg);
    void HelpPopupOn();
    void HelpFriendlyPopupOn();
    void SendOK();

    void Awake() override;

private:
    void ShowMode();
    void ShowTalkTime();
    void ShowWordCount();
};
