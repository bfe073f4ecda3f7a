/*
 * Splits marked-up text into plain characters and colour runs in one left-to-right pass.
 * OpeningTag recognises and measures a tag at the cursor, ParseRichText keeps the stack of open
 * colours and copies whatever is not a tag, and its flush step turns the characters copied since
 * the last run into a new one. A flush has to come before each change of depth, because a run
 * takes its colour from the stack as it stands.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <cctype>

namespace engine::ui {

namespace {

// Only `text` is lowered, so a `prefix` with capitals never matches.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[i]);
    if (std::tolower(a) != prefix[i]) return false;
  }
  return true;
}

// An opening tag at the start of `text`: its colour and length.
bool OpeningTag(std::string_view text, Color& color, std::size_t& length) {
  constexpr std::string_view kOpen = "<color=";
  if (!StartsWithNoCase(text, kOpen)) return false;
  const std::size_t close = text.find('>', kOpen.size());
  if (close == std::string_view::npos) return false;
  std::string_view value = text.substr(kOpen.size(), close - kOpen.size());
  // The minimum of two characters keeps a lone quote from counting as both ends of a pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  const auto parsed = ParseHexColor(value);
  if (!parsed) return false;
  color = *parsed;
  length = close + 1;
  return true;
}

}  // namespace

void ParseRichText(std::string_view source, std::string& plain, std::vector<TextRun>& runs) {
  constexpr std::string_view kClose = "</color>";
  plain.clear();
  runs.clear();
  // Open colours, innermost last; tags nested deeper than 16 keep the 16th colour.
  Color stack[16];
  std::size_t depth = 0;
  std::size_t segment = 0;
  auto flush = [&] {
    if (plain.size() == segment) return;
    const bool colored = depth > 0;
    const Color color = colored ? stack[std::min<std::size_t>(depth, 16) - 1] : kWhite;
    // Touching runs of one colour merge: "a" and "b" in two adjacent tags of the same red give one
    // run of length 2.
    if (!runs.empty() && runs.back().colored == colored && runs.back().color == color) {
      runs.back().length += static_cast<std::uint32_t>(plain.size() - segment);
    } else {
      runs.push_back({static_cast<std::uint32_t>(segment),
                      static_cast<std::uint32_t>(plain.size() - segment), colored, color});
    }
    segment = plain.size();
  };
  std::size_t i = 0;
  while (i < source.size()) {
    if (source[i] == '<') {
      const std::string_view rest = source.substr(i);
      Color color;
      std::size_t length = 0;
      if (OpeningTag(rest, color, length)) {
        flush();
        // The depth goes on counting past the array, so that each closing tag still pairs with its
        // own opening tag.
        if (depth < 16) stack[depth] = color;
        ++depth;
        i += length;
        continue;
      }
      if (depth > 0 && StartsWithNoCase(rest, kClose)) {
        flush();
        --depth;
        i += kClose.size();
        continue;
      }
    }
    plain += source[i];
    ++i;
  }
  flush();
}

}  // namespace engine::ui
