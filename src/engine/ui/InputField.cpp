/*
 * Holds the text of an input field and keeps its text child, placeholder and focus in step. Player
 * edits pass a read-only and input check and then join SetText, which applies the content rules
 * and notifies only on a change. Focus runs both ways with the event system: activating the field
 * selects its object, and deselecting the object ends the edit.
 */
#include "engine/ui/InputField.h"

#include "engine/Text.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

std::string InputField::Validate(std::string_view value) const {
    std::string out;
    if (contentType == ContentType::IntegerNumber) {
        // The '-' test looks at what was kept so far, not at the input position: "a-1-2" gives
        // "-12".
        for (char c : value)
            if ((c >= '0' && c <= '9') || (c == '-' && out.empty())) out.push_back(c);
    } else {
        out.assign(value);
    }
    if (characterLimit > 0) out = Utf16Cut(out, characterLimit);
    return out;
}

void InputField::SetTextWithoutNotify(std::string_view value) {
    text_ = Validate(value);
    Refresh();
}

void InputField::SetText(std::string_view value) {
    std::string v = Validate(value);
    if (v == text_) {
        // Needed even without a change, since AppendFromUser may just have cleared a composition
        // that the text child still shows.
        Refresh();
        return;
    }
    text_ = std::move(v);
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::SetTextFromUser(std::string_view value) {
    if (readOnly || !TakesInput()) return;
    SetText(value);
}

void InputField::AppendFromUser(std::string_view value) {
    if (readOnly || !TakesInput()) return;
    composition_.clear();
    SetText(text_ + std::string(value));
}

void InputField::BackspaceFromUser() {
    if (readOnly || !TakesInput() || text_.empty()) return;
    // Steps back over UTF-8 continuation bytes to the lead byte, so a whole code point is removed
    // and no broken sequence stays behind.
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    SetText(std::string_view(text_).substr(0, cut));
}

void InputField::Submit() {
    if (!TakesInput()) return;
    // A copy, so each listener gets the submitted value even if one of them changes text_.
    std::string value = text_;
    onSubmit.Invoke(value);
    if (focused_)
        DeactivateInputField();
    else
        onEndEdit.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (!TakesInput()) return;
    focused_ = true;
    if (EventSystem::currentSelectedGameObject() != &gameObject()) EventSystem::SetSelectedGameObject(&gameObject());
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before deselecting: OnDeselect calls this method too, and the early return then
    // keeps onEndEdit to one call per edit.
    focused_ = false;
    composition_.clear();
    Refresh();
    if (EventSystem::currentSelectedGameObject() == &gameObject()) EventSystem::SetSelectedGameObject(nullptr);
    onEndEdit.Invoke(text_);
}

void InputField::SetComposition(std::string_view value) {
    if (!focused_) return;
    composition_.assign(value);
    Refresh();
}

std::string InputField::DisplayedText() const {
    std::string shown;
    // One '*' per code point, not per byte.
    if (contentType == ContentType::Password)
        shown.assign(ToUtf32(text_).size(), '*');
    else
        shown = text_;
    return shown + composition_;
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnSelect() {
    Selectable::OnSelect();
    if (!focused_ && TakesInput()) {
        focused_ = true;
        Refresh();
    }
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Start() { Refresh(); }

void InputField::Refresh() {
    if (auto* t = textComponent.Get()) {
        t->richText = false;  // typed tags stay visible
        t->text = DisplayedText();
    }
    if (auto* p = placeholder.Get()) p->SetEnabled(text_.empty() && composition_.empty());
}

}  // namespace engine::ui
