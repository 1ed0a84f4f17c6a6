#include "engine/window/detail/Input.h"

#include "engine/Application.h"
#include "engine/ui/EventSystem.h"

namespace engine::window::detail {
namespace {

float UpY(float y) { return static_cast<float>(Screen::height) - y; }

}  // namespace

void InputRouter::PointerDown(std::int64_t pointer, float x, float y) {
    if (down_) return;  // a second finger is not a pointer
    Flush();
    down_ = pointer;
    ui::EventSystem::PointerDown(x, UpY(y));
}

void InputRouter::PointerMove(std::int64_t pointer, float x, float y) {
    // the mouse hovers without a press; a finger only moves while down
    if (down_ ? *down_ != pointer : pointer != kMouse) return;
    pendingMove_ = Move{x, y};
}

void InputRouter::PointerUp(std::int64_t pointer, float x, float y) {
    if (!down_ || *down_ != pointer) return;
    Flush();
    down_.reset();
    ui::EventSystem::PointerUp(x, UpY(y));
}

void InputRouter::Wheel(float x, float y, float dx, float dy) {
    if (dx == 0 && dy == 0) return;
    Flush();
    ui::EventSystem::Scroll(x, UpY(y), {dx, dy});
}

void InputRouter::Flush() {
    if (!pendingMove_) return;
    const Move m = *pendingMove_;
    pendingMove_.reset();
    ui::EventSystem::PointerMove(m.x, UpY(m.y));
}

void InputRouter::TextEditing(std::string_view composition) {
    if (composition == composition_) return;
    composition_ = std::string(composition);
    ui::EventSystem::SetComposition(composition_);
}

void InputRouter::TextInput(std::string_view committed) {
    if (!composition_.empty()) {
        composition_.clear();
        ui::EventSystem::SetComposition({});
    }
    if (!committed.empty()) ui::EventSystem::TypeText(committed);
}

// While a syllable is being composed the input method owns Backspace and
// Enter; they reach the field only once the composition is done.
void InputRouter::Backspace() {
    if (!composing()) ui::EventSystem::Backspace();
}

void InputRouter::Enter() {
    if (!composing()) ui::EventSystem::Enter();
}

void InputRouter::Escape() { ui::EventSystem::Escape(); }

void InputRouter::Close() { Application::Quit(); }

void InputRouter::DropComposition() {
    if (!composition_.empty()) {
        composition_.clear();
        ui::EventSystem::SetComposition({});
    }
}

}  // namespace engine::window::detail
