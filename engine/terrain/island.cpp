#include "engine/terrain/island.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "engine/terrain/noise.h"

namespace engine {

using Json = nlohmann::json;

// ---- Shape ----

namespace {

float SmoothStep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0F, 1.0F);
  return t * t * (3 - 2 * t);
}

void RaiseLand(const IslandParams& p, HeightField& field) {
  const GradientNoise land(p.seed);
  const GradientNoise coast(p.seed ^ 0x5BD1E995ULL);
  const float half = p.size / 2;
  const float coastScale = p.size * 0.2F;
  for (int r = 0; r < field.Rows(); ++r) {
    for (int c = 0; c < field.Columns(); ++c) {
      const glm::vec2 pos = field.SamplePosition(c, r);
      // The wobble is clamped so that the borders always end up at sea, whatever the noise.
      const float wobble = std::clamp(
          coast.Fractal(pos.x / coastScale, pos.y / coastScale, 3, 2.0F, 0.5F) * 1.8F, -1.0F, 1.0F);
      const float d = glm::length(pos) / half * (1 + wobble * p.falloff.coastline);
      const float mask = 1 - SmoothStep(p.falloff.start, p.falloff.end, d);
      // Summed gradient noise rarely leaves [-0.6, 0.6]; stretch it to use the whole range.
      const float n = std::clamp(
          0.5F + 0.85F * land.Fractal(pos.x / p.noise.featureSize, pos.y / p.noise.featureSize,
                                      p.noise.octaves, p.noise.lacunarity, p.noise.persistence),
          0.0F, 1.0F);
      // Low ground near the shore, hills and peaks inland.
      const float elevation = p.heightScale * mask * (0.05F + 0.95F * n * n * (0.3F + 0.7F * mask));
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
        field.Set(c, r, std::min(h, lake.level - depth * (1 - t * t)));
      } else {
        const float above = std::max(h - lake.level - kRim, 0.0F);
        field.Set(c, r, lake.level + kRim + above * SmoothStep(1, kBank, t));
      }
    }
  }
}

