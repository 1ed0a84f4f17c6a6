/*
 * Shows a help text for a keyword and remembers in the player preferences whether it may show
 * again. One table ties each keyword to its text rows, and both the preference key and the text
 * are looked up there, so an unknown keyword gets neither. ShowHelpPopup fills the window and
 * gives the OK button the keyword; the press leads to CloseIngameHelpPopupWindow, which hides the
 * popup and stores the toggle under that same keyword.
 */
#include "3.Multi/1Multi_Ingame/IngamePopupManager.h"

#include <array>

#include "0.Common/Murvale.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

using MurvaleCommon::Murvale;

namespace {

struct Help {
    std::string_view keyword;
    int text;
    int more;  // a second text after the first, -1 for none
};

constexpr std::array<Help, 5> kHelps{{
    {"noLiar", 93, -1},
    {"liar", 94, -1},
    {"spy", 95, -1},
    {"oneWord", 97, 98},
    {"userInfo", 99, -1},
}};

// The result points into the constant table, so it stays valid for the whole run; null means the
// keyword has no help.
const Help* Find(std::string_view keyword) {
    for (const auto& h : kHelps)
        if (h.keyword == keyword) return &h;
    return nullptr;
}

}  // namespace

std::optional<std::string> IngamePopupManager::StoredKey(std::string_view keyword) {
    if (!Find(keyword)) return std::nullopt;
    return "help_" + std::string(keyword);
}

std::optional<std::string> IngamePopupManager::HelpText(std::string_view keyword) {
    const Help* h = Find(keyword);
    if (!h) return std::nullopt;
    std::string text = Murvale::GetSafeText(Murvale::IngameSceneText, h->text);
    if (h->more >= 0) text += Murvale::GetSafeText(Murvale::IngameSceneText, h->more);
    return text;
}

void IngamePopupManager::ShowHelpPopup(std::string_view keyword) {
    const auto key = StoredKey(keyword);
    if (!key) {
        engine::Log::Warning("IngamePopupManager: no help for '" + std::string(keyword) + "'");
        return;
    }
    // A key that was never stored reads as 0, so the help shows until a 1 has been written on
    // closing.
    if (engine::PlayerPrefs::Current().GetInt(*key, 0) == 1) return;
    // HelpText cannot be empty here, because StoredKey has just found the keyword in the same
    // table.
    if (auto* text = txt_helpPopup.Get()) text->text = *HelpText(keyword);
    if (auto* ok = btn_helpPopupOK.Get()) {
        // The button serves one keyword after another; an old listener left in place would also
        // write the toggle under the earlier keyword.
        ok->onClick.RemoveAllListeners();
        // The keyword is copied because the view may no longer be valid when the player presses
        // OK.
        ok->onClick.AddListener([self = SelfRef<IngamePopupManager>(), word = std::string(keyword)] {
            if (auto* c = self.Get()) c->CloseIngameHelpPopupWindow(word);
        });
    }
    if (auto* popup = popup_help.Get()) popup->SetActive(true);
}

void IngamePopupManager::CloseIngameHelpPopupWindow(std::string_view keyword) {
    if (auto* popup = popup_help.Get()) popup->SetActive(false);
    const auto key = StoredKey(keyword);
    if (!key) return;
    const auto* toggle = toggle_noMoreHelp.Get();
    // Closing with the toggle off, or without a toggle, stores 0, so the help comes back next
    // time.
    engine::PlayerPrefs::Current().SetInt(*key, toggle && toggle->isOn() ? 1 : 0);
}

IngamePopupManager* MakeIngamePopupManager(engine::SceneData* scene, engine::ui::Name name, int sortingOrder) {
    using namespace engine::ui;
    const Theme& theme = CurrentTheme();
    auto* canvas = MakeCanvas(scene, name.str(), {1080, 1920}, 0, sortingOrder);
    auto* root = &canvas->gameObject();
    auto* c = root->AddComponent<IngamePopupManager>();
    // the dimmed screen takes the taps the popup does not
    auto* shade = MakeImage(root, MURVALE_FIELD(c, popup_help), nullptr, Place::Fill(), engine::Color{0, 0, 0, 0.55f});
    auto* window = MakePanel(&shade->gameObject(), "Window", Place::Centered({900, 820}));
    window->cornerRadius = theme.panelCornerRadius;
    auto* w = &window->gameObject();
    MakeLabel(w, "txt_helpPopupTitle", theme.title, Place::Top(110, 20));
    auto* text = MakeLabel(w, MURVALE_FIELD(c, txt_helpPopup), theme.body.Aligned(TextAnchor::UpperLeft),
                           Place::Fill(50, 270, 50, 150));
    text->bestFit = true;
    text->bestFitMaxSize = theme.body.fontSize;
    MakeToggle(w, MURVALE_FIELD(c, toggle_noMoreHelp), "", Place::At({0, 0}, {50, 170}, {800, 70}, {0, 0}));
    MakeButton(w, MURVALE_FIELD(c, btn_helpPopupOK), "", Place::At({0.5f, 0}, {0, 40}, {360, theme.buttonHeight}, {0.5f, 0}));
    shade->gameObject().SetActive(false);
    return name.Bind(c);
}
