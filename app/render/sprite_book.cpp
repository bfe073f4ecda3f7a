/*
 * Turns JSON sprite descriptions into recipes and paints a recipe into RGBA bytes on the CPU.
 * Parse builds one recipe per entry, and DrawSprite later asks ShapeDistance how far each pixel
 * centre lies from the shape's edge, then turns that distance into coverage, fill and border.
 * Recipe lengths such as radius, thickness and border width are in units of half the picture's
 * smaller side, and SliceMargins converts the same lengths back to pixels. DrawMissingSprite
 * stands apart and needs no recipe.
 */
#include "app/render/sprite_book.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/content/content_json.h"
#include "engine/core/json_number.h"

namespace Keldara::Render {

using Json = nlohmann::json;
using engine::ContentFields;

namespace {

struct ShapeName {
  const char* name;
  SpriteShape shape;
};
// A new shape needs an entry here to be readable and a case in ShapeDistance to be drawn. The
// error text in ReadSprite is built from this table.
constexpr ShapeName kShapes[] = {
    {"rect", SpriteShape::kRect},         {"rounded_rect", SpriteShape::kRoundedRect},
    {"circle", SpriteShape::kCircle},     {"ring", SpriteShape::kRing},
    {"triangle", SpriteShape::kTriangle}, {"diamond", SpriteShape::kDiamond},
    {"cross", SpriteShape::kCross},       {"star", SpriteShape::kStar},
    {"heart", SpriteShape::kHeart},
};

SpriteRecipe ReadSprite(const ContentFields& f, const std::string& id, int resolution) {
  f.AllowOnly({"shape", "color", "bottomColor", "border", "radius", "thickness", "rotate", "size"});
  SpriteRecipe r;
  r.id = id;
  const std::string shape = f.String("shape");
  const auto* found = std::find_if(std::begin(kShapes), std::end(kShapes),
                                   [&](const ShapeName& s) { return shape == s.name; });
  if (found == std::end(kShapes)) {
    std::string names;
    for (const ShapeName& s : kShapes) names += std::string(names.empty() ? "" : ", ") + s.name;
    // Fail must not return: found is past the end of the table here and is dereferenced next.
    f.Fail("shape", "expected one of " + names + ", got \"" + shape + "\"");
  }
  r.shape = found->shape;
  r.color = f.Color("color");
  if (f.Find("bottomColor")) r.bottomColor = f.Color("bottomColor");
  r.radius = f.Number("radius", r.radius, 0, 1);
  r.thickness = f.Number("thickness", r.thickness, 0.01F, 1);
  r.rotate = f.Number("rotate", r.rotate, -360, 360);
  if (const Json* b = f.Find("border")) {
    const ContentFields border = f.Child(*b, "border");
    border.AllowOnly({"color", "width"});
    r.borderColor = border.Color("color");
    // A border given without a width gets 0.08, which is 2.56 pixels on a 64-pixel picture.
    r.borderWidth = border.Number("width", 0.08F, 0, 1);
  }
  // The shared resolution makes a square, unless the sprite's own size replaces it below.
  r.width = r.height = resolution;
  if (const Json* s = f.Find("size")) {
    const auto pixels = [s](std::size_t i) {
      return (*s)[i].is_number_integer() ? engine::JsonNumberAs<int>((*s)[i]) : std::nullopt;
    };
    // The order of these tests matters: the array and its length are checked before indexing, and
    // both values are known to be integers before they are dereferenced.
    if (!s->is_array() || s->size() != 2 || !pixels(0) || !pixels(1) || *pixels(0) < 1 ||
        *pixels(1) < 1 || *pixels(0) > 1024 || *pixels(1) > 1024) {
      f.Fail("size", "expected [width, height] in pixels from 1 to 1024, got " + s->dump());
    }
    r.width = *pixels(0);
    r.height = *pixels(1);
  }
  return r;
}

// Signed distances (negative inside) in units of half the picture's smaller side.
float BoxDistance(glm::vec2 p, glm::vec2 half, float round) {
  // The box is shrunk by round and the final subtraction grows it back with rounded corners. For
  // half (1,1) and round 0.25, the point (1,0) gives 0, still on the edge, while the corner (1,1)
  // gives about 0.10, outside.
  const glm::vec2 q = glm::abs(p) - half + glm::vec2(round);
  return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0F) - round;
}

// Signed distance to a closed polygon (either winding).
float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float sign = 1;
  // j trails i by one and starts at the last corner, so the closing edge is included.
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const glm::vec2 e = v[j] - v[i];
    const glm::vec2 w = p - v[i];
    // Clamping keeps the nearest point on the edge itself, not on its endless line. Neighbouring
    // corners must differ, or this divides by zero.
    const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0F, 1.0F);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y;
    const bool c2 = p.y < v[j].y;
    const bool c3 = e.x * w.y > e.y * w.x;
    // Each edge that crosses the horizontal ray from p on one side flips the sign, so an odd count
    // means inside. Pairing >= with < above counts a corner shared by two edges once.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
  }
  return sign * std::sqrt(d);
}

