/*
 * Reads an island's parameters from JSON and turns them into terrain, a lake and scenery.
 * ShapeIsland raises land from seeded noise under a radial mask, then searches for a spot where
 * the lake fits and carves it; GenerateIsland scatters scenery over the result. The order matters,
 * because each stage reads the heights the one before it left. The parsing functions check ranges
 * as they read, and the shaping code relies on those limits, such as falloff.start lying below
 * falloff.end.
 */
#include "engine/terrain/island.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/content/content_fields.h"
#include "engine/content/content_json.h"
#include "engine/core/json_number.h"
#include "engine/terrain/noise.h"

namespace engine {

using Json = nlohmann::json;

// ---- Shape ----

namespace {

float SmoothStep(float edge0, float edge1, float x) {
  // Needs edge0 below edge1, as equal edges would divide by zero. A quarter of the way between
  // them the result is 0.0625 * 2.5, about 0.156.
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0F, 1.0F);
  return t * t * (3 - 2 * t);
}

void RaiseLand(const IslandParams& p, HeightField& field) {
  const GradientNoise land(p.seed);
  // A seed of its own gives the coastline a noise pattern separate from that of the hills.
  const GradientNoise coast(p.seed ^ 0x5BD1E995ULL);
  const float half = p.size / 2;
  const float coastScale = p.size * 0.2F;
  for (int r = 0; r < field.Rows(); ++r) {
    for (int c = 0; c < field.Columns(); ++c) {
      const glm::vec2 pos = field.SamplePosition(c, r);
      // The wobble is clamped so that the borders always end up at sea, whatever the noise.
      const float wobble = std::clamp(
          coast.Fractal(pos.x / coastScale, pos.y / coastScale, 3, 2.0F, 0.5F) * 1.8F, -1.0F, 1.0F);
      // Before the wobble d is 1 at the middle of a side and more at the corners. The wobble can
      // shrink it there to 1 - coastline, 0.75 by default, which is still past the default end of
      // 0.7; the mask is then 0 and the border lies at seaLevel - seaDepth.
      const float d = glm::length(pos) / half * (1 + wobble * p.falloff.coastline);
      const float mask = 1 - SmoothStep(p.falloff.start, p.falloff.end, d);
      // Summed gradient noise rarely leaves [-0.6, 0.6]; stretch it to use the whole range.
      const float n = std::clamp(
          0.5F + 0.85F * land.Fractal(pos.x / p.noise.featureSize, pos.y / p.noise.featureSize,
                                      p.noise.octaves, p.noise.lacunarity, p.noise.persistence),
          0.0F, 1.0F);
      // Low ground near the shore, hills and peaks inland.
      const float elevation = p.heightScale * mask * (0.05F + 0.95F * n * n * (0.3F + 0.7F * mask));
      // Squaring n keeps middling ground low: where the mask is 1, n = 0.5 gives 0.05 + 0.95 *
      // 0.25 = 0.2875, or 17.25 metres of a height scale of 60. Where the mask is 0 only the sea
      // depth remains.
      field.Set(c, r, p.seaLevel + elevation - p.seaDepth * (1 - mask));
    }
  }
}

// A spot suits a lake when its middle and a ring around it stand clear above the surface,
// so the carved basin holds its water.
bool LakeFits(const HeightField& field, glm::vec2 centre, float radius, float level) {
  constexpr int kRingPoints = 24;
  if (field.Height(centre.x, centre.y) < level + 1) return false;
  for (int i = 0; i < kRingPoints; ++i) {
    const float a = static_cast<float>(i) * 2.0F * std::numbers::pi_v<float> / kRingPoints;
    for (const float reach : {1.2F, 1.6F}) {
      const glm::vec2 p = centre + glm::vec2(std::cos(a), std::sin(a)) * radius * reach;
      // Contains is needed besides the height test because Height clamps a point off the grid to
      // the edge and would still return a value for it.
      if (!field.Contains(p.x, p.y) || field.Height(p.x, p.y) < level + 1) return false;
    }
  }
  return true;
}

void CarveLake(HeightField& field, const Lake& lake, float depth) {
  // Beyond the water a bank climbs from just above the surface back to the land around it.
  constexpr float kBank = 2.4F;  // in lake radii
  constexpr float kRim = 0.4F;   // metres above the surface at the shore
  for (int r = 0; r < field.Rows(); ++r) {
    for (int c = 0; c < field.Columns(); ++c) {
      const float t = glm::length(field.SamplePosition(c, r) - lake.centre) / lake.radius;
      if (t >= kBank) continue;
      const float h = field.At(c, r);
      if (t < 1) {
        // The bed is a bowl, with the full depth at the centre and none at the shore: at t = 0.5 a
        // depth of 6 gives 4.5 metres. Ground that is already lower is kept by the min.
        field.Set(c, r, std::min(h, lake.level - depth * (1 - t * t)));
      } else {
        // Ground lower than the rim gives 0 here and is raised to rim height. Halfway up the bank,
        // at t = 1.7, SmoothStep is 0.5, so land 10.4 metres above the surface ends at 0.4 + 10 *
        // 0.5 = 5.4 metres.
        const float above = std::max(h - lake.level - kRim, 0.0F);
        field.Set(c, r, lake.level + kRim + above * SmoothStep(1, kBank, t));
      }
    }
  }
}

// Carves the first candidate that fits. When none of the tries does, the terrain stays as it was
// and the island simply has no lake; this is not reported as an error.
std::optional<Lake> PlaceLake(const IslandParams& p, HeightField& field) {
  if (!p.lake) return std::nullopt;
  SeededRandom random(p.seed ^ 0x1A4EULL);
  const float inland = p.size / 2 * p.falloff.start;
  const float level = p.seaLevel + p.lake->altitude;
  constexpr int kTries = 400;
  for (int i = 0; i < kTries; ++i) {
    const float a = random.Unit() * 2.0F * std::numbers::pi_v<float>;
    // The square root spreads even draws evenly over the disc's area; without it the candidates
    // would crowd around the centre. The default parameters give a disc of 400 * 0.35 = 140
    // metres.
    const float d = std::sqrt(random.Unit()) * inland;
    const glm::vec2 centre(std::cos(a) * d, std::sin(a) * d);
    if (!LakeFits(field, centre, p.lake->radius, level)) continue;
    const Lake lake{centre, p.lake->radius, level};
    CarveLake(field, lake, p.lake->depth);
    return lake;
  }
  return std::nullopt;
}

}  // namespace

