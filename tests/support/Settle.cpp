/*
 * Runs engine frames until the net layer stays quiet for two in a row or the wall-clock deadline
 * passes. The overload with a fixed number wraps it in a callable for the other, which asks for
 * the held count again on each frame.
 */
#include "support/Settle.h"

#include <chrono>

#include "engine/MainThread.h"
#include "net/Net.h"

namespace testsupport {

bool Settle(engine::Engine& engine, int held, double timeoutSeconds) {
    return Settle(engine, [held] { return held; }, timeoutSeconds);
}

bool Settle(engine::Engine& engine, const std::function<int()>& held, double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    // a frame that starts a request right after an answer is not yet quiet
    int quietFrames = 0;
    while (true) {
        engine.Tick(engine.virtualClock() ? 0.0 : -1.0);
        const bool quiet = net::InFlight() <= held() && !engine::HasPostedWork();
        // One busy frame starts the count over.
        quietFrames = quiet ? quietFrames + 1 : 0;
        if (quietFrames >= 2) return true;
        if (Clock::now() >= deadline) return false;
        // Waits briefly only while busy; after a first quiet frame the confirming one follows at
        // once.
        if (!quiet) engine::WaitForPostedWork(0.001);
    }
}

}  // namespace testsupport
