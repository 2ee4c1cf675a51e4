/*
 * Produces a repeatable stream of numbers from one seed. Integer and real draws all advance the
 * same four-word state, so adding or reordering draws changes what later ones return.
 */
#include "engine/core/Random.h"

namespace tt {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    // SplitMix advances x by reference, so the four words differ; an all-zero state would yield
    // zeros forever.
    for (auto& s : s_) s = SplitMix(x);
}

// xoshiro256**
std::uint64_t Random::NextBits() {
    std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widening first keeps the subtraction from overflowing int when the bounds lie far apart.
    std::uint64_t span = std::uint64_t(std::int64_t(max) - std::int64_t(min));
    // Rejection keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For a span of 6 the limit is UINT64_MAX - 3, a multiple of 6.
    std::uint64_t r;
    do r = NextBits();
    while (r >= limit);
    return int(std::int64_t(min) + std::int64_t(r % span));
}

float Random::Value() {
    // 24 bits over 2^24 - 1 so that both 0 and 1 can come out.
    return float(double(NextBits() >> 40) / double((1u << 24) - 1));
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace tt
