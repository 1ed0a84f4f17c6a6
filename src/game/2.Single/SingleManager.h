#pragma once
// The single-device game "Single": one phone passed from player to player.
// Set-up (subject, player count, mode, candidate count, options, names), the
// secret roles and words, the reveal one player at a time, the explanation
// countdown (after the drawing turns in drawing mode), the optional group
// vote, the liar's guess among the candidates, the result page and the
// advertisement counter. Its only server call is the word list.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "0.Common/SceneNames.h"
#include "engine/Color.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Task.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "json/Record.h"

class SingleDrawing;

// One player-name row.
class Single_Name : public engine::Component {
public:
    engine::Ref<engine::ui::InputField> inputF;
    engine::Ref<engine::ui::Button> btn_sub;
    std::string Name() const { return inputF ? inputF->text() : std::string(); }
};

// One subject entry of the subject list.
class SubjectButton : public engine::Component {
public:
    engine::Ref<engine::ui::Text> subjectText;
    // Raises SUBJECT_CHANGE with the entry's position among its siblings and
    // hides the subject list (the parent of the entries' container).
    void OnClick();
};

// One row of the result page.
class SingleResultMessage : public engine::Component {
public:
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> contents;
};

class SingleManager : public engine::Component {
public:
    static constexpr const char* kSceneName = scenes::Single;
    static constexpr const char* kHowToPlayScene = scenes::HowToPlay;
    static constexpr int kMinPlayers = 3;
    static constexpr int kMaxPlayers = 20;
    static constexpr int kMaxDrawingPlayers = 8;
    static constexpr int kMaxNames = 10;
    static constexpr int kButtonCount = 20;
    static constexpr int kTapsToScience = 10;
    static constexpr double kDrawingsDoneSeconds = 3;
    static constexpr double kTypingStepSeconds = 0.05;

    // Refusals of a subject whose words cannot make a round.
    static const std::string_view kNoWordsText;
    static const std::string_view kNoFoolWordText;
    static const std::string_view kFewWordsText;
    static const std::string_view kScienceDoneText;
    static const std::string_view kScienceWords;
    static const std::string_view kScienceSubject;

    // ---- the download ---------------------------------------------------------
    struct SingleWord {
        int SubjectId = 0;
        std::string SubjectNm;
        std::string PresentNm;
        MURVALE_JSON_FIELDS(SubjectId, SubjectNm, PresentNm)
    };
    struct SingleWordData {
        std::vector<SingleWord> result;
        MURVALE_JSON_FIELDS(result)
    };

    // ---- state -----------------------------------------------------------------
    int playerCount = 2;
    int modeInt = 1;
    int numberOfkeyword = 20;
    int timerX = 25;
    int noAdCount = 1;
    std::vector<std::string> subjects;
    std::map<int, std::vector<std::string>> words;
    int subjectIdx = 0;
    std::string keyword;
    std::string baboWord;
    int liarIdx = -1;
    int spyIdx = -1;
    int selectLiarIdx = -1;
    int clickCount = 0;
    bool timerOn = false;
    bool isSelectLiar = false;
    bool isNameUse = false;
    bool isDrawingMode = false;
    bool isOneDrawing = false;
    int drawingOrder = 1;
    int brushColorIdx = -1;
    std::vector<engine::Color> brushColors;
    std::vector<engine::Ref<Single_Name>> nameList;
    bool isNormalSizeFont = true;
    int eeCount = 0;
    bool isConversion = false;
    bool wannaMenu = false;
    SingleWordData wordData;
    // The candidate words of the round, in button order.
    std::vector<std::string> candidates;
    // Rows made at run time: a name row (a Single_Name) and a subject entry
    // (a SubjectButton).
    engine::ui::Template nameRowTemplate;
    engine::ui::Template subjectEntryTemplate;

    // ---- scene references ----------------------------------------------------------
    engine::Ref<engine::ui::Text> txt_loading;
    engine::Ref<engine::ui::Text> txt_subjectTitle;
    engine::Ref<engine::ui::Text> txt_change;
    engine::Ref<engine::ui::Text> txt_playerCountTitle;
    engine::Ref<engine::ui::Text> txt_modeTitle;
    engine::Ref<engine::ui::Text> txt_wordCountTitle;
    engine::Ref<engine::ui::Text> txt_playerCountNotice;
    engine::Ref<engine::ui::Text> txt_wordCountNotice;
    engine::Ref<engine::ui::Text> txt_drawingMode;
    engine::Ref<engine::ui::Text> txt_oneDrawing;
    engine::Ref<engine::ui::Text> txt_nameUse;
    engine::Ref<engine::ui::Text> txt_nameHint;
    engine::Ref<engine::ui::Text> txt_liarSelect;
    engine::Ref<engine::ui::Text> txt_adNotice;
    engine::Ref<engine::ui::Text> txt_start;
    engine::Ref<engine::ui::Text> txt_subjectNotice;
    engine::Ref<engine::ui::Text> txt_wordConfirm;
    engine::Ref<engine::ui::Text> txt_checkNotice;
    engine::Ref<engine::ui::Text> txt_voteTitle;
    engine::Ref<engine::ui::Text> txt_wordSelectTitle;
    engine::Ref<engine::ui::Text> txt_wordSelectTitle2;
    engine::Ref<engine::ui::Text> txt_resultTitle;
    engine::Ref<engine::ui::Text> txt_drawStart;
    engine::Ref<engine::ui::Text> txt_drawTimeOver;