// `count` corners on a circle starting straight up, radii alternating when `inner` > 0.
std::vector<glm::vec2> Corners(int count, float outer, float inner = 0) {
  std::vector<glm::vec2> v;
  for (int i = 0; i < count; ++i) {
    const float a =
        2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
    // With inner set, count must be even, or two outer corners would meet where the loop closes.
    const float radius = (inner > 0 && i % 2 == 1) ? inner : outer;
    // Sine for x and cosine for y start at the top and go clockwise: four corners give (0,1),
    // (1,0), (0,-1), (-1,0).
    v.emplace_back(std::sin(a) * radius, std::cos(a) * radius);
  }
  return v;
}

// Joins two round lobes and a downward triangle; the smaller of two distances is the union of
// their shapes.
float HeartDistance(glm::vec2 p) {
  const float lobes = std::min(glm::length(p - glm::vec2(-0.45F, 0.35F)),
                               glm::length(p - glm::vec2(0.45F, 0.35F))) -
                      0.5F;
  static const std::vector<glm::vec2> kPoint = {{-0.93F, 0.22F}, {0, -0.95F}, {0.93F, 0.22F}};
  return std::min(lobes, PolygonDistance(p, kPoint));
}

// Only the two rectangles use half. The others are built around a unit circle, so in a 128 by 64
// picture they keep their proportions in the middle.
float ShapeDistance(const SpriteRecipe& r, glm::vec2 p, glm::vec2 half) {
  switch (r.shape) {
    case SpriteShape::kRect:
      return BoxDistance(p, half, 0);
    case SpriteShape::kRoundedRect:
      // At radius 1 a square becomes a circle and a 128 by 64 picture a pill.
      return BoxDistance(p, half, std::min(r.radius, std::min(half.x, half.y)));
    case SpriteShape::kCircle:
      return glm::length(p) - 1;
    case SpriteShape::kRing:
      // Measures from the middle line of the band, so the outer edge stays at 1: thickness 0.2
      // covers radii 0.8 to 1.
      return std::abs(glm::length(p) - (1 - r.thickness / 2)) - r.thickness / 2;
    case SpriteShape::kTriangle: {
      // Sits centred: the corners on a circle lowered by a quarter.
      static const std::vector<glm::vec2> kCorners = Corners(3, 1.0F);
      // The corners span y from -0.5 to 1; the shift brings that to -0.75 to 0.75.
      return PolygonDistance(p + glm::vec2(0, 0.25F), kCorners);
    }
    case SpriteShape::kDiamond: {
      static const std::vector<glm::vec2> kCorners = Corners(4, 1.0F);
      return PolygonDistance(p, kCorners);
    }
    case SpriteShape::kCross:
      return std::min(BoxDistance(p, glm::vec2(1, r.thickness / 2), 0),
                      BoxDistance(p, glm::vec2(r.thickness / 2, 1), 0));
    case SpriteShape::kStar: {
      // Ten corners alternating between radius 1 and 0.42 make five points, the first straight up.
      static const std::vector<glm::vec2> kCorners = Corners(10, 1.0F, 0.42F);
      return PolygonDistance(p, kCorners);
    }
    case SpriteShape::kHeart:
      return HeartDistance(p);
  }
  // Reached only by a value outside the enum; a distance of 1 counts as outside, so nothing is
  // drawn.
  return 1;
}

std::uint8_t Byte(float v) {
  // Clamping comes first because converting an out-of-range value would wrap; rounding sends 0.5
  // to 128.
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255));
}

}  // namespace

// x and y must lie inside the picture; in pictures from DrawSprite, row 0 is the top.
glm::vec4 SpritePicture::Pixel(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  return glm::vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0F;
}

SpriteBook SpriteBook::Parse(const Json& doc, const std::string& source) {
  const ContentFields top(doc, "", source);
  top.AllowOnly({"resolution", "sprites"});
  const int resolution = top.Integer("resolution", 64, 4, 1024);
  const Json* sprites = top.Find("sprites");
  if (!sprites) top.Fail("sprites", "missing");
  const ContentFields list = top.Child(*sprites, "sprites");
  SpriteBook book;
  for (const auto& [id, value] : sprites->items()) {
    book.sprites_.emplace(id, ReadSprite(list.Child(value, id), id, resolution));
  }
  return book;
}

