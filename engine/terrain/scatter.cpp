/*
 * Throws random spots at the height field for each rule and keeps those that pass its patch,
 * height, slope, water and spacing tests. One spacing grid is shared by all rules, so the order of
 * the rules matters: an earlier rule gets first pick of the ground, and later ones must fit around
 * it.
 */
#include "engine/terrain/scatter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "engine/terrain/noise.h"

namespace engine {

namespace {

// Buckets of placed things, so a new spot only checks its neighbourhood.
class SpacingGrid {
 public:
  explicit SpacingGrid(float cell) : cell_(cell) {}

  bool IsFree(glm::vec2 p, float spacing) const {
    // Scatter makes the cell at least as large as the widest spacing, so for a positive spacing
    // this is 1 and the nine cells around p are searched.
    const int reach = static_cast<int>(std::ceil(spacing / cell_));
    const glm::ivec2 c = CellOf(p);
    for (int dz = -reach; dz <= reach; ++dz) {
      for (int dx = -reach; dx <= reach; ++dx) {
        auto it = cells_.find(Key(c + glm::ivec2(dx, dz)));
        if (it == cells_.end()) continue;
        for (const Entry& e : it->second) {
          // The wider of the two spacings wins: a thing with spacing 2 still stays 10 metres from
          // one placed with 10.
          const float keep = std::max(spacing, e.spacing);
          if (glm::dot(e.p - p, e.p - p) < keep * keep) return false;
        }
      }
    }
    return true;
  }

  void Add(glm::vec2 p, float spacing) { cells_[Key(CellOf(p))].push_back({p, spacing}); }

 private:
  struct Entry {
    glm::vec2 p;
    float spacing;
  };
  glm::ivec2 CellOf(glm::vec2 p) const {
    return {static_cast<int>(std::floor(p.x / cell_)), static_cast<int>(std::floor(p.y / cell_))};
  }
  static std::int64_t Key(glm::ivec2 c) {
    // The unsigned cast stops a negative c.y from sign-extending over the bits that hold c.x.
    return (static_cast<std::int64_t>(c.x) << 32) ^ static_cast<std::uint32_t>(c.y);
  }

  float cell_;
  std::unordered_map<std::int64_t, std::vector<Entry>> cells_;
};

float LargestSpacing(const std::vector<ScatterRule>& rules) {
  // Starting at 1 keeps the cell size, which CellOf divides by, above zero even with no rules.
  float largest = 1;
  for (const ScatterRule& r : rules) largest = std::max(largest, r.spacing);
  return largest;
}

}  // namespace

std::vector<ScatterInstance> Scatter(const HeightField& field, float seaLevel,
                                     const WaterTest& isWater,
                                     const std::vector<ScatterRule>& rules, std::uint64_t seed) {
  std::vector<ScatterInstance> placed;
  SpacingGrid grid(LargestSpacing(rules));
  const glm::vec2 lo = field.Origin();
  const glm::vec2 extent = field.Extent();
  constexpr int kTriesPerThing = 40;

  for (std::size_t ruleIndex = 0; ruleIndex < rules.size(); ++ruleIndex) {
    const ScatterRule& rule = rules[ruleIndex];
    // Each rule draws from its own stream, so appending a rule leaves the earlier ones in
    // place.
    SeededRandom random(seed * 0x100000001B3ULL + ruleIndex * 0x9E3779B9ULL + 1);
    const GradientNoise patches(seed ^ (0xC2B2AE35ULL * (ruleIndex + 1)));
    const float patchSize = std::max(30.0F, rule.spacing * 12);
    int made = 0;
    for (int attempt = 0; attempt < rule.count * kTriesPerThing && made < rule.count; ++attempt) {
      const glm::vec2 p(lo.x + random.Unit() * extent.x, lo.y + random.Unit() * extent.y);
      // All the rolls are drawn before any test, so an attempt uses up five numbers whether or not
      // its spot is kept.
      const float keepChance = random.Unit();
      const float scaleRoll = random.Unit();
      const float yawRoll = random.Unit();
      if (rule.clustering > 0) {
        const float density =
            0.5F + 0.5F * patches.Fractal(p.x / patchSize, p.y / patchSize, 3, 2.0F, 0.5F) * 1.6F;
        // With clustering 0.5 and density 0.2 the threshold is 0.6, so about four spots in ten are
        // dropped here.
        if (keepChance > std::lerp(1.0F, std::clamp(density, 0.0F, 1.0F), rule.clustering)) {
          continue;
        }
      }
      const float height = field.Height(p.x, p.y);
      const float above = height - seaLevel;
      if (above < rule.minHeight || above > rule.maxHeight) continue;
      if (field.SlopeDegrees(p.x, p.y) > rule.maxSlope) continue;
      // An empty isWater means no water test; calling it would throw.
      if (isWater && isWater(p.x, p.y)) continue;
      if (!grid.IsFree(p, rule.spacing)) continue;
      grid.Add(p, rule.spacing);
      placed.push_back({rule.kind, glm::vec3(p.x, height, p.y),
                        yawRoll * 2.0F * std::numbers::pi_v<float>,
                        std::lerp(rule.minScale, rule.maxScale, scaleRoll)});
      ++made;
    }
  }
  return placed;
}

}  // namespace engine