IslandShape ShapeIsland(const IslandParams& params) {
  IslandShape shape{HeightField::Square(params.resolution, params.size), std::nullopt};
  RaiseLand(params, shape.terrain);
  shape.lake = PlaceLake(params, shape.terrain);
  return shape;
}

bool Island::IsWater(float x, float z, float margin) const {
  if (terrain.Height(x, z) < seaLevel + margin) return true;
  // The lake is tested by distance because its bed may lie above sea level, where the height test
  // does not find it.
  return lake && glm::length(glm::vec2(x, z) - lake->centre) < lake->radius + margin;
}

Island GenerateIsland(const IslandParams& params) {
  IslandShape shape = ShapeIsland(params);
  Island island{std::move(shape.terrain), params.seaLevel, shape.lake, params.water, {}};
  constexpr float kWaterMargin = 1.5F;
  // Must run after the terrain and lake have been moved into `island`, since the callback reads
  // both through its reference.
  island.scenery = Scatter(
      island.terrain, params.seaLevel,
      [&island](float x, float z) { return island.IsWater(x, z, kWaterMargin); }, params.scatter,
      params.seed);
  return island;
}

// ---- Parameters ----

namespace {

using Fields = ContentFields;

std::uint64_t ReadSeed(const Fields& f, const char* key) {
  const Json* v = f.Find(key);
  // Relies on Fail throwing, as v is dereferenced right after.
  if (!v) f.Fail(key, "missing (the island's seed is required)");
  const auto seed = JsonNumberAs<std::uint64_t>(*v);
  // A number written as 3.0 is refused although its value is whole, because the JSON library
  // stores it as a float.
  if (!v->is_number_integer() || !seed) {
    f.Fail(key, "expected a non-negative integer, got " + v->dump());
  }
  return *seed;
}

// "#rrggbb": the island's colours have no alpha.
glm::vec3 ReadRgb(const Fields& f, const char* key, glm::vec3 fallback) {
  const Json* v = f.Find(key);
  if (!v) return fallback;
  glm::vec4 c;
  // The type is checked first because get_ref throws an error of its own for anything but a
  // string. The length is what turns away "#rrggbbaa", with its 9 characters.
  if (!v->is_string() || v->get_ref<const std::string&>().size() != 7 ||
      !Fields::ParseColor(v->get<std::string>(), c)) {
    f.Fail(key, "expected a colour \"#rrggbb\", got " + v->dump());
  }
  return glm::vec3(c);
}

IslandNoise ReadNoise(const Fields& f) {
  f.AllowOnly({"octaves", "featureSize", "lacunarity", "persistence"});
  IslandNoise n;
  n.octaves = f.Integer("octaves", n.octaves, 1, 12);
  n.featureSize = f.Number("featureSize", n.featureSize, 1, 1e5F);
  n.lacunarity = f.Number("lacunarity", n.lacunarity, 1, 4);
  n.persistence = f.Number("persistence", n.persistence, 0, 1);
  return n;
}

IslandFalloff ReadFalloff(const Fields& f) {
  f.AllowOnly({"start", "end", "coastline"});
  IslandFalloff fall;
  fall.start = f.Number("start", fall.start, 0, 1);
  fall.end = f.Number("end", fall.end, 0, 1);
  fall.coastline = f.Number("coastline", fall.coastline, 0, 0.9F);
  // These checks see the defaults of absent keys as well: "end": 0.8 on its own fails, because the
  // default coastline of 0.25 allows 0.75 at most. A start equal to the end would make SmoothStep
  // divide by zero.
  if (fall.start >= fall.end) f.Fail("start", "must be less than falloff.end");
  if (fall.end > 1 - fall.coastline) {
    f.Fail("end", "must be at most 1 - falloff.coastline, or the borders are not sea");
  }
  return fall;
}

void ReadTerrain(const Fields& f, IslandParams& p) {
  f.AllowOnly({"size", "resolution", "heightScale", "seaLevel", "seaDepth", "noise", "falloff"});
  p.size = f.Number("size", p.size, 10, 100000);
  p.resolution = f.Integer("resolution", p.resolution, 3, 4097);
  p.heightScale = f.Number("heightScale", p.heightScale, 0.01F, 10000);
  p.seaLevel = f.Number("seaLevel", p.seaLevel, -10000, 10000);
  p.seaDepth = f.Number("seaDepth", p.seaDepth, 0.01F, 10000);
  if (const Json* n = f.Find("noise")) p.noise = ReadNoise(f.Child(*n, "noise"));
  if (const Json* fl = f.Find("falloff")) p.falloff = ReadFalloff(f.Child(*fl, "falloff"));
}

IslandLakeParams ReadLake(const Fields& f, float size) {
  f.AllowOnly({"radius", "depth", "altitude"});
  IslandLakeParams lake;
  lake.radius = f.Number("radius", lake.radius, 1, size / 4);
  lake.depth = f.Number("depth", lake.depth, 0.1F, 1000);
  lake.altitude = f.Number("altitude", lake.altitude, 0, 1000);
  return lake;
}

IslandWaterLook ReadWater(const Fields& f) {
  f.AllowOnly({"seaColor", "lakeColor", "alpha"});
  IslandWaterLook w;
  w.seaColor = ReadRgb(f, "seaColor", w.seaColor);
  w.lakeColor = ReadRgb(f, "lakeColor", w.lakeColor);
  w.alpha = f.Number("alpha", w.alpha, 0, 1);
  return w;
}

ScatterRule ReadRule(const Fields& f) {
  f.AllowOnly(
      {"kind", "count", "minHeight", "maxHeight", "maxSlope", "spacing", "scale", "clustering"});
  ScatterRule r;
  r.kind = f.String("kind");
  // The fallback of -1 lies outside the accepted range and so marks an absent key; an explicit 0
  // is allowed.
  r.count = f.Integer("count", -1, 0, 100000);
  if (r.count < 0) f.Fail("count", "missing");
  r.minHeight = f.Number("minHeight", r.minHeight, -10000, 10000);
  r.maxHeight = f.Number("maxHeight", r.maxHeight, -10000, 1e9F);
  r.maxSlope = f.Number("maxSlope", r.maxSlope, 0, 90);
  r.spacing = f.Number("spacing", r.spacing, 0.1F, 1000);
  r.clustering = f.Number("clustering", r.clustering, 0, 1);
  if (r.minHeight > r.maxHeight) f.Fail("minHeight", "must not exceed maxHeight");
  if (const Json* s = f.Find("scale")) {
    const auto bound = [s](std::size_t i) { return JsonNumberAs<float>((*s)[i]); };
    // The order of the tests matters, since bound() may index the value only once it is known to
    // be an array of two. [0.8, 1.2] and [1, 1] pass; [0, 1] and [2, 1] fail.
    if (!s->is_array() || s->size() != 2 || !bound(0) || !bound(1) || *bound(0) <= 0 ||
        *bound(0) > *bound(1)) {
      f.Fail("scale", "expected [min, max] with 0 < min <= max, got " + s->dump());
    }
    r.minScale = *bound(0);
    r.maxScale = *bound(1);
  }
  return r;
}

}  // namespace

