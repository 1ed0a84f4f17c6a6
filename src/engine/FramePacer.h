#pragma once
// Due times of the real clock's frames, one period apart. Waiting sleeps
// until the due time itself (no rounding to whole milliseconds, no spinning);
// a loop that fell more than a frame behind starts again from now instead of
// racing to catch up.
#include <chrono>

namespace engine {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Seconds between frames: 1 / Application::targetFrameRate (60 when unset).
    static double PeriodSeconds();

    // The first frame is due now.
    FramePacer() : due_(Clock::now()) {}

    Clock::time_point due() const { return due_; }
    bool IsDue(Clock::time_point now = Clock::now()) const { return now >= due_; }
    // Time left until the due time (zero when due).
    Clock::duration Left(Clock::time_point now = Clock::now()) const {
        return now >= due_ ? Clock::duration::zero() : due_ - now;
    }
    // A frame ran: the next one is due one period after this one.
    void FrameDone(Clock::time_point now = Clock::now());
    // Sleeps until the next frame is due.
    void SleepUntilDue() const;
    void Restart(Clock::time_point now = Clock::now()) { due_ = now; }

private:
    Clock::time_point due_;
};

}  // namespace engine
