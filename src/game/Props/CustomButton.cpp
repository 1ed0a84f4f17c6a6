#include "Props/CustomButton.h"

void CustomButton::OnPointerClick(engine::ui::PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// Listeners often hold the scene's controller; none may outlive the button.
void CustomButton::OnDestroy() { onClick.RemoveAllListeners(); }
