#pragma once
// Typing a text into a label on the frame loop: one code point every step,
// so an emoji never shows half, and with rich text on a whole tag at once,
// so the label never shows half a tag ("<col").
#include <functional>
#include <string>

#include "engine/Task.h"
#include "engine/ui/Text.h"

namespace engine::ui {

struct TypewriterOptions {
    // Seconds between two characters (engine time, so the virtual clock too).
    double step = 0.01;
    // A cancellation ends the typing where it is (the wait throws TaskCanceled).
    CancellationToken cancel;
    // Runs after each character appears (the typing sound).
    std::function<void()> onCharacter;
};

// Appends `text` to the label's text, one step at a time (see TypingSteps),
// waiting `step` after each character. Ends early when the label is gone.
// The label's rich-text setting when typing starts decides what a tag is.
// Build the options as a named value: g++ 12 may destroy a braced temporary
// inside a co_await expression twice.
Task<void> TypeInto(Ref<Text> label, std::string text, TypewriterOptions options = {});

}  // namespace engine::ui
