/*
 * Builds the parts of an option panel from the sizes held in OptionRows. A caller makes a row in a
 * column, then adds labels, values, buttons and switches to the object it got back. Rows are
 * placed from the column's top centre, parts from the row's left middle. The methods are const and
 * keep no record of what they made, so the caller holds on to the returned pointers it needs.
 */
#include "0.Common/OptionRows.h"

#include <utility>

using namespace engine::ui;

// Zero or a negative height falls back to the shared one: with height 60, passing 0 gives 60 and
// passing 90 gives 90. Labels and values keep the shared height even in a taller row.
engine::GameObject* OptionRows::Row(engine::GameObject* column, Name name, float rowHeight) const {
    const float h = rowHeight > 0 ? rowHeight : height;
    return &MakeRow(column, std::move(name), Place::At({0.5f, 1}, {0, 0}, {width, h}), spacing)->gameObject();
}

engine::GameObject* OptionRows::LabelledRow(engine::GameObject* column, Name name, Name label) const {
    auto* row = Row(column, std::move(name));
    Label(row, std::move(label));
    return row;
}

Text* OptionRows::Label(engine::GameObject* row, Name name) const {
    return MakeLabel(row, std::move(name), CurrentTheme().small, Place::At({0, 0.5f}, {0, 0}, {labelWidth, height}));
}

Place OptionRows::Control(float controlWidth) const {
    return Place::At({0, 0.5f}, {0, 0}, {controlWidth, controlHeight});
}

// The width falls back to buttonWidth in the same way when it is not above zero.
Button* OptionRows::Small(engine::GameObject* row, Name name, std::string label, std::function<void()> action,
                          float smallWidth) const {
    auto* button = MakeButton(row, std::move(name), std::move(label), Control(smallWidth > 0 ? smallWidth : buttonWidth));
    button->onClick.AddPersistentListener(std::move(action));
    return button;
}

Text* OptionRows::Value(engine::GameObject* row, Name name, float valueWidth) const {
    return MakeLabel(row, std::move(name), CurrentTheme().body.Aligned(TextAnchor::MiddleCenter),
                     Place::At({0, 0.5f}, {0, 0}, {valueWidth, height}));
}

Toggle* OptionRows::Switch(engine::GameObject* row, Name name, std::string label, ToggleGroup* group,
                           float toggleWidth) const {
    return MakeToggle(row, std::move(name), std::move(label), Control(toggleWidth > 0 ? toggleWidth : switchWidth),
                      group);
}

// An empty function adds no listener. The listener sits in the toggle's own event, which is why it
// can keep a plain pointer to that toggle. Each call adds one more listener and replaces none.
void OnToggled(Toggle* toggle, std::function<void(const Toggle&)> changed) {
    if (!changed) return;
    toggle->onValueChanged.AddPersistentListener([toggle, changed = std::move(changed)](bool) { changed(*toggle); });
}
