#pragma once
// The match's upper status panel: the mode with its colour, the subject, the
// word or role, the player's LP, level and experience with the LP change,
// and a tip line that rotates the built-in tips of the current phase every
// five seconds.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

class UpperSideManager : public engine::Component {
public:
    // How long each tip stays.
    static constexpr double kTipSeconds = 5;

    engine::Ref<engine::ui::Text> etcModeText;
    engine::Ref<engine::ui::Text> etcSubject;
    engine::Ref<engine::ui::Text> etcWordOrRole;
    engine::Ref<engine::ui::Text> txt_LP;
    engine::Ref<engine::ui::Text> txt_Lv;
    engine::Ref<engine::ui::Text> txt_Exp;
    engine::Ref<engine::ui::Text> txt_LPChange;
    engine::Ref<engine::ui::Image> img_levelSlider;
    engine::Ref<engine::ui::Image> modeImg;
    engine::Ref<engine::GameObject> GO_lpChange;
    engine::Ref<engine::ui::Text> noticeText;
    int curIdx = 1;            // the tips' phase: 1 waiting, 3 explanations, 4 talk, 7 the liar's guess
    int noticeIdx = 0;         // the next tip of the phase
    int waitingNoticeIdx = 0;  // where the waiting tips stopped while another phase runs

    // Mode 0 keeps the mode; an empty subject or word keeps that label.
    void Set(int mode, std::string_view subject, std::string_view wordOrRole);
    // The mode image's colour; other values keep it.
    void ModeImageSet(int t);
    // LP, level, experience against its goal (the slider) and the LP change.
    void UserDataSetting(int lp, int lv, int expNo, int goalExp, int lpChange);
    // Switches the tips to the phase of `status`; nothing when it is the
    // current one, and no tips for a phase without a list.
    void NextPhaseNotice(int status);

    void Start() override;

private:
    static std::span<const std::string_view> TipsOf(int phase);
    void StartLoop(int phase);
    engine::Task<void> TipLoop(int phase, std::uint64_t loop);

    // Each loop carries the number it was started with and stops once a
    // newer one runs, so a quick change back and forth never leaves two.
    std::uint64_t loop_ = 0;
};

// The panel under `parent`: mode badge, subject and word on the first line,
// level, experience bar, LP and LP change on the second, the tip line last.
UpperSideManager* MakeUpperSideManager(engine::GameObject* parent, engine::ui::Name name,
                                       const engine::ui::Place& place);
