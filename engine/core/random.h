#pragma once
// A seedable uniform random source. One instance lives in the engine; tests seed it.

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 5489U) : gen_(seed) {}
  void Seed(std::uint64_t seed) { gen_.seed(seed); }

  // Uniform in [min, max] (both ends included, as a designer expects of a float range).
  float Range(float min, float max) {
    if (!(min < max)) return min;
    return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0F))(gen_);
  }
  // Uniform integer in [min, max) ; returns min when the range is empty.
  int RangeInt(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(gen_);
  }
  // Uniform in [0, 1].
  float Value() { return Range(0.0F, 1.0F); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
