#pragma once
// Shared between the UI sources only.

namespace engine::ui::detail {

// Subscribes the per-frame layout to the engine's frame hooks (once per
// engine; dropped at engine shutdown).
void EnsureFrameHooks();

}  // namespace engine::ui::detail
