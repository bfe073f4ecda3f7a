#pragma once
// GL textures of the sprite pictures, made on first use. Unknown ids get a checkerboard and
// one warning each.

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "app/render/gl_resources.h"
#include "app/render/sprite_book.h"

namespace engine {
class Log;
}

namespace Keldara::Render {

struct SpriteTexture {
  GLuint texture = 0;
  int width = 0;
  int height = 0;
  glm::vec4 slice{0.0F};  // SliceMargins of its recipe
  bool known = true;      // false: the checkerboard of an unknown id
};

class SpriteTextures {
 public:
  SpriteTextures(SpriteBook book, engine::Log* log);

  // The texture for a sprite id; never fails (unknown ids give the checkerboard).
  SpriteTexture Get(std::string_view id);
  const SpriteBook& Book() const { return book_; }
  // Where warnings about unknown ids go (null: nowhere).
  void SetLog(engine::Log* log) { log_ = log; }

 private:
  SpriteTexture Make(const SpritePicture& picture);

  SpriteBook book_;
  engine::Log* log_;
  std::map<std::string, std::pair<GlTexture, SpriteTexture>, std::less<>> textures_;
  std::set<std::string, std::less<>> warned_;
};

}  // namespace Keldara::Render
