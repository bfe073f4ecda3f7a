/*
 * Reads the members of one JSON object as typed values and reports a mismatch as a ContentError at
 * the member's pointer. The readers look a member up with Find: where a fallback is given, an
 * absent member yields it unchecked, while a present one must pass the type and range tests. Child
 * opens a nested object with the pointer extended to match. AllowOnly is separate from the reads,
 * so unknown keys pass unless the caller invokes it. The JSON is held by reference and must
 * outlive the reader.
 */
#include "engine/content/content_fields.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <sstream>

#include "engine/core/json_number.h"
#include "engine/core/json_path.h"

namespace engine {

using Json = nlohmann::json;

ContentFields::ContentFields(const Json& value, std::string path, std::string file)
    : object_(value), path_(std::move(path)), file_(std::move(file)) {
  if (!value.is_object()) FailHere("expected an object, got " + value.dump());
}

void ContentFields::Fail(std::string_view key, const std::string& what) const {
  throw ContentError(file_, Key(key), what);
}

void ContentFields::FailHere(const std::string& what) const {
  throw ContentError(file_, path_, what);
}

std::string ContentFields::Key(std::string_view key) const {
  return JsonPointerChild(path_, key);
}

// A member written as null is still found, so Flag, for example, refuses it instead of using the
// fallback.
const Json* ContentFields::Find(const char* key) const {
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

ContentFields ContentFields::Child(const Json& value, std::string_view key) const {
  return {value, Key(key), file_};
}

ContentFields ContentFields::Child(const Json& value, std::string_view key,
                                   std::size_t index) const {
  return {value, Key(key, index), file_};
}

// Key "shapes" with index 2 under /tree gives /tree/shapes/2.
std::string ContentFields::Key(std::string_view key, std::size_t index) const {
  return JsonPointerChild(Key(key), index);
}

namespace {

// Stream formatting keeps the limits short in messages: 0.5 prints as 0.5, where std::to_string
// would give 0.500000.
std::string FieldsNumberText(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

float ContentFields::Number(const char* key, float fallback, float min, float max) const {
  const Json* v = Find(key);
  if (!v) return fallback;
  const auto n = JsonNumberAs<float>(*v);
  // Both limits are inclusive. The empty result is tested first, since comparing *n needs a value.
  if (!n || *n < min || *n > max) {
    Fail(key, "expected a number from " + FieldsNumberText(min) + " to " + FieldsNumberText(max) +
                  ", got " + v->dump());
  }
  return *n;
}

int ContentFields::Integer(const char* key, int fallback, int min, int max) const {
  const Json* v = Find(key);
  if (!v) return fallback;
  // The type test comes first so that 2.0, which JSON holds as a float, is refused although its
  // value is whole.
  const auto n = v->is_number_integer() ? JsonNumberAs<int>(*v) : std::nullopt;
  if (!n || *n < min || *n > max) {
    Fail(key, "expected an integer from " + std::to_string(min) + " to " + std::to_string(max) +
                  ", got " + v->dump());
  }
  return *n;
}

bool ContentFields::Flag(const char* key, bool fallback) const {
  const Json* v = Find(key);
  if (!v) return fallback;
  if (!v->is_boolean()) Fail(key, "expected true or false, got " + v->dump());
  return v->get<bool>();
}

std::string ContentFields::String(const char* key) const {
  const Json* v = Find(key);
  if (!v) Fail(key, "missing");
  // Fail does not return, so `v` is not null from here on.
  if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
    Fail(key, "expected a non-empty string, got " + v->dump());
  }
  return v->get<std::string>();
}

std::string ContentFields::String(const char* key, const std::string& fallback) const {
  // The fallback stands in for an absent member; one that is present but empty is still an error,
  // raised by the required overload.
  return Find(key) ? String(key) : fallback;
}

glm::vec3 ContentFields::Vector(const char* key, glm::vec3 fallback) const {
  const Json* v = Find(key);
  if (!v) return fallback;
  const auto part = [v](std::size_t i) { return JsonNumberAs<float>((*v)[i]); };
  // The order matters: `part` indexes the value, which is valid once it is known to be an array of
  // three.
  if (!v->is_array() || v->size() != 3 || !part(0) || !part(1) || !part(2)) {
    Fail(key, "expected [x, y, z], got " + v->dump());
  }
  return {*part(0), *part(1), *part(2)};
}

bool ContentFields::ParseColor(const std::string& text, glm::vec4& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data() + 1, end, value, 16);
  // Parsing stops at the first character that is not a hex digit, so "#12345g" leaves the pointer
  // short of the end and is refused. `out` is untouched on failure.
  if (result.ec != std::errc() || result.ptr != end) return false;
  // Six digits get an opaque alpha byte: "#ff8000" becomes 0xFF8000FF, which splits into 255, 128,
  // 0, 255 and scales to about (1, 0.5, 0, 1).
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
    Fail(key, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + v->dump());
  }
  return c;
}

glm::vec4 ContentFields::Color(const char* key) const {
  if (!Find(key)) Fail(key, "missing");
  // The member is known to exist, so this zero fallback is not what the caller receives.
  return Color(key, glm::vec4(0));
}

void ContentFields::AllowOnly(std::initializer_list<const char*> known) const {
  for (const auto& item : object_.items()) {
    const std::string& key = item.key();
    if (std::none_of(known.begin(), known.end(), [&key](const char* k) { return key == k; })) {
      Fail(key, "unknown key");
    }
  }
}

}  // namespace engine
