/*
 * Types a text into a label by appending the slices between the offsets from TypingSteps, with a
 * wait after each.
 */
#include "engine/ui/Typewriter.h"

#include <utility>

namespace engine::ui {

Task<void> TypeInto(Ref<Text> label, std::string text, TypewriterOptions options) {
    const auto* start = label.Get();
    if (!start) co_return;
    const auto steps = TypingSteps(text, start->richText);
    std::size_t shown = 0;
    for (const std::size_t end : steps) {
        options.cancel.ThrowIfCancellationRequested();
        // Looked up again for each step, as the label may have been destroyed during the wait.
        auto* l = label.Get();
        if (!l) co_return;
        l->text.append(text, shown, end - shown);
        shown = end;
        if (options.onCharacter) options.onCharacter();
        co_await Delay(options.step, options.cancel);
    }
    // a text of tags only has no character to wait for
    if (shown < text.size())
        if (auto* l = label.Get()) l->text.append(text, shown);
}

}  // namespace engine::ui
