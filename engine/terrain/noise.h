#pragma once
// Deterministic noise for terrain: the same seed gives the same world on every machine, so
// nothing here uses the standard library's distributions (their output is not specified).

#include <array>
#include <cstdint>

namespace engine {

// SplitMix64: a small, fast generator with a fully specified output sequence.
class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // Uniform in [0, 1).
  float Unit();
  // Uniform in [min, max).
  float Range(float min, float max) { return min + (max - min) * Unit(); }

 private:
  std::uint64_t state_;
};

// Classic 2D gradient (Perlin) noise from a seeded permutation.
class GradientNoise {
 public:
  explicit GradientNoise(std::uint64_t seed);
  // Roughly in [-1, 1]; 0 at every integer lattice point.
  float Sample(float x, float y) const;
  // Fractal sum of `octaves` layers, each `lacunarity` times the frequency and `persistence`
  // times the amplitude of the one before; normalised back into roughly [-1, 1].
  float Fractal(float x, float y, int octaves, float lacunarity, float persistence) const;

 private:
  std::array<std::uint8_t, 512> perm_{};
};

}  // namespace engine
