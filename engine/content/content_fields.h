#pragma once
// Typed reads of the members of one content object, with errors that name the file, the
// JSON pointer of the member and what was expected. Unknown keys can be refused, so a
// misspelt key does not pass unnoticed. Numbers are checked against their target's range.

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>

#include "engine/content/content_error.h"

namespace engine {

class ContentFields {
 public:
  // Throws ContentError unless `value` is a JSON object. `path` is its JSON pointer.
  ContentFields(const nlohmann::json& value, std::string path, std::string file);

  // Throws ContentError at the member `key` or at the object itself.
  [[noreturn]] void Fail(std::string_view key, const std::string& what) const;
  [[noreturn]] void FailHere(const std::string& what) const;
  // The JSON pointer of a member.
  std::string Key(std::string_view key) const;
  const nlohmann::json* Find(const char* key) const;
  ContentFields Child(const nlohmann::json& value, std::string_view key) const;
  // Element `index` of the array member `key`.
  ContentFields Child(const nlohmann::json& value, std::string_view key, std::size_t index) const;
  std::string Key(std::string_view key, std::size_t index) const;
  const std::string& Path() const { return path_; }
  const std::string& File() const { return file_; }
  const nlohmann::json& Value() const { return object_; }

  float Number(const char* key, float fallback, float min, float max) const;
  int Integer(const char* key, int fallback, int min, int max) const;
  bool Flag(const char* key, bool fallback) const;
  std::string String(const char* key) const;  // required, non-empty
  std::string String(const char* key, const std::string& fallback) const;
  glm::vec3 Vector(const char* key, glm::vec3 fallback) const;  // [x, y, z]
  // "#rrggbb" or "#rrggbbaa"; alpha 1 when left out.
  glm::vec4 Color(const char* key, glm::vec4 fallback) const;
  glm::vec4 Color(const char* key) const;  // required
  void AllowOnly(std::initializer_list<const char*> known) const;

  // Parses a colour text; false when it is not "#rrggbb" or "#rrggbbaa".
  static bool ParseColor(const std::string& text, glm::vec4& out);

 private:
  const nlohmann::json& object_;
  std::string path_;
  std::string file_;
};

}  // namespace engine
