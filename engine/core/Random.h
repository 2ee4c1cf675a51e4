#pragma once
#include <cstdint>

namespace tt {

// The one seedable random source. Same seed, same sequence on every platform.
class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    // An integer in [min, max): the upper bound is excluded. Returns min when max <= min.
    int Range(int min, int max);
    // A real in [min, max]: both ends included.
    float Range(float min, float max);
    // A real in [0, 1], both ends included.
    float Value();
    std::uint64_t NextBits();

  private:
    std::uint64_t seed_ = 1;
    std::uint64_t s_[4]{};
};

}  // namespace tt
