#pragma once
// Composite formatting of localised texts: "{0}", "{1}", ... are replaced by the arguments
// in that position, "{{" and "}}" stand for literal braces. Anything else in braces (a
// format specifier such as "{0:N0}", a name, a stray brace) is copied as it is and
// reported, so a translator's mistake shows on screen and in the log instead of crashing.

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/format.h"

namespace engine::localization {

struct FormattedText {
  std::string text;
  std::string error;  // empty when every placeholder was filled
};

FormattedText FormatText(std::string_view pattern, std::span<const std::string> args);

// The indices of the well-formed placeholders in order of appearance ("{1} of {0}" gives
// 1, 0); escaped braces are not placeholders.
std::vector<int> PlaceholderIndices(std::string_view pattern);

// What a lookup accepts as a format argument: text, or a number (not a bool, whose text
// would be a guess).
template <typename T>
concept FormatArgument = std::is_convertible_v<const T&, std::string_view> ||
    (std::is_arithmetic_v<T> && !std::is_same_v<std::remove_cv_t<T>, bool>);

// Integers in decimal, floating-point numbers in their shortest form that reads back as
// the same value ("0.5", "12").
template <FormatArgument T>
std::string ToArgumentText(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, float>) {
    return ShortestFloat(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return ShortestDouble(static_cast<double>(value));
  } else {
    return std::to_string(value);
  }
}

}  // namespace engine::localization
