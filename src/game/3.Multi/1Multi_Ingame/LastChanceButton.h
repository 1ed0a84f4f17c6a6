#pragma once
// A word button that is reused for one choice after another (the liar's
// candidate words, the daily quiz's answers): Set gives it a new word and
// drops every earlier listener, so an old choice can never fire again.
#include <string_view>

#include "engine/ui/Builders.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

class LastChanceButton : public engine::ui::Selectable, public engine::ui::PointerClickHandler {
public:
    engine::Ref<engine::ui::Text> wordText;
    engine::ui::UiEvent<> onClick;

    // Usable, labelled `word`, without listeners, shown; the caller then
    // adds its own listener.
    void Set(std::string_view word);
    // A click while usable.
    void Press();

    const char* Kind() const override { return "Button"; }
    void OnPointerClick(engine::ui::PointerEventData& data) override;
};

// A word button in the theme's look with its label "wordText".
LastChanceButton* MakeLastChanceButton(engine::GameObject* parent, engine::ui::Name name,
                                       const engine::ui::Place& place);
