// The round's objects on the match screen: the in-match items' buttons, the
// vote, the vote counts, the open book, the liar's last chance, the result
// help and the winners' effects. Objects carry the controller's field names.
#include <string>

#include "0.Common/Murvale.h"
#include "3.Multi/1Multi_Ingame/IngameButtons.h"
#include "3.Multi/1Multi_Ingame/IngamePopupManager.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "3.Multi/1Multi_Ingame/LastChanceButton.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame_UI.h"
#include "3.Multi/1Multi_Ingame/PortraitChatManager.h"
#include "3.Multi/1Multi_Ingame/UpperSideManager.h"
#include "engine/Effects.h"
#include "engine/Text.h"
#include "engine/ui/Builders.h"

namespace {

using engine::GameObject;
using engine::ui::Place;
using MurvaleCommon::Murvale;

// The most candidate words a room deals.
constexpr int kWordButtons = 20;
constexpr int kWordColumns = 4;

std::string Row(int index) { return Murvale::GetSafeText(Murvale::IngameSceneText, index); }

// Every click runs `action` on the match while it lives.
template <class Action>
engine::ui::Button* OnClickDo(engine::ui::Button* button, Multi_Ingame* match, Action action) {
    button->onClick.AddPersistentListener([self = match->SelfRef<Multi_Ingame>(), action] {
        if (auto* m = self.Get()) action(*m);
    });
    return button;
}

// A window in the middle of the screen with a title, hidden.
GameObject* Window(GameObject* parent, engine::ui::Name name, const std::string& title, engine::ui::Vector2 size) {
    const auto& theme = engine::ui::CurrentTheme();
    auto* window = engine::ui::MakePanel(parent, name, Place::Centered(size));
    // opaque: the chat log behind must not show between the words
    window->color = engine::Color{0.1f, 0.12f, 0.2f, 1};
    window->cornerRadius = 24;
    GameObject* root = &window->gameObject();
    engine::ui::MakeLabel(root, "txt_title", theme.body.Colored(engine::ui::Rgb(255, 214, 102)), Place::Top(80, 10),
                          title);
    root->SetActive(false);
    return root;
}

// Rows of word buttons under a window's title, each row's words in its
// middle; `make` makes one at the place it is given.
template <class Make>
void WordGrid(GameObject* window, Make make) {
    constexpr engine::ui::Vector2 kWord{220, 90};
    constexpr float kGap = 12;
    auto* grid = &engine::ui::MakeRect(window, "words", Place::Fill(20, 20, 20, 100))->gameObject();
    GameObject* row = nullptr;
    for (int i = 0; i < kWordButtons; ++i) {
        const int line = i / kWordColumns, column = i % kWordColumns;
        if (column == 0)
            row = &engine::ui::MakeRect(grid, "row" + std::to_string(line),
                                        Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, -line * (kWord.y + kGap)}, {0, kWord.y}})
                       ->gameObject();
        const float x = (static_cast<float>(column) - (kWordColumns - 1) / 2.0f) * (kWord.x + kGap);
        make(row, i, Place::At({0.5f, 0.5f}, {x, 0}, kWord));
    }
}

}  // namespace

