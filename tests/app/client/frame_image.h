#pragma once
// A saved frame as colours from 0 to 1, and the measures the frame tests take of it.

#include <stb_image.h>
#include <glm/glm.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace client_test {

struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<glm::vec3> pixels;  // rows from the top

  glm::vec3 At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  glm::vec3 At(glm::vec2 p) const {
    return At(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
  }
};

inline FrameImage LoadFrame(const std::string& path) {
  FrameImage image;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
  if (!data) return image;
  const std::size_t count =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* p = data + i * 3;
    image.pixels.push_back(glm::vec3(p[0], p[1], p[2]) / 255.0F);
  }
  stbi_image_free(data);
  return image;
}

inline float Difference(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 d = glm::abs(a - b);
  return std::max({d.r, d.g, d.b});
}

// A rectangle of pixels, from the top left.
struct PixelRect {
  glm::vec2 min{0.0F};
  glm::vec2 max{0.0F};
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y;
  }
};

struct Region {
  glm::vec3 mean{0.0F};
  float spread = 0;      // standard deviation of brightness
  float greenShare = 0;  // pixels where green leads: land
  float blueShare = 0;   // pixels where blue leads: sky and water
};

// The rows from `fromRow` up to `toRow`, leaving out the pixels inside `skip`.
inline Region Measure(const FrameImage& image, int fromRow, int toRow,
                      const std::vector<PixelRect>& skip = {}) {
  Region r;
  double sum = 0, sumSq = 0;
  int n = 0, green = 0, blue = 0;
  for (int y = fromRow; y < toRow; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const glm::vec2 at(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F);
      if (std::any_of(skip.begin(), skip.end(),
                      [&](const PixelRect& s) { return s.Contains(at); })) {
        continue;
      }
      const glm::vec3 p = image.At(x, y);
      const double l = (p.r + p.g + p.b) / 3;
      r.mean += p;
      sum += l;
      sumSq += l * l;
      green += (p.g > p.r && p.g > p.b) ? 1 : 0;
      blue += (p.b > p.r && p.b >= p.g) ? 1 : 0;
      ++n;
    }
  }
  if (n == 0) return r;
  r.mean /= static_cast<float>(n);
  r.spread = static_cast<float>(std::sqrt(std::max(0.0, sumSq / n - (sum / n) * (sum / n))));
  r.greenShare = static_cast<float>(green) / static_cast<float>(n);
  r.blueShare = static_cast<float>(blue) / static_cast<float>(n);
  return r;
}

}  // namespace client_test

namespace client_test {

// A real frame of the island: a calm blue sky on top and a varied world with land below,
// the interface's rects left out.
inline ::testing::AssertionResult LooksLikeTheIsland(const FrameImage& image,
                                                     const std::vector<PixelRect>& skip = {}) {
  if (image.pixels.empty()) return ::testing::AssertionFailure() << "no picture";
  const Region top = Measure(image, 0, image.height / 10, skip);
  const Region lower = Measure(image, image.height / 2, image.height, skip);
  if (top.blueShare < 0.95F || top.mean.b < 0.6F || top.spread > 0.06F) {
    return ::testing::AssertionFailure()
           << "top rows are not sky: mean " << top.mean.r << "," << top.mean.g << "," << top.mean.b
           << " spread " << top.spread << " blue " << top.blueShare;
  }
  if (lower.spread < 0.03F || lower.greenShare < 0.05F) {
    return ::testing::AssertionFailure()
           << "lower half is not a world: spread " << lower.spread << " green " << lower.greenShare;
  }
  return ::testing::AssertionSuccess();
}

// A real frame of the game from the player's eyes: sky over most of the top rows (trees may
// stand in it) and land over most of the lower half, the interface's rects left out.
inline ::testing::AssertionResult LooksLikeTheGame(const FrameImage& image,
                                                   const std::vector<PixelRect>& skip = {}) {
  if (image.pixels.empty()) return ::testing::AssertionFailure() << "no picture";
  const Region top = Measure(image, 0, image.height / 10, skip);
  const Region lower = Measure(image, image.height / 2, image.height, skip);
  if (top.blueShare < 0.5F || top.mean.b < 0.4F) {
    return ::testing::AssertionFailure() << "top rows are not mostly sky: blue " << top.blueShare;
  }
  if (lower.greenShare < 0.5F && lower.spread < 0.03F) {
    return ::testing::AssertionFailure()
           << "lower half is not land: green " << lower.greenShare << " spread " << lower.spread;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace client_test
