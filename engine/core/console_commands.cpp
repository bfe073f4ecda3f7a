/*
 * Turns a whole word into a number through one template, shared by the three overloads.
 */
#include "engine/core/console_commands.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace engine {

namespace {

template <typename T>
bool ParseWhole(const std::string& word, T& out) {
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, out);
  // "12abc" fails because parsing stops at the "a", yet `out` already holds 12: use it only on
  // true.
  if (ec != std::errc() || ptr != end) return false;
  // `from_chars` also accepts "inf" and "nan".
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
  return true;
}

}  // namespace

bool ParseNumber(const std::string& word, double& out) {
  return ParseWhole(word, out);
}
bool ParseNumber(const std::string& word, float& out) {
  return ParseWhole(word, out);
}
bool ParseNumber(const std::string& word, long long& out) {
  return ParseWhole(word, out);
}

}  // namespace engine
