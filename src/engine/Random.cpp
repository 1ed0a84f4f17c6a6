/*
 * Produces repeatable random numbers from a 64-bit state that Pcg32::Next advances by one multiply
 * and add per draw. Random draws from a single shared generator, while each SystemRandom owns its
 * own; both send integer ranges through RangeOf and Below. Without a given seed, the start value
 * comes from ClockSeed.
 */
#include "engine/Random.h"

#include <atomic>
#include <chrono>
#include <climits>

namespace engine {

Pcg32::Pcg32(std::uint64_t seed, std::uint64_t stream) { Seed(seed, stream); }

void Pcg32::Seed(std::uint64_t seed, std::uint64_t stream) {
    state_ = 0;
    // The increment must be odd for the state to run through its full period of 2^64.
    inc_ = (stream << 1) | 1;
    Next();
    state_ += seed;
    Next();
}

std::uint32_t Pcg32::Next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<std::uint32_t>(old >> 59);
    // The mask keeps the left shift at 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

std::uint32_t Pcg32::Below(std::uint32_t bound) {
    if (bound == 0) return 0;
    // Rejection keeps the draw unbiased.
    const std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
    for (;;) {
        const std::uint32_t r = Next();
        // With bound 6 the threshold is 2^32 mod 6 = 4: draws 0 to 3 are thrown away, and the
        // 4294967292 left divide evenly by 6.
        if (r >= threshold) return r % bound;
    }
}

namespace {

std::uint64_t ClockSeed() {
    // Two generators made in the same microsecond still differ.
    static std::atomic<std::uint64_t> counter{0};
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return now + 0x9E3779B97F4A7C15ULL * ++counter;
}

int RangeOf(Pcg32& gen, int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Subtracting in 64 bits avoids int overflow: INT_MIN to INT_MAX gives 4294967295, which still
    // fits 32 unsigned bits.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + gen.Below(span));
}

Pcg32& Global() {
    static Pcg32 gen(ClockSeed());
    return gen;
}

}  // namespace

void Random::InitState(int seed) { Global().Seed(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed))); }

int Random::Range(int minInclusive, int maxExclusive) { return RangeOf(Global(), minInclusive, maxExclusive); }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

float Random::Value() {
    // 24 bits fit a float exactly, so 0 and 1 are both reachable.
    return static_cast<float>(Global().Next() >> 8) / 16777215.0f;
}

SystemRandom::SystemRandom() : gen_(ClockSeed()) {}

SystemRandom::SystemRandom(int seed) : gen_(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed))) {}

int SystemRandom::Next() { return static_cast<int>(gen_.Below(INT_MAX)); }

int SystemRandom::Next(int maxExclusive) { return RangeOf(gen_, 0, maxExclusive); }

int SystemRandom::Next(int minInclusive, int maxExclusive) { return RangeOf(gen_, minInclusive, maxExclusive); }

double SystemRandom::NextDouble() {
    // 53 random bits over 2^53: [0, 1).
    const std::uint64_t hi = gen_.Next() >> 5;
    const std::uint64_t lo = gen_.Next() >> 6;
    // hi holds 27 bits and lo 26, so the largest joined value is 2^53 - 1.
    return static_cast<double>((hi << 26) | lo) / 9007199254740992.0;
}

}  // namespace engine
