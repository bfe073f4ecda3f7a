#pragma once
// Simple colour rich text: "<color=#RRGGBB>green</color>" (or "#RRGGBBAA", the value may be
// quoted, the tag name in any case). The text is split into its plain characters and runs of
// one colour each. Tags nest; a tag left open colours the rest of the text; a closing tag
// without an open one, or a tag that does not parse, stays in the text as written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/color.h"

namespace engine::ui {

struct TextRun {
  std::uint32_t start = 0;  // byte offset in the plain text
  std::uint32_t length = 0;
  bool colored = false;  // false: the text's own colour
  Color color{kWhite};
  bool operator==(const TextRun&) const = default;
};

// Fills `plain` and `runs` (reusing their storage); the runs cover the plain text in order.
void ParseRichText(std::string_view source, std::string& plain, std::vector<TextRun>& runs);

}  // namespace engine::ui
