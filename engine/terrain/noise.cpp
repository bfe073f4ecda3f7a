/*
 * Hashes lattice points through a shuffled table, blends gradient dot products between them, and
 * stacks such layers into fractal noise. The shuffle draws from the seeded integer generator, so
 * the seed alone fixes the table. Sampling changes no state, so the same point gives the same
 * value in whatever order points are read.
 */
#include "engine/terrain/noise.h"

#include <cmath>
#include <numeric>

namespace engine {

std::uint64_t SeededRandom::Next() {
  state_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

float SeededRandom::Unit() {
  // The top 24 bits fill a float's mantissa exactly.
  return static_cast<float>(Next() >> 40) / static_cast<float>(1U << 24);
}

GradientNoise::GradientNoise(std::uint64_t seed) {
  std::array<std::uint8_t, 256> p{};
  std::iota(p.begin(), p.end(), 0);
  SeededRandom random(seed);
  // Fisher-Yates shuffle from the top down: j is drawn from 0 to i, so the table stays a
  // permutation of 0 to 255.
  for (int i = 255; i > 0; --i) {
    const auto j = static_cast<int>(random.Next() % static_cast<std::uint64_t>(i + 1));
    std::swap(p[i], p[j]);
  }
  // The second copy lets Sample index without wrapping: its largest index is 255 + 255 + 1 = 511.
  for (int i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

namespace {

// The slope is zero at 0 and 1, so neighbouring cells join without a crease; Fade(0.5) is 0.5.
float Fade(float t) {
  return t * t * t * (t * (t * 6 - 15) + 10);
}

// Dot product of the offset with one of eight gradient directions picked by the hash.
float Gradient(std::uint8_t hash, float x, float y) {
  switch (hash & 7U) {
    case 0:
      return x + y;
    case 1:
      return -x + y;
    case 2:
      return x - y;
    case 3:
      return -x - y;
    case 4:
      return x;
    case 5:
      return -x;
    case 6:
      return y;
    default:
      return -y;
  }
}

}  // namespace

float GradientNoise::Sample(float x, float y) const {
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  // The mask also wraps negative cells (-1 becomes 255), so the pattern repeats every 256 cells.
  const int xi = static_cast<int>(fx) & 255;
  const int yi = static_cast<int>(fy) & 255;
  const float dx = x - fx;
  const float dy = y - fy;
  const float u = Fade(dx);
  const float v = Fade(dy);
  const std::uint8_t aa = perm_[perm_[xi] + yi];
  const std::uint8_t ab = perm_[perm_[xi] + yi + 1];
  const std::uint8_t ba = perm_[perm_[xi + 1] + yi];
  const std::uint8_t bb = perm_[perm_[xi + 1] + yi + 1];
  const float x1 = std::lerp(Gradient(aa, dx, dy), Gradient(ba, dx - 1, dy), u);
  const float x2 = std::lerp(Gradient(ab, dx, dy - 1), Gradient(bb, dx - 1, dy - 1), u);
  return std::lerp(x1, x2, v);
}

float GradientNoise::Fractal(float x, float y, int octaves, float lacunarity,
                             float persistence) const {
  float sum = 0;
  float amplitude = 1;
  float frequency = 1;
  float norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave is shifted so that the lattice zeros of the layers do not line up.
    const float shift = static_cast<float>(i) * 17.31F;
    sum += amplitude * Sample(x * frequency + shift, y * frequency - shift);
    norm += amplitude;
    amplitude *= persistence;
    frequency *= lacunarity;
  }
  // Three octaves at persistence 0.5 give a norm of 1.75; with no octaves the result is 0.
  return norm > 0 ? sum / norm : 0.0F;
}

}  // namespace engine
