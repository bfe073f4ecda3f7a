#pragma once
// Names of enumeration values, for logs, content and the console. An enumeration declares
// its values and their names in one list, so no value can lack its name:
//
//   #define KELDARA_COLORS(X) X(White, 0) X(Green, 1)
//   ENGINE_NAMED_ENUM(MessageColor, std::int32_t, KELDARA_COLORS)
//
// declares `enum class MessageColor : std::int32_t { White = 0, Green = 1 }` with the names
// "White" and "Green"; `ENGINE_NAMED_ENUM_SPELT` takes X(Value, number, "name") where the
// name is not the identifier. Values and names must each be distinct (checked at compile
// time). The JSON form is the name (the number for a value without one, and for an
// enumeration marked `EnumJsonAsNumber`); reading accepts the name or the number.

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

template <typename E>
struct EnumTable;  // static constexpr std::pair<E, std::string_view> entries[] = {...};

// The table of an enumeration declared with ENGINE_NAMED_ENUM, found next to it by ADL.
template <typename E>
requires std::is_enum_v<E> && requires {
  EngineEnumEntries(E{});
}
struct EnumTable<E> {
  static constexpr auto entries = EngineEnumEntries(E{});
};

// An enumeration whose number is what saved records hold keeps the number as its JSON form
// (specialise as std::true_type); every other named enumeration writes its name.
template <typename E>
struct EnumJsonAsNumber : std::false_type {};

// True when no value and no name occurs twice and no name is empty.
template <typename Entries>
constexpr bool DistinctEnumEntries(const Entries& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].second.empty()) return false;
    for (std::size_t j = i + 1; j < entries.size(); ++j) {
      if (entries[i].first == entries[j].first || entries[i].second == entries[j].second)
        return false;
    }
  }
  return true;
}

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

// The names are types and enumerators, which cannot be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ENGINE_ENUM_VALUE_(value, number) value = (number),
#define ENGINE_ENUM_ENTRY_(value, number) std::pair{E::value, std::string_view(#value)},
#define ENGINE_ENUM_SPELT_VALUE_(value, number, name) value = (number),
#define ENGINE_ENUM_SPELT_ENTRY_(value, number, name) std::pair{E::value, std::string_view(name)},

// Name is a type name and LIST a macro: neither can be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ENGINE_NAMED_ENUM_WITH_(Name, Underlying, LIST, VALUE, ENTRY)     \
  enum class Name : Underlying { LIST(VALUE) };                           \
  constexpr auto EngineEnumEntries(Name) {                                \
    using E = Name;                                                       \
    return std::array{LIST(ENTRY)};                                       \
  }                                                                       \
  static_assert(::engine::DistinctEnumEntries(EngineEnumEntries(Name{})), \
                #Name ": each value and each name once")
// NOLINTEND(bugprone-macro-parentheses)

#define ENGINE_NAMED_ENUM(Name, Underlying, LIST) \
  ENGINE_NAMED_ENUM_WITH_(Name, Underlying, LIST, ENGINE_ENUM_VALUE_, ENGINE_ENUM_ENTRY_)
#define ENGINE_NAMED_ENUM_SPELT(Name, Underlying, LIST)                     \
  ENGINE_NAMED_ENUM_WITH_(Name, Underlying, LIST, ENGINE_ENUM_SPELT_VALUE_, \
                          ENGINE_ENUM_SPELT_ENTRY_)
// NOLINTEND(bugprone-macro-parentheses)

namespace nlohmann {
template <typename E>
struct adl_serializer<E, std::enable_if_t<engine::NamedEnum<E>>> {
  static void to_json(json& j, E value) {
    if constexpr (!engine::EnumJsonAsNumber<E>::value) {
      for (const auto& [v, name] : engine::EnumTable<E>::entries) {
        if (v == value) {
          j = std::string(name);
          return;
        }
      }
    }
    j = static_cast<std::underlying_type_t<E>>(value);
  }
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
