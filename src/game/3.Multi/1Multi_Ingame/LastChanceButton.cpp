/*
 * Drives a word button that serves one choice after another. Set readies it for a word, the caller
 * then adds a listener to onClick, and a tap or a direct Press fires it.
 */
#include "3.Multi/1Multi_Ingame/LastChanceButton.h"

#include <string>

void LastChanceButton::Set(std::string_view word) {
    interactable = true;
    if (auto* label = wordText.Get()) engine::ui::SetPlayerText(label, std::string(word));
    // Listeners must be added after Set, since whatever was added before is removed here.
    onClick.RemoveAllListeners();
    gameObject().SetActive(true);
}

void LastChanceButton::Press() {
    // Taps and direct calls both pass this check, so a locked button fires nothing.
    if (TakesInput()) onClick.Invoke();
}

void LastChanceButton::OnPointerClick(engine::ui::PointerEventData&) { Press(); }

LastChanceButton* MakeLastChanceButton(engine::GameObject* parent, engine::ui::Name name,
                                       const engine::ui::Place& place) {
    using namespace engine::ui;
    const Theme& theme = CurrentTheme();
    auto* image = MakeImage(parent, name.str(), nullptr, place, theme.button);
    image->cornerRadius = theme.buttonCornerRadius;
    auto* button = image->gameObject().AddComponent<LastChanceButton>();
    button->targetGraphic = RefOf<Graphic>(image);
    MakeLabel(&image->gameObject(), MURVALE_FIELD(button, wordText), theme.buttonLabel, Place::Fill(8, 4, 8, 4));
    return name.Bind(button);
}
