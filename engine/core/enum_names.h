#pragma once
// Names of enumeration values, for logs, content and the console. An enumeration opts in
// by specialising `EnumTable` with its (value, name) pairs; its JSON form is then the name,
// and reading accepts the name or the number.

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

template <typename E>
struct EnumTable;  // static constexpr std::pair<E, std::string_view> entries[] = {...};

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumTable<E>::entries;
};

// The value's name, or its number when it has none (a value added in content only).
template <NamedEnum E>
std::string EnumName(E value) {
  for (const auto& [v, name] : EnumTable<E>::entries) {
    if (v == value) return std::string(name);
  }
  return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(value)));
}

template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
  for (const auto& [v, n] : EnumTable<E>::entries) {
    if (n == name) return v;
  }
  return std::nullopt;
}

}  // namespace engine

namespace nlohmann {
template <typename E>
struct adl_serializer<E, std::enable_if_t<engine::NamedEnum<E>>> {
  static void to_json(json& j, E value) { j = static_cast<std::underlying_type_t<E>>(value); }
  static void from_json(const json& j, E& value) {
    if (j.is_number_integer()) {
      value = static_cast<E>(j.get<std::underlying_type_t<E>>());
    } else if (j.is_string()) {
      const auto found = engine::EnumFromName<E>(j.get<std::string>());
      if (!found) throw std::invalid_argument("unknown name \"" + j.get<std::string>() + "\"");
      value = *found;
    } else {
      throw std::invalid_argument("expected a name or a number");
    }
  }
};
}  // namespace nlohmann
