/*
 * Small components added to existing buttons to switch them on and off. IngameBtn and MultiHostBtn
 * follow broadcasts of Multi_Ingame, while InteractableController locks its button for some
 * seconds after a click. Each is set up through its Attach, which returns null when there is
 * nothing to attach to.
 */
#include "3.Multi/1Multi_Ingame/IngameButtons.h"

#include "0.Common/Common.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"

IngameBtn* IngameBtn::Attach(engine::ui::Button* button, bool timeButton) {
    if (!button) return nullptr;
    auto* self = button->gameObject().AddComponent<IngameBtn>();
    self->btn = button->SelfRef<engine::ui::Button>();
    self->isTimeBtn = timeButton;
    // OnOff may deactivate this very object, and the same subscription has to bring it back, so it
    // must keep working while the object is inactive.
    Multi_Ingame::INGAME_BTN_ONOFF.Subscribe(*self, [self](bool onoff, bool hint) { self->OnOff(onoff, hint); });
    return self;
}

void IngameBtn::OnOff(bool onoff, bool hintBtnOnOff) {
    // The time button stays visible and follows only the first flag; other buttons follow only the
    // second. A call with (true, false) enables the time button and hides a hint button.
    if (isTimeBtn) {
        if (auto* b = btn.Get()) b->interactable = onoff;
    } else {
        gameObject().SetActive(hintBtnOnOff);
    }
}

MultiHostBtn* MultiHostBtn::Attach(engine::GameObject* button) {
    if (!button) return nullptr;
    auto* self = button->AddComponent<MultiHostBtn>();
    Multi_Ingame::BECOME_HOST.Subscribe(*self, [self](bool host) { self->OnOff(host); });
    return self;
}

void MultiHostBtn::OnOff(bool onOff) {
    if (auto* b = gameObject().GetComponent<engine::ui::Button>()) b->interactable = onOff;
    gameObject().SetActive(onOff);
}

InteractableController* InteractableController::Attach(engine::GameObject* object, int seconds,
                                                       engine::ui::Button* button) {
    if (!object) return nullptr;
    auto* self = object->AddComponent<InteractableController>();
    self->time = seconds;
    // A button passed in wins over the object's own. With neither, the component is returned but
    // locks nothing.
    if (!button) button = object->GetComponent<engine::ui::Button>();
    if (!button) return self;
    self->btn = button->SelfRef<engine::ui::Button>();
    // The button may sit on another object and outlive the controller, hence the lookup at each
    // click.
    button->onClick.AddPersistentListener([ref = self->SelfRef<InteractableController>()] {
        if (auto* c = ref.Get()) c->OnButtonClick();
    });
    return self;
}

void InteractableController::OnButtonClick() {
    auto* b = btn.Get();
    if (!b) return;
    // Locked before the routine starts, so a second click cannot start another countdown.
    b->interactable = false;
    StartRoutine(Unlock(time), "InteractableController.Unlock");
}

engine::Task<void> InteractableController::Unlock(int seconds) {
    // A time of 3 waits three one-second delays; zero or less unlocks without waiting.
    for (int i = 0; i < seconds; ++i) co_await engine::Delay(MurvaleCommon::Common::sec1);
    if (auto* b = btn.Get()) b->interactable = true;
}

void InteractableController::OnDisable() {
    // the routine stops with the object; the button must not stay locked
    if (auto* b = btn.Get()) b->interactable = true;
}
