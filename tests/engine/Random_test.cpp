/*
 * Pins down the engine's random numbers: the raw generator against known outputs, then the bounds,
 * spread and repeatability of the two layers above it. Random keeps one shared state, so tests
 * that draw from it call InitState first. SystemRandom carries its own state in the object.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using engine::Random;
using engine::SystemRandom;

TEST(Pcg32, MatchesTheReferenceSequence) {
    // First outputs of the reference generator seeded with (42, 54).
    engine::Pcg32 gen(42, 54);
    const std::uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (std::uint32_t e : expected) EXPECT_EQ(gen.Next(), e);
}

TEST(Random, EmptyOrInvertedRangeGivesTheLowerBound) {
    Random::InitState(1);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 3), 5);
    // The bounds are as far inverted as int allows, so a plain max minus min would overflow before
    // the order is noticed.
    EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);

    SystemRandom sys(1);
    EXPECT_EQ(sys.Next(0), 0);
    EXPECT_EQ(sys.Next(-3), 0);
    EXPECT_EQ(sys.Next(7, 7), 7);
    EXPECT_EQ(sys.Next(7, -7), 7);
}

TEST(Random, RangeStaysInBoundsAndReachesEveryValue) {
    Random::InitState(12345);
    SystemRandom sys(12345);
    int seen[3] = {};
    int seenSys[3] = {};
    for (int i = 0; i < 3000; ++i) {
        const int r = Random::Range(-1, 2);
        ASSERT_GE(r, -1);
        ASSERT_LT(r, 2);
        // Shifts the values -1, 0 and 1 to the slots 0, 1 and 2.
        ++seen[r + 1];
        const int s = sys.Next(3);
        ASSERT_GE(s, 0);
        ASSERT_LT(s, 3);
        ++seenSys[s];
        // This span is wider than int can hold, so its width needs unsigned or 64-bit arithmetic.
        const int wide = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
        const float f = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        // The float range may return its upper bound, unlike the int range above.
        ASSERT_LE(f, 3.0f);
        const double d = sys.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    for (int i = 0; i < 3; ++i) {
        // 3000 draws over three values average 1000 each, so 800 leaves room for chance.
        EXPECT_GT(seen[i], 800) << i;
        EXPECT_GT(seenSys[i], 800) << i;
    }
}

TEST(Random, SameSeedSameSequence) {
    const auto draw = [](int seed) {
        Random::InitState(seed);
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) out.push_back(Random::Range(0, 1000));
        return out;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));

    const auto drawSys = [](SystemRandom r) {
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) out.push_back(r.Next(1000));
        return out;
    };
    EXPECT_EQ(drawSys(SystemRandom(7)), drawSys(SystemRandom(7)));
    // Clock-seeded generators made back to back still differ.
    EXPECT_NE(drawSys(SystemRandom()), drawSys(SystemRandom()));
}

}  // namespace