std::optional<Lake> PlaceLake(const IslandParams& p, HeightField& field) {
  if (!p.lake) return std::nullopt;
  SeededRandom random(p.seed ^ 0x1A4EULL);
  const float inland = p.size / 2 * p.falloff.start;
  const float level = p.seaLevel + p.lake->altitude;
  constexpr int kTries = 400;
  for (int i = 0; i < kTries; ++i) {
    const float a = random.Unit() * 2.0F * std::numbers::pi_v<float>;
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
  return lake && glm::length(glm::vec2(x, z) - lake->centre) < lake->radius + margin;
}

Island GenerateIsland(const IslandParams& params) {
  IslandShape shape = ShapeIsland(params);
  Island island{std::move(shape.terrain), params.seaLevel, shape.lake, params.water, {}};
  constexpr float kWaterMargin = 1.5F;
  island.scenery = Scatter(
      island.terrain, params.seaLevel,
      [&island](float x, float z) { return island.IsWater(x, z, kWaterMargin); }, params.scatter,
      params.seed);
  return island;
}

// ---- Parameters ----

namespace {

// Reads the fields of one JSON object; every error names the source, the key path and what
// was expected. Unknown keys are errors too, so a misspelt key does not pass unnoticed.
class Fields {
 public:
  Fields(const Json& object, std::string path, const std::string& source)
      : object_(object), path_(std::move(path)), source_(source) {
    if (!object.is_object()) Fail(path_.empty() ? "(top level)" : path_, "expected an object");
  }

  [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
    throw IslandParamsError(source_ + ": " + key + ": " + what);
  }
  std::string Key(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
  const Json* Find(const char* key) const {
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }
  // The nested object at `key`, read with the same source and a longer path.
  Fields Child(const Json& value, const std::string& key) const { return {value, key, source_}; }

  float Number(const char* key, float fallback, float min, float max) const {
    const Json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_number()) Fail(Key(key), "expected a number, got " + v->dump());
    const double d = v->get<double>();
    if (d < min || d > max) {
      Fail(Key(key),
           "expected a number from " + Text(min) + " to " + Text(max) + ", got " + v->dump());
    }
    return static_cast<float>(d);
  }

  int Integer(const char* key, int fallback, int min, int max) const {
    const Json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_number_integer() || v->get<std::int64_t>() < min || v->get<std::int64_t>() > max) {
      Fail(Key(key), "expected an integer from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", got " + v->dump());
    }
    return v->get<int>();
  }

  std::uint64_t Seed(const char* key) const {
    const Json* v = Find(key);
    if (!v) Fail(Key(key), "missing (the island's seed is required)");
    if (!v->is_number_unsigned()) {
      Fail(Key(key), "expected a non-negative integer, got " + v->dump());
    }
    return v->get<std::uint64_t>();
  }

  std::string String(const char* key) const {
    const Json* v = Find(key);
    if (!v) Fail(Key(key), "missing");
    if (!v->is_string() || v->get<std::string>().empty()) {
      Fail(Key(key), "expected a non-empty string, got " + v->dump());
    }
    return v->get<std::string>();
  }

  glm::vec3 Color(const char* key, glm::vec3 fallback) const {
    const Json* v = Find(key);
    if (!v) return fallback;
    const std::string text = v->is_string() ? v->get<std::string>() : std::string();
    unsigned value = 0;
    const char* end = text.data() + text.size();
    if (text.size() != 7 || text[0] != '#' ||
        std::from_chars(text.data() + 1, end, value, 16).ptr != end) {
      Fail(Key(key), "expected a colour \"#rrggbb\", got " + v->dump());
    }
    return glm::vec3((value >> 16) & 255U, (value >> 8) & 255U, value & 255U) / 255.0F;
  }

  void AllowOnly(std::initializer_list<const char*> known) const {
    for (const auto& item : object_.items()) {
      const std::string& key = item.key();
      if (std::none_of(known.begin(), known.end(), [&key](const char* k) { return key == k; })) {
        Fail(path_.empty() ? key : path_ + "." + key, "unknown key");
      }
    }
  }

 private:
  static std::string Text(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
  }

  const Json& object_;
  std::string path_;
  const std::string& source_;
};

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
  if (fall.start >= fall.end) f.Fail(f.Key("start"), "must be less than falloff.end");
  if (fall.end > 1 - fall.coastline) {
    f.Fail(f.Key("end"), "must be at most 1 - falloff.coastline, or the borders are not sea");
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
  if (const Json* n = f.Find("noise")) p.noise = ReadNoise(f.Child(*n, f.Key("noise")));
  if (const Json* fl = f.Find("falloff")) p.falloff = ReadFalloff(f.Child(*fl, f.Key("falloff")));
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
  w.seaColor = f.Color("seaColor", w.seaColor);
  w.lakeColor = f.Color("lakeColor", w.lakeColor);
  w.alpha = f.Number("alpha", w.alpha, 0, 1);
  return w;
}

ScatterRule ReadRule(const Fields& f) {
  f.AllowOnly(
      {"kind", "count", "minHeight", "maxHeight", "maxSlope", "spacing", "scale", "clustering"});
  ScatterRule r;
  r.kind = f.String("kind");
  r.count = f.Integer("count", -1, 0, 100000);
  if (r.count < 0) f.Fail(f.Key("count"), "missing");
  r.minHeight = f.Number("minHeight", r.minHeight, -10000, 10000);
  r.maxHeight = f.Number("maxHeight", r.maxHeight, -10000, 1e9F);
  r.maxSlope = f.Number("maxSlope", r.maxSlope, 0, 90);
  r.spacing = f.Number("spacing", r.spacing, 0.1F, 1000);
  r.clustering = f.Number("clustering", r.clustering, 0, 1);
  if (r.minHeight > r.maxHeight) f.Fail(f.Key("minHeight"), "must not exceed maxHeight");
  if (const Json* s = f.Find("scale")) {
    if (!s->is_array() || s->size() != 2 || !(*s)[0].is_number() || !(*s)[1].is_number() ||
        (*s)[0].get<double>() <= 0 || (*s)[0].get<double>() > (*s)[1].get<double>()) {
      f.Fail(f.Key("scale"), "expected [min, max] with 0 < min <= max, got " + s->dump());
    }
    r.minScale = (*s)[0].get<float>();
    r.maxScale = (*s)[1].get<float>();
  }
  return r;
}

}  // namespace

IslandParams ParseIslandParams(const std::string& text, const std::string& source) {
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw IslandParamsError(source + ": not valid JSON: " + e.what());
  }
  const Fields top(doc, "", source);
  top.AllowOnly({"seed", "terrain", "lake", "water", "scatter"});
  IslandParams p;
  p.seed = top.Seed("seed");
  if (const Json* t = top.Find("terrain")) ReadTerrain(top.Child(*t, "terrain"), p);
  if (const Json* l = top.Find("lake")) {
    p.lake = l->is_null() ? std::nullopt : std::optional(ReadLake(top.Child(*l, "lake"), p.size));
  }
  if (const Json* w = top.Find("water")) p.water = ReadWater(top.Child(*w, "water"));
  if (const Json* s = top.Find("scatter")) {
    if (!s->is_array()) top.Fail("scatter", "expected an array of rules, got " + s->dump());
    for (std::size_t i = 0; i < s->size(); ++i) {
      p.scatter.push_back(ReadRule(top.Child((*s)[i], "scatter[" + std::to_string(i) + "]")));
    }
  }
  return p;
}

IslandParams LoadIslandParams(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IslandParamsError(path.string() + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseIslandParams(text.str(), path.string());
}

}  // namespace engine