    engine::Ref<engine::GameObject> downloadPanel;
    engine::Ref<engine::GameObject> setPage;
    engine::Ref<engine::GameObject> subjectList;      // the list's frame
    engine::Ref<engine::GameObject> subjectContent;   // the entries' container
    engine::Ref<engine::GameObject> subjectBtn;       // opens the list
    engine::Ref<engine::ui::Text> txt_subject;
    engine::Ref<engine::ui::Text> txt_playerCount;
    engine::Ref<engine::ui::Text> txt_mode;
    engine::Ref<engine::ui::Text> txt_wordCount;
    engine::Ref<engine::ui::Text> txt_nameNotice;
    engine::Ref<engine::ui::Text> txt_fontSize;
    engine::Ref<engine::GameObject> nameContent;

    engine::Ref<engine::GameObject> checkPage;
    engine::Ref<engine::ui::Text> txt_order;
    engine::Ref<engine::GameObject> wordWindow;
    engine::Ref<engine::ui::Text> txt_card;

    engine::Ref<engine::GameObject> explainPage;
    engine::Ref<engine::ui::Text> txt_explainNotice;
    engine::Ref<engine::GameObject> timerImage;
    engine::Ref<engine::ui::Text> txt_timer;
    engine::Ref<engine::ui::Button> btn_nextPhase;
    engine::Ref<engine::ui::Text> txt_nextPhase;
    engine::Ref<engine::GameObject> timeOverPanel;
    engine::Ref<engine::ui::Text> txt_timeOver;
    engine::Ref<engine::GameObject> drawTimeOvePanel;
    engine::Ref<engine::ui::Text> txt_drawTimeOvePanel;

    engine::Ref<engine::GameObject> liarSelectPanel;
    std::array<engine::Ref<engine::ui::Button>, kButtonCount> btns_LiarSelection;
    engine::Ref<engine::GameObject> liarResultPanel;
    engine::Ref<engine::ui::Text> txt_liarResult;
    engine::Ref<engine::GameObject> btn_liarResultNext;

    engine::Ref<engine::GameObject> wordSelectPanel;
    std::array<engine::Ref<engine::ui::Button>, kButtonCount> btns_WordSelection;

    engine::Ref<engine::GameObject> resultPage;
    std::array<engine::Ref<SingleResultMessage>, 4> resultRows;
    engine::Ref<engine::ui::Text> txt_resultFinal;

    engine::Ref<engine::ui::Text> txt_adCount;
    engine::Ref<engine::GameObject> btn_Reset;
    engine::Ref<engine::GameObject> btn_Home;
    engine::Ref<engine::ui::Text> helpNoticeTxt;
    engine::Ref<engine::GameObject> popup_ee;

    engine::Ref<engine::GameObject> drawingCanvas;
    engine::Ref<engine::GameObject> drawingParent;
    engine::Ref<SingleDrawing> drawingManager;
    engine::Ref<engine::GameObject> drawingBlocker;
    engine::Ref<engine::ui::Text> txt_drawingNotice;
    engine::Ref<engine::GameObject> btn_StartDrawing;

    // Raised by a subject entry with its position.
    static inline engine::Event<int> SUBJECT_CHANGE;

    static void BuildScene(engine::SceneData& scene);
    // The rules scene (no logic of its own).
    static void BuildHowToPlay(engine::SceneData& scene);

    // ---- set-up -------------------------------------------------------------------
    void ChangeMode(int ud);
    void ChangePlayerCount(int x);
    void ChangeWordCount(int num);
    void ChangeSubject(int x);
    void IsLiarSelectOn(bool on) { isSelectLiar = on; }
    void IsUsingName(bool on) { isNameUse = on; }
    void IsDrawingMode(bool on) { isDrawingMode = on; }
    void IsOneDrawing(bool on) { isOneDrawing = on; }
    void AddName();
    void SubName(Single_Name* row);
    void NameNoticeSetting();
    void FontSizeChange();
    void ShowCountHelpPopup();
    void ShowModeHelpPopup();
    void ShowLiarSelectToggleHelpPopup();
    void OpenSubjectList();

    // ---- a round ------------------------------------------------------------------
    void StartSingle();
    void ShowWord();
    void NextTurn();
    void OpenLiarSelection();
    void SelectLiar(int idx);
    void OpenWordSelection();
    // The liar's pick: the label of the word button pressed.
    void ShowResult(const std::string& pick);
    void Reset();
    void StartDrawing();
    void DrawOver();

    // ---- elsewhere ---------------------------------------------------------------
    void OpenHowToPlay();
    void RequestInterstitial();
    void RequestReward();
    void ReadyToEE();
    void ConversionKoreanElemantaryGrade();
    void Quit();

    // The word list's body into subjects and words (arrival order); false
    // when it cannot be read.
    bool ReadWordList(const std::string& body);
    // Whether the chosen subject's words can make a round in the current
    // mode with the current candidate count; the refusal's text otherwise.
    std::string_view WordShortage() const;
    // The name of the player at a reveal position, or position + 1.
    std::string PlayerName(int idx) const;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    engine::Task<void> LoadWords();
    engine::Task<void> Timer(int generation);
    engine::Task<void> TypeLiarResult(int generation);
    // Types text into the vote result one character a step; false when the
    // round went stale meanwhile.
    engine::Task<bool> TypeInto(std::string text, int generation);
    engine::Task<void> AfterDrawings(int generation);
    void StartTimer();
    void SetHelp(std::string text);
    void RefreshAdCount();
    void MakeSubjectEntry(const std::string& name);
    void OnWordsArrived();
    int ButtonFontMax() const { return isNormalSizeFont ? 40 : 60; }

    // Each countdown run, vote typing and drawings wait carries the
    // generation it was started in; a reset or a new run makes it stale.
    int roundGeneration_ = 0;
    int timerGeneration_ = 0;
    bool subscribed_ = false;
};
