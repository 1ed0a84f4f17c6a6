/*
 * Schedules frames against a moving due time at the application's target rate.
 */
#include "engine/FramePacer.h"

#include <thread>

#include "engine/Application.h"

namespace engine {

double FramePacer::PeriodSeconds() {
    const int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
    return 1.0 / fps;
}

void FramePacer::FrameDone(Clock::time_point now) {
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(PeriodSeconds()));
    // Counted from the old due time, not from now, so small delays do not add up.
    due_ += period;
    if (due_ + period < now) due_ = now;  // more than a frame behind: no burst of frames
}

void FramePacer::SleepUntilDue() const {
    if (Clock::now() < due_) std::this_thread::sleep_until(due_);
}

}  // namespace engine
