#include "Props/Badge.h"

#include <gtest/gtest.h>

#include <set>

#include "0.Common/Murvale.h"
#include "engine/DateTime.h"
#include "engine/Random.h"

namespace {

using MurvaleCommon::Murvale;

TEST(BadgeLook, TierPicksBadgeAndStar) {
    struct Case {
        int lp;
        int tier, badge, star;
    };
    const Case cases[] = {
        {1, 0, 0, 0},  // an empty seat
        {74, 0, 0, 0},
        {75, 1, 0, 1},
        {125, 3, 0, 3},
        {150, 4, 0, 4},
        {180, 5, 1, 0},
        {2500, 50, 10, 0},
        {4030, 64, 12, 4},
        {4150, 65, 13, 5},
        {26499, 128, 13, 68},
        {26500, 129, 13, 69},
    };
    for (const auto& c : cases) {
        const auto look = Badge::LookOf(c.lp, 0, 0);
        EXPECT_EQ(look.tier, c.tier) << c.lp;
        EXPECT_EQ(look.badge, c.badge) << c.lp;
        EXPECT_EQ(look.star, c.star) << c.lp;
    }
}

TEST(BadgeLook, ShineAndAuraFollowTheFlagsOfOne) {
    Badge badge;
    badge.Set(500, 1, 0);
    EXPECT_TRUE(badge.look().shine);
    EXPECT_FALSE(badge.look().aura);
    badge.Set(500, 0, 1);
    EXPECT_FALSE(badge.look().shine);
    EXPECT_TRUE(badge.look().aura);
    badge.Set(500, 2, 2);
    EXPECT_FALSE(badge.look().shine);
    EXPECT_FALSE(badge.look().aura);
}

class AprilFirst : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Clock::UseSystemTimeZone();
        engine::Clock::UseSystem();
    }

    // The tiers that 40 badges of 74 LP show at that instant and zone.
    static std::set<int> TiersShown(const char* utc, int zoneMinutes) {
        engine::Clock::SetFixed(*engine::DateTime::ParseIso8601(utc));
        engine::Clock::SetTimeZoneOffsetMinutes(zoneMinutes);
        engine::Random::InitState(5);
        std::set<int> tiers;
        Badge badge;
        for (int i = 0; i < 40; ++i) {
            badge.Set(74, 0, 0);
            tiers.insert(badge.look().tier);
        }
        return tiers;
    }
};

TEST_F(AprilFirst, ByTheLocalDateTheBadgeShowsRandomTiers) {
    // 15:30 UTC on 31 March is already 1 April in UTC+9.
    const auto seoul = TiersShown("2026-03-31T15:30:00Z", 540);
    EXPECT_GT(seoul.size(), 5u);
    EXPECT_EQ(seoul.count(0), 0u);  // a drawn threshold is reached: tier 1 at least
    EXPECT_LE(*seoul.rbegin(), 129);

    EXPECT_EQ(TiersShown("2026-03-31T15:30:00Z", 0), std::set<int>{0});
    EXPECT_EQ(TiersShown("2026-04-01T15:30:00Z", 540), std::set<int>{0});  // 2 April there
    EXPECT_GT(TiersShown("2026-04-02T03:00:00Z", -300).size(), 5u);      // still 1 April, 22:00
    EXPECT_GT(TiersShown("2027-04-01T00:00:00Z", 0).size(), 5u);
}

}  // namespace