void Multi_Ingame::BuildRoundWidgets(GameObject* root, GameObject* panel) {
    using namespace engine::ui;
    const Theme& theme = CurrentTheme();
    auto* c = this;

    // the in-match items' buttons
    // in the corner under the right seats, beside the chat input
    auto* items = &MakeRow(root, "itemButtons", Place::At({1, 0}, {-8, 30}, {240, 100}, {1, 0}), 8, {},
                           TextAnchor::MiddleRight)
                       ->gameObject();
    const Place item = Place::At({0.5f, 0.5f}, {0, 0}, {74, 100});
    btn_lpRecovery = RefOf(MakeButton(items, "btn_lpRecovery", "LP", item));
    btn_eraser = RefOf(MakeButton(items, "btn_eraser", "✎", item));
    btn_2xTimer = RefOf(MakeButton(items, "btn_2xTimer", "x2", item));
    for (auto* button : {btn_lpRecovery.Get(), btn_eraser.Get(), btn_2xTimer.Get()}) {
        button->interactable = false;
        // they stand on the plain background, nearly the buttons' own hue,
        // where the usual half-clear tint of an unusable button hardly shows
        button->colors.disabledColor = Rgb(150, 150, 150, 150);
    }
    btn_lpRecovery->onClick.AddPersistentListener([self = c->SelfRef<Multi_Ingame>()] {
        if (auto* m = self.Get()) m->AskLPRecovery();
    });
    btn_eraser->onClick.AddPersistentListener([self = c->SelfRef<Multi_Ingame>()] {
        if (auto* m = self.Get()) m->RunTask(m->Eraser(), "Multi_Ingame.Eraser");
    });
    btn_2xTimer->onClick.AddPersistentListener([self = c->SelfRef<Multi_Ingame>()] {
        if (auto* m = self.Get()) m->DoubleTimerOn();
    });

    // the vote: the vote and abstain buttons and the mark on the chosen seat
    auto* vote = &MakeRow(root, MURVALE_FIELD(c, voteButton), Place::Bottom(140, 20), 20)->gameObject();
    OnClickDo(MakeButton(vote, "btn_vote", Row(8), Place::At({0.5f, 0.5f}, {0, 0}, {300, 120})), c,
              [](Multi_Ingame& m) { m.SendVote(false); });
    OnClickDo(MakeButton(vote, "btn_abstain", Row(7), Place::At({0.5f, 0.5f}, {0, 0}, {300, 120})), c,
              [](Multi_Ingame& m) { m.SendVote(true); });
    vote->SetActive(false);
    auto* mark = MakeImage(panel, MURVALE_FIELD(c, voteMark), nullptr, Place::At({0.5f, 0.5f}, {0, 0}, {120, 120}),
                           engine::ui::Rgb(196, 0, 69));
    mark->cornerRadius = 60;
    mark->raycastTarget = false;
    mark->gameObject().SetActive(false);

    // the vote counts
    auto* result = Window(root, MURVALE_FIELD(c, resultWindow), engine::Format("-{0}-", Row(106)), {620, 700});
    MakeLabel(result, MURVALE_FIELD(c, resultText), theme.body.Colored(engine::Color::White()).Aligned(TextAnchor::UpperCenter),
              Place::Fill(30, 30, 30, 100));

    // the open book: the button shows the candidates to everyone
    auto* openBook = MakeButton(root, MURVALE_FIELD(c, btn_OpenBook), Row(1), Place::At({0, 0}, {20, 300}, {200, 100}, {0, 0}));
    OnClick(openBook, c, &Multi_Ingame::OpenOpenBookPanel);
    openBook->gameObject().SetActive(false);
    auto* book = Window(root, MURVALE_FIELD(c, panel_OpenBook), Row(10), {1000, 700});
    WordGrid(book, [&](GameObject* row, int i, const Place& place) {
        auto* word = MakeButton(row, "word" + std::to_string(i), "", place);
        word->gameObject().SetActive(false);
        btns_OpenBook.push_back(RefOf(word));
    });

    // the caught liar's last chance
    auto* lastChance = Window(root, MURVALE_FIELD(c, lastChancePanel), Row(11), {1000, 700});
    WordGrid(lastChance, [&](GameObject* row, int i, const Place& place) {
        auto* word = MakeLastChanceButton(row, "word" + std::to_string(i), place);
        word->gameObject().SetActive(false);
        btns_LastChance.push_back(word->SelfRef<LastChanceButton>());
    });

    // the round's summary, when the player keeps the result help on
    auto* help = Window(root, MURVALE_FIELD(c, popup_gameResult), Murvale::GetSafeText(Murvale::MultiOptionSceneText, 21),
                        {800, 900});
    MakeLabel(help, MURVALE_FIELD(c, txt_resultHelpPopup),
              theme.body.Colored(engine::Color::White()).Aligned(TextAnchor::UpperLeft), Place::Fill(30, 130, 30, 100));
    OnClickDo(MakeButton(help, "btn_OK", Murvale::GetSafeText(Murvale::commonText, 0), Place::Bottom(100, 20)), c,
              [](Multi_Ingame& m) {
                  if (auto* popup = m.popup_gameResult.Get()) popup->SetActive(false);
              });

    // the winners' effects: confetti over the screen and a burst from every
    // seat towards the target, which the result moves onto the liar's seat
    auto* confetti = &MakeRect(root, "confetiParticle", Place::Top(10))->gameObject();
    confetiParticle = confetti->AddComponent<engine::ParticleEffect>()->SelfRef<engine::ParticleEffect>();
    confetiParticle->burstCount = 60;
    confetiParticle->spread = 540;
    auto* target = &MakeRect(panel, MURVALE_FIELD(c, particleTarget), Place::Centered({10, 10}))->gameObject();
    particleTarget = target->SelfRef();
}
