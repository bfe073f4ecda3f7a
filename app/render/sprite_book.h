#pragma once
// Sprites as simple generated pictures: content/world/sprites.json gives each sprite id a
// shape and colours, and the pictures are drawn from that with smooth edges.

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_fields.h"

namespace Keldara::Render {

enum class SpriteShape {
  kRect,
  kRoundedRect,
  kCircle,
  kRing,
  kTriangle,
  kDiamond,
  kCross,
  kStar,
  kHeart,
};

struct SpriteRecipe {
  std::string id;
  SpriteShape shape = SpriteShape::kRect;
  glm::vec4 color{1.0F};
  // When set, the colour fades from `color` at the top to this at the bottom.
  std::optional<glm::vec4> bottomColor;
  glm::vec4 borderColor{0.0F};
  float borderWidth = 0;   // share of half the picture's smaller side
  float radius = 0.25F;    // corner radius of rounded rectangles, same unit
  float thickness = 0.2F;  // rings and crosses, same unit
  float rotate = 0;        // degrees, anticlockwise
  int width = 64;
  int height = 64;
};

struct SpritePicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top, straight (not premultiplied) alpha

  glm::vec4 Pixel(int x, int y) const;
};

class SpriteBook {
 public:
  static SpriteBook Parse(const nlohmann::json& doc, const std::string& source);
  static SpriteBook Load(const std::filesystem::path& path);

  const SpriteRecipe* Find(std::string_view id) const;
  const std::map<std::string, SpriteRecipe, std::less<>>& Sprites() const { return sprites_; }

 private:
  std::map<std::string, SpriteRecipe, std::less<>> sprites_;
};

SpritePicture DrawSprite(const SpriteRecipe& recipe);
// Margins of the picture (left, top, right, bottom, in its pixels) that hold its corners and
// borders: stretched to another shape, only the part between them stretches, so corners
// stay round and borders keep their width. Zero for shapes that stretch whole.
glm::vec4 SliceMargins(const SpriteRecipe& recipe);
// A magenta and black checkerboard that stands in for an unknown sprite id.
SpritePicture DrawMissingSprite(int size = 32);

}  // namespace Keldara::Render
