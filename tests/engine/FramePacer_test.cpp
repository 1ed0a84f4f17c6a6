// Due times of the real clock's frames, checked with given instants (no sleeping).
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/FramePacer.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

class FramePacerTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = Application::targetFrameRate; }
    void TearDown() override { Application::targetFrameRate = saved_; }
    int saved_ = 60;
};

TEST_F(FramePacerTest, FramesAreDueOnePeriodApartWithoutDriftOrBursts) {
    Application::targetFrameRate = 50;  // 20 ms
    const auto t0 = FramePacer::Clock::now();
    FramePacer pacer;
    pacer.Restart(t0);
    EXPECT_TRUE(pacer.IsDue(t0));

    // a frame that took 3 ms: the next is due 20 ms after the last due time, not after its end
    pacer.FrameDone(t0 + 3ms);
    EXPECT_EQ(pacer.due(), t0 + 20ms);
    EXPECT_FALSE(pacer.IsDue(t0 + 19ms));
    EXPECT_EQ(pacer.Left(t0 + 19500us), 500us);  // to the sub-millisecond, not rounded
    EXPECT_EQ(pacer.Left(t0 + 25ms), FramePacer::Clock::duration::zero());

    // less than a frame late: the next frame keeps its place
    pacer.FrameDone(t0 + 35ms);
    EXPECT_EQ(pacer.due(), t0 + 40ms);
    // far behind: the next frame is due now, not a burst of missed ones
    pacer.FrameDone(t0 + 200ms);
    EXPECT_EQ(pacer.due(), t0 + 200ms);
}

TEST_F(FramePacerTest, PeriodFollowsTheTargetFrameRate) {
    for (auto [fps, seconds] : {std::pair{60, 1.0 / 60}, {30, 1.0 / 30}, {0, 1.0 / 60}, {-5, 1.0 / 60}}) {
        Application::targetFrameRate = fps;
        EXPECT_DOUBLE_EQ(FramePacer::PeriodSeconds(), seconds) << fps;
    }
}

}  // namespace
