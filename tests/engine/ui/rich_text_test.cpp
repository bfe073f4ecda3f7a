#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/graphics.h"
#include "engine/ui/rich_text.h"

namespace {

using engine::ui::Color;
using engine::ui::TextRun;

struct Case {
  const char* source;
  const char* plain;
  std::vector<TextRun> runs;
};

const Color kGreen{0, 1, 0, 1};
const Color kRed{1, 0, 0, 1};

TEST(RichText, SplitsColourTagsIntoRuns) {
  const Case cases[] = {
      {"plain", "plain", {{0, 5, false, engine::ui::kWhite}}},
      {"", "", {}},
      // The talents window's value text: an unclosed tag colours the rest.
      {"Damage <color=#00ff00>(+5)",
       "Damage (+5)",
       {{0, 7, false, engine::ui::kWhite}, {7, 4, true, kGreen}}},
      {"<color=#00FF00>ok</color> then",
       "ok then",
       {{0, 2, true, kGreen}, {2, 5, false, engine::ui::kWhite}}},
      // Nested tags return to the outer colour.
      {"<color=#FF0000>a<color=#00FF00>b</color>c</color>",
       "abc",
       {{0, 1, true, kRed}, {1, 1, true, kGreen}, {2, 1, true, kRed}}},
      // Eight digits carry alpha; the value may be quoted; the tag name in any case.
      {"<COLOR=\"#FF000080\">x</Color>", "x", {{0, 1, true, {1, 0, 0, 128.0F / 255.0F}}}},
      // What does not parse stays as written.
      {"a</color>b", "a</color>b", {{0, 10, false, engine::ui::kWhite}}},
      {"<color=red>x", "<color=red>x", {{0, 12, false, engine::ui::kWhite}}},
      {"<color=#12345>x", "<color=#12345>x", {{0, 15, false, engine::ui::kWhite}}},
      {"1 < 2 <color=#FF0000", "1 < 2 <color=#FF0000", {{0, 20, false, engine::ui::kWhite}}},
      // An empty coloured run leaves no run behind.
      {"a<color=#FF0000></color>b", "ab", {{0, 2, false, engine::ui::kWhite}}},
  };
  std::string plain;
  std::vector<TextRun> runs;
  for (const Case& c : cases) {
    engine::ui::ParseRichText(c.source, plain, runs);
    EXPECT_EQ(plain, c.plain) << c.source;
    EXPECT_EQ(runs, c.runs) << c.source;
  }
}

TEST(RichText, TextKeepsTagsLiteralWithRichTextOff) {
  engine::ui::Text text;
  text.SetValue("<color=#00FF00>go</color>");
  EXPECT_EQ(text.Plain(), "go");
  text.SetRichText(false);
  EXPECT_EQ(text.Plain(), "<color=#00FF00>go</color>");
  ASSERT_EQ(text.Runs().size(), 1U);
  EXPECT_FALSE(text.Runs()[0].colored);
}

}  // namespace
