/*
 * Records pointer and selection events as flags and derives a control's state from them when
 * asked, so a changed canvas group needs no notification. Clicks act only if TakesInput() holds at
 * that moment. Each change of a toggle's state goes through Toggle::Set(), which consults the
 * group and has it switch the others off; the group does that by calling Set() on them in turn.
 * Toggles and groups refer to each other by weak handles.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/ui/EventSystem.h"

namespace engine::ui {

// ---- Selectable ---------------------------------------------------------------

bool Selectable::IsInteractable() const { return interactable && GroupsAllowInteraction(gameObject()); }

SelectionState Selectable::currentSelectionState() const {
    // The order is the priority: a disabled control never shows as pressed, and a selected one
    // under the pointer shows Selected, not Highlighted.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (!gameObject().activeInHierarchy() || !IsInteractable()) return;
    EventSystem::SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
    EventSystem::SetSelectedGameObject(&gameObject());
}

// Unlike the press, the release is not guarded: a control made non-interactable while held must
// not stay pressed.
void Selectable::OnPointerUp(PointerEventData&) { pointerDown_ = false; }
void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }
void Selectable::OnSelect() { selected_ = true; }
void Selectable::OnDeselect() { selected_ = false; }

void Selectable::OnDisable() {
    pointerDown_ = pointerInside_ = false;
    // Clears the selection only if it is still this object, so that another object's selection
    // survives.
    if (selected_ && EventSystem::currentSelectedGameObject() == &gameObject()) EventSystem::SetSelectedGameObject(nullptr);
    selected_ = false;
}

// ---- Button -------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    // Checked here rather than in OnPointerClick(), so direct calls are guarded as well.
    if (!TakesInput()) return;
    onClick.Invoke();
}

// ---- Toggle -------------------------------------------------------------------

namespace {

// When this is false the toggle behaves as if it had no group: it may be switched off freely and
// leaves the others alone.
bool GroupInForce(const ToggleGroup* g, const Toggle& t) {
    return g && !g->IsDestroyed() && g->enabled() && g->gameObject().activeInHierarchy() &&
           t.gameObject().activeInHierarchy();
}

}  // namespace

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    // An unchanged value ends here: no event and no call to the group.
    if (isOn_ == value) return;
    ToggleGroup* g = group_.Get();
    const bool inGroup = GroupInForce(g, *this);
    if (inGroup && !value && !g->allowSwitchOff) {
        // the last toggle that is on stays on, and nothing changed
        bool othersOn = false;
        for (auto* t : g->toggles())
            if (t != this && t->isOn_) othersOn = true;
        if (!othersOn) return;
    }
    // Must be set before the group is told. With A on and B tapped, the group calls A's
    // Set(false), which is refused unless it finds another toggle on; B already counts by then.
    isOn_ = value;
    if (inGroup && isOn_) g->NotifyToggleOn(this, notify);
    ShowGraphic();
    // Comes last, so listeners find the graphic updated and the group already dealt with.
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (auto* gr = graphic.Get()) gr->SetEnabled(isOn_);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (auto* old = group_.Get()) old->UnregisterToggle(this);
    group_ = RefOf(newGroup);
    if (!newGroup) return;
    newGroup->RegisterToggle(this);
    // A toggle that joins while on wins: the members already on are switched off, with their
    // events.
    if (isOn_ && GroupInForce(newGroup, *this)) newGroup->NotifyToggleOn(this);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!TakesInput()) return;
    onClick.Invoke();
    // Reads isOn_ after onClick has run, so a listener that changed the state has its new value
    // flipped.
    Set(!isOn_, true);
}

void Toggle::OnEnable() { ShowGraphic(); }

void Toggle::OnDestroy() {
    if (auto* g = group_.Get()) g->UnregisterToggle(this);
}

// ---- ToggleGroup --------------------------------------------------------------

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle) return;
    for (auto& r : toggles_)
        if (r.Get() == toggle) return;
    toggles_.push_back(RefOf(toggle));
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Also drops handles that have become empty, which nothing else removes from the list.
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.Get() == toggle; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    // Returns a copy, so callbacks that register or unregister toggles do not disturb a loop over
    // the result.
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (auto* t = r.Get(); t && !t->IsDestroyed()) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto* t : toggles())
        if (t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool keep = allowSwitchOff;
    // Lifted for the loop, or the last toggle that is on would refuse to go off; the setting is
    // put back afterwards.
    allowSwitchOff = true;
    for (auto* t : toggles()) t->Set(false, sendCallback);
    allowSwitchOff = keep;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // Expects the given toggle to be on already and does not switch it on. Set(false) on the
    // others cannot call back into here, since only switching on notifies the group.
    for (auto* t : toggles())
        if (t != toggle && t->isOn()) t->Set(false, sendCallback);
}

}  // namespace engine::ui
