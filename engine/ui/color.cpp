/*
 * Converts colours to and from hex text: parsing rejects bad lengths and digits, and writing
 * clamps and rounds each channel.
 */
#include "engine/ui/color.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> ParseHexColor(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  // Starting from opaque white leaves alpha at 1 when the text has no alpha pair.
  Color out = kWhite;
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = HexDigit(text[1 + i * 2]);
    const int lo = HexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[static_cast<glm::length_t>(i)] = static_cast<float>(hi * 16 + lo) / 255.0F;
  }
  return out;
}

std::string HexColor(const Color& color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "#";
  for (glm::length_t i = 0; i < 4; ++i) {
    // Clamping keeps v within 0 to 255 and both digits inside the table; 0.5 gives 127.5, rounded
    // to 128 and written "80".
    const int v = static_cast<int>(std::lround(std::clamp(color[i], 0.0F, 1.0F) * 255.0F));
    out += kDigits[v / 16];
    out += kDigits[v % 16];
  }
  return out;
}

}  // namespace engine::ui