SpriteBook SpriteBook::Load(const std::filesystem::path& path) {
  return Parse(engine::ReadContentJson(path), path.string());
}

// Null for an unknown id; otherwise the pointer refers to the book's own entry, so the book must
// outlive it.
const SpriteRecipe* SpriteBook::Find(std::string_view id) const {
  auto it = sprites_.find(id);
  return it == sprites_.end() ? nullptr : &it->second;
}

SpritePicture DrawSprite(const SpriteRecipe& r) {
  SpritePicture pic{r.width, r.height, {}};
  pic.rgba.resize(static_cast<std::size_t>(r.width) * r.height * 4);
  const float unit = static_cast<float>(std::min(r.width, r.height)) / 2;  // pixels per unit
  // The smaller side always comes out as 1: 128 by 64 gives unit 32 and half (2,1).
  const glm::vec2 half(static_cast<float>(r.width) / 2 / unit,
                       static_cast<float>(r.height) / 2 / unit);
  const float pixel = 1 / unit;
  const float c = std::cos(glm::radians(r.rotate));
  const float s = std::sin(glm::radians(r.rotate));
  for (int y = 0; y < r.height; ++y) {
    // A picture one row high has no span to fade over, so it takes the top colour instead of
    // dividing by zero.
    const float fade = r.height > 1 ? static_cast<float>(y) / static_cast<float>(r.height - 1) : 0;
    const glm::vec4 fill = r.bottomColor ? glm::mix(r.color, *r.bottomColor, fade) : r.color;
    for (int x = 0; x < r.width; ++x) {
      // Picture space: origin in the middle, +Y up, one unit = half the smaller side.
      glm::vec2 p((static_cast<float>(x) + 0.5F) / unit - half.x,
                  half.y - (static_cast<float>(y) + 0.5F) / unit);
      // Turns the sample point backwards, which turns the shape counterclockwise by rotate
      // degrees. At 90, the point (-1,0) reads the shape at (0,1), so its top appears on the left.
      p = glm::vec2(c * p.x + s * p.y, -s * p.x + c * p.y);
      // Rectangles fill the picture to its edge; the other shapes are shrunk by a pixel so
      // their smooth rim stays inside it.
      const bool boxed = r.shape == SpriteShape::kRect || r.shape == SpriteShape::kRoundedRect;
      const float d = boxed ? ShapeDistance(r, p, half) : ShapeDistance(r, p * (1 + pixel), half);
      // A one-pixel ramp smooths the edge: a pixel centre on it gets 0.5, half a pixel inside gets
      // 1 and half a pixel outside gets 0.
      const float coverage = std::clamp(0.5F - d / pixel, 0.0F, 1.0F);
      glm::vec4 color = fill;
      if (r.borderWidth > 0) {
        // The band just inside the edge takes the border colour.
        const float inner = std::clamp(0.5F - (d + r.borderWidth) / pixel, 0.0F, 1.0F);
        // Alpha is mixed too, so a translucent border replaces the fill instead of lying over it.
        color = glm::mix(r.borderColor, fill, inner);
      }
      color.a *= coverage;
      std::uint8_t* out = &pic.rgba[(static_cast<std::size_t>(y) * r.width + x) * 4];
      out[0] = Byte(color.r);
      out[1] = Byte(color.g);
      out[2] = Byte(color.b);
      out[3] = Byte(color.a);
    }
  }
  return pic;
}

glm::vec4 SliceMargins(const SpriteRecipe& r) {
  float units = 0;  // of half the smaller side
  if (r.shape == SpriteShape::kRoundedRect) {
    units = std::max(r.radius, r.borderWidth);
  } else if (r.shape == SpriteShape::kRect) {
    units = r.borderWidth;
  }
  if (units <= 0) return glm::vec4(0);
  const float unit = static_cast<float>(std::min(r.width, r.height)) / 2;
  // One more pixel for the smooth rim; never more than half the side.
  const float margin = std::min(std::ceil(units * unit) + 1, unit);
  return glm::vec4(margin);
}

SpritePicture DrawMissingSprite(int size) {
  SpritePicture pic{size, size,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Makes a 4 by 4 checkerboard. Multiplying before dividing keeps four squares a side even
      // when size is not a multiple of 4.
      const bool magenta = ((x * 4 / size) + (y * 4 / size)) % 2 == 0;
      std::uint8_t* out = &pic.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      out[0] = magenta ? 255 : 0;
      out[1] = 0;
      out[2] = magenta ? 255 : 0;
      out[3] = 255;
    }
  }
  return pic;
}

}  // namespace Keldara::Render
