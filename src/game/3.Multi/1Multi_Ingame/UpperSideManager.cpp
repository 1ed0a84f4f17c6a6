/*
 * Drives the strip at the top of the match screen: mode badge, subject, word or role, the player's
 * level figures and a line of rotating tips. Set and UserDataSetting write straight to the labels.
 * NextPhaseNotice records the phase in curIdx and picks the tip to begin with, then StartLoop
 * launches a TipLoop that runs until the phase changes or a newer loop replaces it.
 * MakeUpperSideManager builds the strip and binds its parts.
 */
#include "3.Multi/1Multi_Ingame/UpperSideManager.h"

#include <algorithm>

#include "0.Common/AdManager.h"
#include "0.Common/Murvale.h"
#include "0.Common/WebDispatcher.h"
#include "engine/Color.h"

using MurvaleCommon::Murvale;

namespace {

void SetLabel(const engine::Ref<engine::ui::Text>& label, std::string text) {
    if (auto* l = label.Get()) l->text = std::move(text);
}

}  // namespace

// Zero or an empty string means "leave as it is", so one part can be updated alone: Set(0, "",
// word) changes only the word label.
void UpperSideManager::Set(int mode, std::string_view subject, std::string_view wordOrRole) {
    if (mode != 0) {
        SetLabel(etcModeText, Murvale::GetSafeText(Murvale::mode, mode));
        ModeImageSet(mode);
    }
    if (!subject.empty()) SetLabel(etcSubject, std::string(subject));
    if (!wordOrRole.empty()) SetLabel(etcWordOrRole, std::string(wordOrRole));
}

void UpperSideManager::ModeImageSet(int t) {
    auto* image = modeImg.Get();
    if (!image) return;
    // Modes 4 and 5 share the colours of 1 and 2; an unlisted mode keeps the present colour.
    switch (t) {
        case 1:
        case 4: image->color = engine::ui::Rgb(68, 165, 157); break;
        case 2:
        case 5: image->color = engine::ui::Rgb(196, 0, 69); break;
        case 3: image->color = engine::ui::Rgb(218, 164, 45); break;
        default: break;
    }
}

// With expNo 30 and goalExp 120 the label reads "30/120" and the bar fills to 0.25. Experience
// above the goal fills the bar completely, while the label still shows the real numbers.
void UpperSideManager::UserDataSetting(int lp, int lv, int expNo, int goalExp, int lpChange) {
    SetLabel(txt_LP, "LP : " + std::to_string(lp));
    SetLabel(txt_Lv, "Lv " + std::to_string(lv));
    SetLabel(txt_Exp, std::to_string(expNo) + "/" + std::to_string(goalExp));
    // without a goal there is nothing to fill towards
    if (auto* slider = img_levelSlider.Get())
        slider->SetFillAmount(goalExp > 0 ? std::clamp(static_cast<float>(expNo) / goalExp, 0.0f, 1.0f) : 0.0f);
    SetLabel(txt_LPChange, std::to_string(lpChange));
}

void UpperSideManager::NextPhaseNotice(int status) {
    // A repeated status must not restart the tips from the beginning.
    if (status == curIdx) return;
    curIdx = status;
    switch (status) {
        case 1: noticeIdx = waitingNoticeIdx; break;
        case 3:
            // The waiting tips resume where they left off. If tip 3 was the last one shown,
            // noticeIdx is already 3; it is saved here, and a return to phase 1 continues with the
            // tip numbered 4.
            waitingNoticeIdx = noticeIdx;
            noticeIdx = 0;
            break;
        case 4:
        case 7: noticeIdx = 0; break;
        default: return;  // a running loop ends at its next step
    }
    StartLoop(status);
}

void UpperSideManager::Start() {
    if (auto* web = WebDispatcher::Instance(); web && web->isForeign)
        if (auto* line = noticeText.Get()) line->gameObject().SetActive(false);
    // A loop started before this point is replaced, because StartLoop raises the loop number.
    StartLoop(curIdx);
}

std::span<const std::string_view> UpperSideManager::TipsOf(int phase) {
    switch (phase) {
        case 1: return Murvale::NoticeWaiting;
        case 3: return Murvale::NoticeExplain;
        case 4: return Murvale::NoticeDebate;
        case 7: return Murvale::NoticeLiarSelect;
        default: return {};
    }
}

