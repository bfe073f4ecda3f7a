/*
 * Stores typed attribute values, finds them by name and turns them into text. Records and sets are
 * both vectors sorted by name: a write searches for the name's place, then overwrites the entry
 * there or inserts a new one, which keeps names unique and lets the default equality compare entry
 * by entry. The variant's index doubles as the type tag, and the text functions choose their
 * format from the alternative held.
 */
#include "engine/inventory/attribute.h"

#include <algorithm>

#include "engine/core/format.h"

namespace engine::inventory {

AttributeRecord::AttributeRecord(
    std::initializer_list<std::pair<std::string, AttributeScalar>> fields) {
  // Going through Set sorts the fields, and a name given twice keeps its last value.
  for (const auto& [name, value] : fields) Set(name, value);
}

void AttributeRecord::Set(std::string name, AttributeScalar value) {
  auto it =
      std::lower_bound(fields_.begin(), fields_.end(), name,
                       [](const auto& field, const std::string& n) { return field.first < n; });
  if (it != fields_.end() && it->first == name) {
    it->second = std::move(value);
    return;
  }
  // The lower bound is the first field not less than the name, so inserting there keeps the order:
  // "b" goes between "a" and "c".
  fields_.emplace(it, std::move(name), std::move(value));
}

// The pointer leads into the field vector, so a later Set that inserts a field can leave it
// dangling.
const AttributeScalar* AttributeRecord::Find(std::string_view name) const {
  for (const auto& field : fields_) {
    if (field.first == name) return &field.second;
  }
  return nullptr;
}

std::optional<float> AttributeRecord::GetFloat(std::string_view name) const {
  const auto* v = Find(name);
  if (v == nullptr) return std::nullopt;
  if (const auto* f = std::get_if<float>(v)) return *f;
  // Only this direction converts; GetInt on a field holding the float 2.0 returns nothing.
  // Integers beyond 16777216 may be rounded.
  if (const auto* i = std::get_if<int>(v)) return static_cast<float>(*i);
  return std::nullopt;
}

std::optional<int> AttributeRecord::GetInt(std::string_view name) const {
  const auto* v = Find(name);
  if (v == nullptr) return std::nullopt;
  if (const auto* i = std::get_if<int>(v)) return *i;
  return std::nullopt;
}

std::optional<bool> AttributeRecord::GetBool(std::string_view name) const {
  const auto* v = Find(name);
  if (v == nullptr) return std::nullopt;
  if (const auto* b = std::get_if<bool>(v)) return *b;
  return std::nullopt;
}

std::optional<std::string> AttributeRecord::GetString(std::string_view name) const {
  const auto* v = Find(name);
  if (v == nullptr) return std::nullopt;
  if (const auto* s = std::get_if<std::string>(v)) return *s;
  return std::nullopt;
}

const char* ToString(AttributeType type) {
  switch (type) {
    case AttributeType::Float:
      return "float";
    case AttributeType::Int:
      return "int";
    case AttributeType::Bool:
      return "bool";
    case AttributeType::String:
      return "string";
    case AttributeType::Sprite:
      return "sprite";
    case AttributeType::List:
      return "list";
  }
  return "?";
}

std::optional<AttributeType> AttributeTypeFromString(std::string_view text) {
  // Matching against ToString keeps both directions in step, and the match is case-sensitive. A
  // new type must be added to this list too, or its text will not be recognised.
  for (auto type : {AttributeType::Float, AttributeType::Int, AttributeType::Bool,
                    AttributeType::String, AttributeType::Sprite, AttributeType::List}) {
    if (text == ToString(type)) return type;
  }
  return std::nullopt;
}

AttributeType TypeOf(const AttributeValue& value) {
  // This relies on AttributeType listing its values in the same order as the alternatives of
  // AttributeValue. An int sits at index 1 and AttributeType::Int is 1; reordering either one
  // alone would mislabel values.
  return static_cast<AttributeType>(value.index());
}

namespace {

std::string ScalarText(const AttributeScalar& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, float>) {
          return ShortestFloat(v);
        } else if constexpr (std::is_same_v<T, int>) {
          return std::to_string(v);
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? "true" : "false";
        } else {
          return v;
        }
      },
      value);
}

}  // namespace

std::string ToText(const AttributeValue& value) {
  switch (TypeOf(value)) {
    case AttributeType::Float:
      return ShortestFloat(std::get<float>(value));
    case AttributeType::Int:
      return std::to_string(std::get<int>(value));
    case AttributeType::Bool:
      return std::get<bool>(value) ? "true" : "false";
    case AttributeType::String:
      return std::get<std::string>(value);
    case AttributeType::Sprite:
      return std::get<SpriteId>(value).name;
    case AttributeType::List: {
      std::string text;
      for (const auto& record : std::get<AttributeList>(value)) {
        // Records are parted by semicolons and fields by commas: a record with a=1 and b=true
        // followed by one with a=2 gives "a=1, b=true; a=2".
        if (!text.empty()) text += "; ";
        bool first = true;
        for (const auto& [name, field] : record.Fields()) {
          if (!first) text += ", ";
          first = false;
          text += name + "=" + ScalarText(field);
        }
      }
      return text;
    }
  }
  return {};
}

// The binary search depends on items_ being sorted. The result points into the vector, so it
// should not be kept across a Set, Remove or Clear.
const Attribute* AttributeSet::Find(std::string_view name) const {
  auto it = std::lower_bound(items_.begin(), items_.end(), name,
                             [](const Attribute& a, std::string_view n) { return a.name < n; });
  if (it == items_.end() || it->name != name) return nullptr;
  return &*it;
}

bool AttributeSet::Set(std::string name, AttributeValue value) {
  auto it = std::lower_bound(items_.begin(), items_.end(), name,
                             [](const Attribute& a, const std::string& n) { return a.name < n; });
  if (it != items_.end() && it->name == name) {
    // Variant equality compares the type as well, so storing the int 2 over the float 2.0 counts
    // as a change.
    if (it->value == value) return false;
    it->value = std::move(value);
    return true;
  }
  items_.insert(it, Attribute{std::move(name), std::move(value)});
  return true;
}

bool AttributeSet::Remove(std::string_view name) {
  auto it = std::lower_bound(items_.begin(), items_.end(), name,
                             [](const Attribute& a, std::string_view n) { return a.name < n; });
  if (it == items_.end() || it->name != name) return false;
  items_.erase(it);
  return true;
}

}  // namespace engine::inventory
