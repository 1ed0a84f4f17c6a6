#pragma once
// A speech balloon that hides its object displayDuration seconds after it
// was shown or last refreshed.
#include <optional>

#include "engine/Object.h"
#include "engine/Task.h"

class ChatBallonController : public engine::Component {
public:
    float displayDuration = 3;  // seconds
    // Cancelled when the component is destroyed; ends a pending countdown.
    engine::CancellationSource cancelToken;

    // Starts the countdown again; nothing when none is running.
    void ResetTimer();

    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Task<void> Countdown();
    // one-shot, replaced at each restart of the countdown
    std::optional<engine::CompletionSource<>> resetSignal_;
};
