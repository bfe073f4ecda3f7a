/*
 * Upper-cases the first code point of a UTF-8 text by decoding it, mapping it and encoding it
 * again, then appending the remaining bytes untouched. ToUpperCodePoint picks the mapping by
 * Unicode block, and the block functions combine fixed offsets, single exceptions and ranges of
 * alternating case. A character without a mapping comes back as it is, so callers need no separate
 * test for letters.
 */
#include "engine/localization/utf8_case.h"

#include <cstdint>
#include <optional>
#include <tuple>

namespace engine::localization {
namespace {

struct Decoded {
  char32_t codePoint = 0;
  std::size_t length = 0;
};

// Decodes the first code point, refusing overlong forms, surrogates and values past
// U+10FFFF.
std::optional<Decoded> DecodeFirst(std::string_view s) {
  if (s.empty()) return std::nullopt;
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return Decoded{b0, 1};
  std::size_t length = 0;
  char32_t cp = 0;
  // The smallest code point that needs this length. The bytes C0 80 decode to 0, which is below
  // 0x80, so that overlong form is refused at the end.
  char32_t minimum = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    cp = b0 & 0x1F;
    minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    cp = b0 & 0x0F;
    minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    cp = b0 & 0x07;
    minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  // Checked before the loop reads on, so a sequence cut off by the end of the text is refused.
  if (s.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return Decoded{cp, length};
}

// Expects a valid code point, as it makes no checks of its own. For example, 0xC9 is written as C3
// 89.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

constexpr bool In(char32_t c, char32_t first, char32_t last) {
  return c >= first && c <= last;
}

// Blocks where upper and lower case alternate: the lower-case letter is the upper-case one
// plus 1, and the upper-case letters sit at even (or, with `oddUpper`, odd) code points.
std::optional<char32_t> AlternatingUpper(char32_t c, char32_t first, char32_t last, bool oddUpper) {
  if (!In(c, first, last)) return std::nullopt;
  const bool isOdd = (c & 1U) != 0;
  const bool isLower = oddUpper ? !isOdd : isOdd;
  // With `oddUpper`, 0x13A is even and so lower case, giving 0x139; an upper-case letter is
  // returned as it is.
  return isLower ? c - 1 : c;
}

char32_t LatinUpper(char32_t c) {
  if (In(c, U'a', U'z')) return c - 0x20;
  if (c == 0xB5) return 0x39C;  // micro sign -> Greek capital mu
  // 0xF7 is the division sign; the offset would turn it into the multiplication sign at 0xD7.
  if (In(c, 0xE0, 0xFE) && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return U'I';  // dotless i
  if (c == 0x17F) return U'S';  // long s
  // The gaps between the ranges matter: 0x138 and 0x149 have no partner beside them, and the
  // parity of the upper-case letters flips after each.
  for (const auto& [first, last, oddUpper] : {std::tuple{char32_t{0x100}, char32_t{0x12F}, false},
                                              std::tuple{char32_t{0x132}, char32_t{0x137}, false},
                                              std::tuple{char32_t{0x139}, char32_t{0x148}, true},
                                              std::tuple{char32_t{0x14A}, char32_t{0x177}, false},
                                              std::tuple{char32_t{0x179}, char32_t{0x17E}, true}}) {
    if (auto upper = AlternatingUpper(c, first, last, oddUpper)) return *upper;
  }
  return c;
}

char32_t GreekUpper(char32_t c) {
  switch (c) {
    case 0x3AC:
      return 0x386;
    case 0x3AD:
      return 0x388;
    case 0x3AE:
      return 0x389;
    case 0x3AF:
      return 0x38A;
    // This has to come before the offset rule below, which would give the unassigned 0x3A2 instead
    // of the capital sigma.
    case 0x3C2:  // final sigma
      return 0x3A3;
    case 0x3CC:
      return 0x38C;
    case 0x3CD:
      return 0x38E;
    case 0x3CE:
      return 0x38F;
    default:
      break;
  }
  if (In(c, 0x3B1, 0x3CB)) return c - 0x20;
  if (auto upper = AlternatingUpper(c, 0x3D8, 0x3EF, false)) return *upper;
  return c;
}

char32_t CyrillicUpper(char32_t c) {
  if (In(c, 0x430, 0x44F)) return c - 0x20;
  // These letters have their capitals ahead of the main alphabet, so the distance is 0x50: 0x451
  // becomes 0x401.
  if (In(c, 0x450, 0x45F)) return c - 0x50;
  // This pair lies fifteen apart, around the alternating letters 0x4C1 to 0x4CE, so both of its
  // members are kept out of the ranges below.
  if (c == 0x4CF) return 0x4C0;
  for (const auto& [first, last, oddUpper] :
       {std::tuple{char32_t{0x460}, char32_t{0x481}, false},
        std::tuple{char32_t{0x48A}, char32_t{0x4BF}, false},
        std::tuple{char32_t{0x4C1}, char32_t{0x4CE}, true},
        std::tuple{char32_t{0x4D0}, char32_t{0x52F}, false}}) {
    if (auto upper = AlternatingUpper(c, first, last, oddUpper)) return *upper;
  }
  return c;
}

}  // namespace

char32_t ToUpperCodePoint(char32_t c) {
  if (c < 0x180) return LatinUpper(c);
  if (In(c, 0x370, 0x3FF)) return GreekUpper(c);
  if (In(c, 0x400, 0x52F)) return CyrillicUpper(c);
  return c;
}

std::string FirstCharToUpper(std::string_view text) {
  const auto first = DecodeFirst(text);
  if (!first) return std::string(text);
  std::string out;
  out.reserve(text.size() + 2);
  AppendUtf8(out, ToUpperCodePoint(first->codePoint));
  // The rest starts after the decoded length, not the written one, because the two can differ: the
  // long s takes two bytes and its capital S one.
  out.append(text.substr(first->length));
  return out;
}

}  // namespace engine::localization
