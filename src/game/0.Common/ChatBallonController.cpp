#include "0.Common/ChatBallonController.h"

void ChatBallonController::ResetTimer() {
    if (resetSignal_) resetSignal_->TrySetResult();
}

void ChatBallonController::OnEnable() {
    // one countdown per showing; the routine also ends when the object is hidden
    StopAllRoutines();
    StartRoutine(Countdown(), "ChatBallonController.Countdown");
}

void ChatBallonController::OnDestroy() {
    // stop the countdown before the cancellation could wake it
    StopAllRoutines();
    resetSignal_.reset();
    cancelToken.Cancel();
}

engine::Task<void> ChatBallonController::Countdown() {
    const auto token = cancelToken.Token();
    for (;;) {
        engine::CompletionSource<> reset;
        resetSignal_ = reset;
        const std::size_t first = co_await engine::WhenAny(engine::Delay(displayDuration, token), reset.GetTask());
        if (first == 0) break;
    }
    resetSignal_.reset();
    // destruction is deferred to the end of the frame: a destroy earlier in
    // the frame in which the time runs out must still win
    if (IsDestroyed() || cancelToken.IsCancellationRequested()) co_return;
    gameObject().SetActive(false);
}
