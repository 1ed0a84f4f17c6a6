#pragma once
// A selectable used as a shop-style button: its own click event and three
// display fields (picture, description, price).
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class CustomButton : public engine::ui::Selectable, public engine::ui::PointerClickHandler {
public:
    engine::ui::UiEvent<> onClick;
    engine::Ref<engine::ui::Image> itemImage;
    engine::Ref<engine::ui::Text> description;
    engine::Ref<engine::ui::Text> price;

    // The console lists it with the other buttons.
    const char* Kind() const override { return "Button"; }
    // Runs onClick while the control is active and interactable.
    void OnPointerClick(engine::ui::PointerEventData& data) override;
    void OnDestroy() override;
};
