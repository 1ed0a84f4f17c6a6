#pragma once
// The rows of an option panel, stacked in a column: each row one size, its
// label on the left and its controls after it, left to right, all of one
// height. The room creation scene, the room option scene and the room
// settings panel each give their own sizes.
#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

struct OptionRows {
    float width;          // of a row
    float height;         // of a row, and of its labels and values
    float labelWidth;     // of a row's label
    float spacing;        // between a row's parts
    float controlHeight;  // of a row's buttons and switches
    float buttonWidth;    // of a small button, unless given
    float switchWidth;    // of a switch, unless given

    // A row without a label; `rowHeight` 0 is the rows' height.
    engine::GameObject* Row(engine::GameObject* column, engine::ui::Name name, float rowHeight = 0) const;
    // A row with its label first.
    engine::GameObject* LabelledRow(engine::GameObject* column, engine::ui::Name name, engine::ui::Name label) const;
    // A label as wide as the rows' labels.
    engine::ui::Text* Label(engine::GameObject* row, engine::ui::Name name) const;
    // The place of a control in a row, `controlWidth` wide.
    engine::ui::Place Control(float controlWidth) const;
    // A small button; `smallWidth` 0 is the rows' button width.
    engine::ui::Button* Small(engine::GameObject* row, engine::ui::Name name, std::string label,
                              std::function<void()> action, float smallWidth = 0) const;
    // A number or a setting shown in the row, centred.
    engine::ui::Text* Value(engine::GameObject* row, engine::ui::Name name, float valueWidth = 120) const;
    // A switch; `toggleWidth` 0 is the rows' switch width.
    engine::ui::Toggle* Switch(engine::GameObject* row, engine::ui::Name name, std::string label = "",
                               engine::ui::ToggleGroup* group = nullptr, float toggleWidth = 0) const;
};

// Calls `changed` with the toggle at every change of its state.
void OnToggled(engine::ui::Toggle* toggle, std::function<void(const engine::ui::Toggle&)> changed);
