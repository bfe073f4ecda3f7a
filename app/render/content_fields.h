#pragma once
// Reads the client's content files (kinds.json, sprites.json) with errors that name the
// file, the key path and what was expected. Unknown keys are errors, so a misspelt key
// does not pass unnoticed.

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace Keldara::Render {

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of a content file; throws ContentError naming the file when it cannot be read
// or is not JSON.
nlohmann::json ReadContentJson(const std::filesystem::path& path);
nlohmann::json ParseContentJson(const std::string& text, const std::string& source);

class ContentFields {
 public:
  // Throws unless `value` is a JSON object.
  ContentFields(const nlohmann::json& value, std::string path, std::string source);

  [[noreturn]] void Fail(const std::string& key, const std::string& what) const;
  std::string Key(const std::string& key) const;
  const nlohmann::json* Find(const char* key) const;
  ContentFields Child(const nlohmann::json& value, const std::string& key) const {
    return {value, key, source_};
  }
  const std::string& Path() const { return path_; }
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
  std::string source_;
};

}  // namespace Keldara::Render
