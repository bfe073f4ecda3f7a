#pragma once
// Checked conversion of a JSON number to a C++ arithmetic type. nlohmann's get<T>() casts
// without looking, so 1e10 read into an int or 1e39 into a float is undefined behaviour;
// every reader of outside JSON goes through here instead.

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

template <typename T>
concept JsonNumberType = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

// The value as T, or nothing when `j` is not a number, is not finite or does not fit T.
// Whole-number types take whole values only (3.0 reads as 3, 2.5 does not).
template <JsonNumberType T>
std::optional<T> JsonNumberAs(const nlohmann::json& j) {
  using Limits = std::numeric_limits<T>;
  if (j.is_number_integer() && !j.is_number_unsigned()) {
    const auto n = j.get<std::int64_t>();
    if constexpr (std::is_integral_v<T>) {
      if (!std::in_range<T>(n)) return std::nullopt;
    }
    return static_cast<T>(n);
  }
  if (j.is_number_unsigned()) {
    const auto n = j.get<std::uint64_t>();
    if constexpr (std::is_integral_v<T>) {
      if (!std::in_range<T>(n)) return std::nullopt;
    }
    return static_cast<T>(n);
  }
  if (!j.is_number_float()) return std::nullopt;
  const double v = j.get<double>();
  if (!std::isfinite(v)) return std::nullopt;
  if constexpr (std::is_integral_v<T>) {
    // 2^digits is exact as a double, so the upper bound is checked without rounding.
    const auto low = static_cast<double>(Limits::min());
    const double highExcluded = std::ldexp(1.0, Limits::digits);
    if (!(v >= low && v < highExcluded) || std::trunc(v) != v) return std::nullopt;
  } else {
    if (std::abs(v) > static_cast<double>(Limits::max())) return std::nullopt;
  }
  return static_cast<T>(v);
}

// "a whole number from 0 to 4294967295", "a finite number" ..., for "expected X, got Y".
template <JsonNumberType T>
std::string JsonNumberExpectation() {
  using Limits = std::numeric_limits<T>;
  std::ostringstream out;
  if constexpr (std::is_integral_v<T>) {
    out << "a whole number from " << +Limits::min() << " to " << +Limits::max();
  } else if constexpr (std::is_same_v<T, float>) {
    out << "a finite number from " << -Limits::max() << " to " << Limits::max();
  } else {
    out << "a finite number";
  }
  return out.str();
}

}  // namespace engine
