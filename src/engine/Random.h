#pragma once
// Random numbers. Our own generator (PCG32), so a seed gives the same
// sequence on every platform and standard library.
#include <cstdint>

namespace engine {

// PCG32 (XSH-RR), 64-bit state.
class Pcg32 {
public:
    explicit Pcg32(std::uint64_t seed = 0x853c49e6748fea9bULL, std::uint64_t stream = 0xda3e39cb94b95bdbULL);
    void Seed(std::uint64_t seed, std::uint64_t stream = 0xda3e39cb94b95bdbULL);
    std::uint32_t Next();
    // Uniform in [0, bound); 0 when bound is 0.
    std::uint32_t Below(std::uint32_t bound);

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 1;
};

// The engine's global generator (seeded from the clock at start).
class Random {
public:
    static void InitState(int seed);
    // [minInclusive, maxExclusive); minInclusive when the range is empty or inverted.
    static int Range(int minInclusive, int maxExclusive);
    // [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // [0, 1], both ends included.
    static float Value();
};

// A generator of its own, seeded from the clock unless a seed is given
// (what the list shuffle uses).
class SystemRandom {
public:
    SystemRandom();
    explicit SystemRandom(int seed);
    // [0, INT_MAX).
    int Next();
    // [0, maxExclusive); 0 when maxExclusive <= 0.
    int Next(int maxExclusive);
    // [minInclusive, maxExclusive); minInclusive when the range is empty or inverted.
    int Next(int minInclusive, int maxExclusive);
    // [0, 1).
    double NextDouble();

private:
    Pcg32 gen_;
};

}  // namespace engine
