#pragma once
// A one-line text input. Typing goes through SetTextFromUser (the console)
// or the event system's keyboard calls (the window) while the field is
// focused. The text child always shows with rich text off.
#include <string>
#include <string_view>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {

enum class ContentType {
    Standard,
    Password,       // shown as '*'
    IntegerNumber,  // digits, and '-' only as the first character
};

class InputField : public Selectable, public PointerClickHandler {
public:
    Ref<Text> textComponent;
    Ref<Text> placeholder;  // shown while the text and the composition are empty
    // Most UTF-16 units kept (0: no limit).
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    bool readOnly = false;

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;  // submit or focus lost
    UiEvent<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    // Set by code: the content rules apply; onValueChanged fires on a change.
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);
    // Replaces the text as a player typing would (rules applied,
    // onValueChanged on a change). Ignored when not interactable or read-only.
    void SetTextFromUser(std::string_view value);
    // Appends committed typing at the end.
    void AppendFromUser(std::string_view value);
    void BackspaceFromUser();
    // Fires onSubmit and then ends the edit.
    void Submit();

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit (onEndEdit) when focused.
    void DeactivateInputField();
    const std::string& compositionString() const { return composition_; }
    void SetComposition(std::string_view value);

    // What the text child shows (masked for passwords, composition appended).
    std::string DisplayedText() const;
    // The text after the content rules and the limit.
    std::string Validate(std::string_view value) const;

    const char* Kind() const override { return "InputField"; }
    void OnPointerClick(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnDisable() override;
    void Start() override;
    // Keeps the text child and placeholder in step with the text.
    void Refresh();

private:
    std::string text_;
    std::string composition_;
    bool focused_ = false;
};

}  // namespace engine::ui
