#pragma once
// Turns window input into the UI's events: one pointer (the mouse, or the
// first finger down), committed and composed text, and the keys the UI
// knows. Coordinates come in window pixels with the origin at the top-left.
// Internal to src/engine/window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::window::detail {

class InputRouter {
public:
    static constexpr std::int64_t kMouse = -1;

    void PointerDown(std::int64_t pointer, float x, float y);
    void PointerMove(std::int64_t pointer, float x, float y);
    void PointerUp(std::int64_t pointer, float x, float y);
    // A wheel turned over a point: notches, y > 0 away from the user.
    void Wheel(float x, float y, float dx, float dy);
    // Moves are merged until the next press, release, wheel or Flush.
    void Flush();

    // The input method's text being composed ("" ends the composition).
    void TextEditing(std::string_view composition);
    void TextInput(std::string_view committed);
    void Backspace();
    void Enter();
    void Escape();
    void Close();

    bool composing() const { return !composition_.empty(); }
    // Forgets the composition (focus left the input field).
    void DropComposition();

private:
    struct Move {
        float x, y;
    };
    std::optional<std::int64_t> down_;
    std::optional<Move> pendingMove_;
    std::string composition_;
};

}  // namespace engine::window::detail
