#pragma once
// Controls that take input: the Selectable base, buttons, toggles and
// toggle groups.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

// Tints the window backend applies to the target graphic per state.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor = Rgb(245, 245, 245);
    Color pressedColor = Rgb(200, 200, 200);
    Color selectedColor = Rgb(245, 245, 245);
    Color disabledColor = Rgb(200, 200, 200, 128);
};

// Base of the controls. Derive and add PointerClickHandler for a control
// with its own click handling.
class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    RectTransform* rectTransform() const { return RectOf(&gameObject()); }
    // Own flag and every canvas group above allows interaction.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    // Makes this the event system's selected object.
    void Select();
    // The widget kind the automation console reports.
    virtual const char* Kind() const { return "Selectable"; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnDisable() override;

protected:
    // Live and interactable: what a press, a click or typing needs.
    bool TakesInput() const { return isActiveAndEnabled() && IsInteractable(); }

    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
};

class Button : public Selectable, public PointerClickHandler {
public:
    UiEvent<> onClick;

    const char* Kind() const override { return "Button"; }
    void OnPointerClick(PointerEventData& data) override;
    // A click: onClick runs when the button is active and interactable.
    void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
public:
    // Shown while on (the check mark).
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;
    // Runs on a tap before the state changes, so listeners see the old state.
    UiEvent<> onClick;

    bool isOn() const { return isOn_; }
    // Fires onValueChanged when the state changes. In a group that does not
    // allow switching off, the one toggle that is on stays on.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    const char* Kind() const override { return "Toggle"; }
    // A tap: onClick, then the state flips (see SetIsOn).
    void OnPointerClick(PointerEventData& data) override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic();
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

// At most one toggle of the group is on.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    std::vector<Toggle*> toggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Turns the other toggles off.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine::ui
