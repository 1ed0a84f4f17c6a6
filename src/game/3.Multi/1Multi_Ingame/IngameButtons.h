#pragma once
// Small self-wiring buttons of the match screen: the talk-phase time buttons
// and the hint buttons (IngameBtn), the host-only buttons (MultiHostBtn), a
// button that locks itself for a while after a press
// (InteractableController), and ConfuncManager, which only holds the match.
// The room-event buttons subscribe when they are attached and stop with
// their button.
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Selectable.h"

class Multi_Ingame;

class IngameBtn : public engine::Component {
public:
    engine::Ref<engine::ui::Button> btn;
    bool isTimeBtn = true;

    // Puts the behaviour on `button` and follows INGAME_BTN_ONOFF from now on,
    // so a hint button built hidden still hears when to show.
    static IngameBtn* Attach(engine::ui::Button* button, bool isTimeBtn);

    // A time button becomes usable or not by `onoff`; any other button is
    // shown or hidden by `hintBtnOnOff`.
    void OnOff(bool onoff, bool hintBtnOnOff);
};

class MultiHostBtn : public engine::Component {
public:
    // Follows BECOME_HOST from now on.
    static MultiHostBtn* Attach(engine::GameObject* button);

    // Usable and shown exactly for the host.
    void OnOff(bool onOff);
};

class InteractableController : public engine::Component {
public:
    int time = 1;  // seconds the button stays locked after a press
    engine::Ref<engine::ui::Button> btn;

    // Locks `button` (its own when null) for `seconds` after every press.
    static InteractableController* Attach(engine::GameObject* object, int seconds, engine::ui::Button* button = nullptr);

    void OnButtonClick();

    void OnDisable() override;

private:
    engine::Task<void> Unlock(int seconds);
};

class ConfuncManager : public engine::Component {
public:
    engine::Ref<Multi_Ingame> manager;
};