IslandParams ParseIslandParams(const std::string& text, const std::string& source) {
  const Json doc = ParseContentJson(text, source);
  const Fields top(doc, "", source);
  top.AllowOnly({"seed", "terrain", "lake", "water", "scatter"});
  IslandParams p;
  p.seed = ReadSeed(top, "seed");
  // Read before the lake, whose largest radius is a quarter of p.size.
  if (const Json* t = top.Find("terrain")) ReadTerrain(top.Child(*t, "terrain"), p);
  if (const Json* l = top.Find("lake")) {
    // An explicit null removes the lake, while leaving the key out keeps the default one.
    p.lake = l->is_null() ? std::nullopt : std::optional(ReadLake(top.Child(*l, "lake"), p.size));
  }
  if (const Json* w = top.Find("water")) p.water = ReadWater(top.Child(*w, "water"));
  if (const Json* s = top.Find("scatter")) {
    if (!s->is_array()) top.Fail("scatter", "expected an array of rules, got " + s->dump());
    for (std::size_t i = 0; i < s->size(); ++i) {
      p.scatter.push_back(ReadRule(top.Child((*s)[i], "scatter", i)));
    }
  }
  return p;
}

IslandParams LoadIslandParams(const std::filesystem::path& path) {
  return ParseIslandParams(ReadContentText(path, path.string()), path.string());
}

}  // namespace engine