void UpperSideManager::StartLoop(int phase) {
    if (TipsOf(phase).empty()) return;
    // The new number retires any earlier loop. When a phase is left and entered again within one
    // tip's delay, curIdx matches once more for the sleeping loop, and only the number keeps two
    // loops from running side by side.
    RunTask(TipLoop(phase, ++loop_), "UpperSideManager.TipLoop");
}

engine::Task<void> UpperSideManager::TipLoop(int phase, std::uint64_t loop) {
    const auto tips = TipsOf(phase);
    while (curIdx == phase && loop == loop_) {
        // The index is shared by lists of different lengths, so it is checked before use.
        if (noticeIdx < 0 || noticeIdx >= static_cast<int>(tips.size())) noticeIdx = 0;
        SetLabel(noticeText, std::to_string(noticeIdx + 1) + "." + std::string(tips[static_cast<std::size_t>(noticeIdx)]));
        // The index moves on before the wait, so it always names the next tip; after the last one
        // it returns to 0. The label's number is one higher than the index.
        noticeIdx = (noticeIdx + 1) % static_cast<int>(tips.size());
        // Outside the waiting phase the banner is hidden again at every tip, not just once when
        // the phase begins.
        if (phase != 1)
            if (auto* ads = AdManager::Instance()) ads->HideBanner();
        co_await engine::Delay(kTipSeconds);
    }
}

UpperSideManager* MakeUpperSideManager(engine::GameObject* parent, engine::ui::Name name,
                                       const engine::ui::Place& place) {
    using namespace engine::ui;
    const Theme& theme = CurrentTheme();
    auto* panel = MakePanel(parent, name.str(), place);
    auto* root = &panel->gameObject();
    auto* c = root->AddComponent<UpperSideManager>();
    const auto line = theme.body;

    auto* mode = MakeImage(root, MURVALE_FIELD(c, modeImg), nullptr, Place::At({0, 1}, {24, -18}, {210, 76}, {0, 1}),
                           Rgb(68, 165, 157));
    mode->cornerRadius = theme.buttonCornerRadius;
    MakeLabel(&mode->gameObject(), MURVALE_FIELD(c, etcModeText), theme.buttonLabel, Place::Fill(6, 2, 6, 2))
        ->bestFit = true;
    MakeLabel(root, MURVALE_FIELD(c, etcSubject), theme.title.Aligned(TextAnchor::MiddleLeft).Sized(40),
              Place::At({0, 1}, {260, -18}, {300, 76}, {0, 1}))
        ->bestFit = true;
    auto* word = MakeLabel(root, MURVALE_FIELD(c, etcWordOrRole), theme.title.Aligned(TextAnchor::MiddleRight),
                           Place::At({1, 1}, {-24, -18}, {480, 76}, {1, 1}));
    word->bestFit = true;

    MakeLabel(root, MURVALE_FIELD(c, txt_Lv), line, Place::At({0, 1}, {24, -100}, {130, 50}, {0, 1}));
    auto* bar = MakeImage(root, "levelBar", nullptr, Place::At({0, 1}, {160, -105}, {330, 40}, {0, 1}),
                          theme.panelBorder);
    bar->cornerRadius = 20;
    // The fill covers the whole bar, and SetFillAmount decides how much of it is drawn. Its corner
    // radius matches the bar's, half of the height of 40, so the two outlines agree.
    auto* fill = MakeImage(&bar->gameObject(), MURVALE_FIELD(c, img_levelSlider), nullptr, Place::Fill(),
                           theme.button);
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->cornerRadius = 20;
    fill->SetFillAmount(0);
    MakeLabel(&bar->gameObject(), MURVALE_FIELD(c, txt_Exp), theme.small.Aligned(TextAnchor::MiddleCenter));
    MakeLabel(root, MURVALE_FIELD(c, txt_LP), line, Place::At({0, 1}, {520, -100}, {250, 50}, {0, 1}));
    auto* change = MakeRect(root, MURVALE_FIELD(c, GO_lpChange), Place::At({1, 1}, {-24, -100}, {260, 50}, {1, 1}));
    MakeLabel(&change->gameObject(), MURVALE_FIELD(c, txt_LPChange), line.Aligned(TextAnchor::MiddleRight));

    // a tip may hold two lines
    auto* tip = MakeLabel(root, MURVALE_FIELD(c, noticeText), theme.small.Sized(24).Colored(theme.placeholder),
                          Place::At({0, 0}, {24, 6}, {992, 62}, {0, 0}));
    tip->lineSpacing = 0.9f;
    return name.Bind(c);
}
