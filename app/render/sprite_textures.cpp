/*
 * Turns a sprite id into an uploaded GL texture and keeps it in a map, so an id is drawn and
 * uploaded once and later calls copy the stored record. The map owns the GL objects, so a returned
 * texture name is usable only while this cache lives.
 */
#include "app/render/sprite_textures.h"

#include "engine/core/log.h"

namespace Keldara::Render {

SpriteTextures::SpriteTextures(SpriteBook book, engine::Log* log)
    : book_(std::move(book)), log_(log) {}

SpriteTexture SpriteTextures::Get(std::string_view id) {
  auto it = textures_.find(id);
  if (it != textures_.end()) return it->second.second;
  const SpriteRecipe* recipe = book_.Find(id);
  // The insertion into the set succeeds only for an id not seen before, which limits the warning
  // to one.
  if (!recipe && warned_.emplace(id).second && log_) {
    log_->Warning("No sprite \"" + std::string(id) +
                  "\" in sprites.json; drawn as a checkerboard.");
  }
  GlTexture texture = MakeTexture();
  const SpritePicture picture = recipe ? DrawSprite(*recipe) : DrawMissingSprite();
  glBindTexture(GL_TEXTURE_2D, texture.Id());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  // Nearest filtering keeps the checkerboard's squares hard-edged when enlarged.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, recipe ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, picture.rgba.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  // Built before the move below, while `texture` still holds the GL name.
  const SpriteTexture result{texture.Id(), picture.width, picture.height,
                             recipe ? SliceMargins(*recipe) : glm::vec4(0.0F), recipe != nullptr};
  textures_.emplace(std::string(id), std::pair{std::move(texture), result});
  return result;
}

}  // namespace Keldara::Render
