#pragma once
// Typed item attribute values.
//
// An attribute is a name and one value of a fixed set of types: float, int, bool, string,
// sprite id, or a list of small records (equipment bonuses and the like). Categories,
// definitions and single items each hold a set of them; the item looks a name up through
// its definition and category chain (see item.h).

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine::inventory {

// The name of a picture in the game's sprite atlas.
struct SpriteId {
  std::string name;
  bool operator==(const SpriteId&) const = default;
};

// One field of a list record.
using AttributeScalar = std::variant<float, int, bool, std::string>;

// A small record of named scalar fields, kept sorted by name so that equal records compare
// equal whatever order their fields were written in.
class AttributeRecord {
 public:
  AttributeRecord() = default;
  AttributeRecord(std::initializer_list<std::pair<std::string, AttributeScalar>> fields);

  void Set(std::string name, AttributeScalar value);
  const AttributeScalar* Find(std::string_view name) const;
  // Typed reads; a float read accepts an int field.
  std::optional<float> GetFloat(std::string_view name) const;
  std::optional<int> GetInt(std::string_view name) const;
  std::optional<bool> GetBool(std::string_view name) const;
  std::optional<std::string> GetString(std::string_view name) const;

  const std::vector<std::pair<std::string, AttributeScalar>>& Fields() const { return fields_; }
  bool operator==(const AttributeRecord&) const = default;

 private:
  std::vector<std::pair<std::string, AttributeScalar>> fields_;
};

using AttributeList = std::vector<AttributeRecord>;

using AttributeValue = std::variant<float, int, bool, std::string, SpriteId, AttributeList>;

enum class AttributeType { Float, Int, Bool, String, Sprite, List };

const char* ToString(AttributeType type);
std::optional<AttributeType> AttributeTypeFromString(std::string_view text);
AttributeType TypeOf(const AttributeValue& value);

// The value as a player would read it: numbers in their shortest form, "true"/"false",
// strings and sprite names as they are, a list as its entries' fields.
std::string ToText(const AttributeValue& value);

struct Attribute {
  std::string name;
  AttributeValue value;
  bool operator==(const Attribute&) const = default;
};

// A set of attributes kept sorted by name, so two sets compare equal exactly when they hold
// the same values whatever order they were written in.
class AttributeSet {
 public:
  const Attribute* Find(std::string_view name) const;
  // Stores the value; returns true when the set changed.
  bool Set(std::string name, AttributeValue value);
  bool Remove(std::string_view name);
  void Clear() { items_.clear(); }

  bool Empty() const { return items_.empty(); }
  std::size_t Size() const { return items_.size(); }
  const std::vector<Attribute>& Items() const { return items_; }
  auto begin() const { return items_.begin(); }  // NOLINT(readability-identifier-naming)
  auto end() const { return items_.end(); }      // NOLINT(readability-identifier-naming)
  bool operator==(const AttributeSet&) const = default;

 private:
  std::vector<Attribute> items_;
};

// Typed view of a found value: a float read accepts an int value (a designer who writes
// "Weight": 2 means 2.0); every other type must match exactly.
template <typename T>
std::optional<T> ValueAs(const AttributeValue& value) {
  if constexpr (std::is_same_v<T, float>) {
    if (const auto* f = std::get_if<float>(&value)) return *f;
    if (const auto* i = std::get_if<int>(&value)) return static_cast<float>(*i);
    return std::nullopt;
  } else {
    if (const auto* v = std::get_if<T>(&value)) return *v;
    return std::nullopt;
  }
}

// What content may store under an attribute name. A list declares its record fields; a field
// with enumeration names holds the index of its name as an int.
struct AttributeFieldDeclaration {
  std::string name;
  AttributeType type = AttributeType::Float;  // Float, Int, Bool or String
  std::vector<std::string> enumNames;
};

struct AttributeDeclaration {
  AttributeType type = AttributeType::Float;
  std::vector<AttributeFieldDeclaration> fields;
};

}  // namespace engine::inventory
