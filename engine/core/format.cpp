/*
 * Turns numbers into display text. The fixed-decimal formats share one path that rounds the value,
 * clears a negative zero and prints it, after which the callers group digits or trim zeros. The
 * shortest forms skip rounding and let the standard library choose the digits.
 */
#include "engine/core/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

// Rounds half away from zero, as the game's display formats do.
double RoundTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

std::string Fixed(double value, int decimals) {
  char buf[64];
  // Rounding comes first so that snprintf has no tie left to settle: 0.125 at two decimals becomes
  // 13/100 and prints 0.13, where round-to-even would print 0.12.
  double r = RoundTo(value, decimals);
  if (r == 0.0) r = 0.0;  // no "-0.00"
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  return buf;
}

}  // namespace

std::string FormatN0(double value) {
  double r = std::round(value);
  if (r == 0.0) r = 0.0;
  std::string digits = Fixed(std::fabs(r), 0);
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out.push_back(digits[static_cast<std::size_t>(i)]);
    const int left = n - 1 - i;
    // A comma follows a digit when a multiple of three digits remains: 1234567 has 6 left after
    // the 1 and 3 left after the 4, giving 1,234,567.
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  return r < 0 ? "-" + out : out;
}

std::string Format0Hash(double value) {
  std::string s = Fixed(value, 2);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string Format00(double value) {
  return Fixed(value, 2);
}

std::string ShortestFloat(float value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

std::string ShortestDouble(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

}  // namespace engine
