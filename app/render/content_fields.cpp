/*
 * Turns JSON text into checked values for the client's content. ReadContentJson loads a file and
 * passes its text to ParseContentJson; a ContentFields then wraps one object of the result
 * together with its key path and source name. The typed readers look a key up through Find, return
 * the fallback when it is absent, and otherwise check type and range before converting. Bad
 * content goes through Fail, which throws a ContentError with source and path, so a reader never
 * returns a value it has refused.
 */
#include "app/render/content_fields.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace Keldara::Render {

using Json = nlohmann::json;

Json ParseContentJson(const std::string& text, const std::string& source) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw ContentError(source + ": not valid JSON: " + e.what());
  }
}

Json ReadContentJson(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path.string() + ": cannot be opened");
  std::ostringstream text;
  // An empty file gives empty text here, which the parser then refuses as invalid JSON.
  text << in.rdbuf();
  return ParseContentJson(text.str(), path.string());
}

// Keeps a reference to `value`, not a copy, so the JSON document must outlive this object and
// those made from it by Child.
ContentFields::ContentFields(const Json& value, std::string path, std::string source)
    : object_(value), path_(std::move(path)), source_(std::move(source)) {
  if (!value.is_object()) {
    Fail(path_.empty() ? "(top level)" : path_, "expected an object, got " + value.dump());
  }
}

void ContentFields::Fail(const std::string& key, const std::string& what) const {
  throw ContentError(source_ + ": " + key + ": " + what);
}

// Path "kinds" and key "tree" give "kinds.tree"; at the top level the path is empty and the key
// stands alone.
std::string ContentFields::Key(const std::string& key) const {
  return path_.empty() ? key : path_ + "." + key;
}

// The pointer refers into the document. A key whose value is JSON null counts as present, so the
// readers refuse it instead of using their fallback.
const Json* ContentFields::Find(const char* key) const {
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

namespace {

// A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
std::string Text(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

float ContentFields::Number(const char* key, float fallback, float min, float max) const {
  const Json* v = Find(key);
  if (!v) return fallback;
  // Both bounds are allowed values. The type test comes first because converting a non-number
  // would throw the library's own error, without the file and key.
  if (!v->is_number() || v->get<double>() < min || v->get<double>() > max) {
    Fail(Key(key),
         "expected a number from " + Text(min) + " to " + Text(max) + ", got " + v->dump());
  }
  return v->get<float>();
}

int ContentFields::Integer(const char* key, int fallback, int min, int max) const {
  const Json* v = Find(key);
  if (!v) return fallback;
  // Compared in 64 bits before narrowing, so 4294967299 is refused rather than wrapping to 3. A
  // number written 8.0 is no integer here.
  if (!v->is_number_integer() || v->get<std::int64_t>() < min || v->get<std::int64_t>() > max) {
    Fail(Key(key), "expected an integer from " + std::to_string(min) + " to " +
                       std::to_string(max) + ", got " + v->dump());
  }
  return v->get<int>();
}

bool ContentFields::Flag(const char* key, bool fallback) const {
  const Json* v = Find(key);
  if (!v) return fallback;
  if (!v->is_boolean()) Fail(Key(key), "expected true or false, got " + v->dump());
  return v->get<bool>();
}

std::string ContentFields::String(const char* key) const {
  const Json* v = Find(key);
  if (!v) Fail(Key(key), "missing");
  if (!v->is_string() || v->get<std::string>().empty()) {
    Fail(Key(key), "expected a non-empty string, got " + v->dump());
  }
  return v->get<std::string>();
}

std::string ContentFields::String(const char* key, const std::string& fallback) const {
  // The fallback covers a missing key only; an empty string in the file is still an error.
  return Find(key) ? String(key) : fallback;
}

glm::vec3 ContentFields::Vector(const char* key, glm::vec3 fallback) const {
  const Json* v = Find(key);
  if (!v) return fallback;
  if (!v->is_array() || v->size() != 3 ||
      !std::all_of(v->begin(), v->end(), [](const Json& e) { return e.is_number(); })) {
    Fail(Key(key), "expected [x, y, z], got " + v->dump());
  }
  return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
}

// Leaves `out` untouched when it returns false. The length check limits the digits to eight, which
// fit 32 bits, and the end check refuses a text with a non-hex character.
bool ContentFields::ParseColor(const std::string& text, glm::vec4& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data() + 1, end, value, 16);
  if (result.ec != std::errc() || result.ptr != end) return false;
  // Makes both forms red, green, blue, alpha from the top byte down: "#ff8000" becomes 0xFF8000FF,
  // opaque.
  if (text.size() == 7) value = (value << 8) | 0xFFU;
  out = glm::vec4((value >> 24) & 255U, (value >> 16) & 255U, (value >> 8) & 255U, value & 255U) /
        255.0F;
  return true;
}

glm::vec4 ContentFields::Color(const char* key, glm::vec4 fallback) const {
  const Json* v = Find(key);
  if (!v) return fallback;
  glm::vec4 c;
  if (!v->is_string() || !ParseColor(v->get<std::string>(), c)) {
    Fail(Key(key), "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + v->dump());
  }
  return c;
}

glm::vec4 ContentFields::Color(const char* key) const {
  if (!Find(key)) Fail(Key(key), "missing");
  // The key is known to exist, so this fallback is not used.
  return Color(key, glm::vec4(0));
}

void ContentFields::AllowOnly(std::initializer_list<const char*> known) const {
  for (const auto& item : object_.items()) {
    const std::string& key = item.key();
    if (std::none_of(known.begin(), known.end(), [&key](const char* k) { return key == k; })) {
      Fail(Key(key), "unknown key");
    }
  }
}

}  // namespace Keldara::Render
