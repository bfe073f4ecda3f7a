/*
 * Checks how text is split into lines, measured and matched to a baked font. The Lines helper lays
 * a text out with the font picked for its size and returns the lines as strings, leaving the full
 * layout in the fixture so that a test can go on to check widths and heights. Expected widths come
 * from ImGui's own measuring, so they do not depend on which font is loaded. The last test builds
 * its own ImGui context to try fonts that cannot be loaded.
 */
#include "app/client/ui_text.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <string>

#include "imgui_fixture.h"

namespace {

using Keldara::Client::LayOutText;
using Keldara::Client::TextLayout;
using Keldara::Client::UiFonts;

class UiTextTest : public client_test::ImGuiTest {
 protected:
  float Width(const ImFont& font, float pixels, std::string_view text) const {
    return font.CalcTextSizeA(pixels, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
  }
  // Lines are byte ranges into the text, with the end left out. A wrap of 0 means no wrapping at
  // all. Each call replaces the layout, so check it before calling again.
  std::vector<std::string> Lines(std::string_view text, float pixels, float wrap) {
    LayOutText(fonts->Pick(pixels), pixels, text, wrap, layout);
    std::vector<std::string> out;
    for (const auto& line : layout.lines) {
      out.emplace_back(text.substr(line.begin, line.end - line.begin));
    }
    return out;
  }
  TextLayout layout;
};

TEST_F(UiTextTest, LinesFollowLineBreaksAndMeasureTheirCharacters) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Lines("Wood\nStone  ", 36, 0), (V{"Wood", "Stone"}));
  const ImFont& font = fonts->Pick(36);
  EXPECT_FLOAT_EQ(layout.lines[1].width, Width(font, 36, "Stone"));  // trailing blanks left out
  EXPECT_FLOAT_EQ(layout.size.x, std::max(Width(font, 36, "Wood"), Width(font, 36, "Stone")));
  // Two lines of 36 pixels, with no extra spacing.
  EXPECT_FLOAT_EQ(layout.size.y, 72);
  // Measuring is laying out.
  EXPECT_EQ(fonts->Measure(36, "Wood\nStone  ", 0), layout.size);
  EXPECT_EQ(Lines("", 36, 0), (V{""}));
  // A final line break opens one more, empty line, and an empty text still has one line.
  EXPECT_EQ(Lines("end\n", 36, 0), (V{"end", ""}));
}

TEST_F(UiTextTest, WrappingBreaksBetweenWordsAndInsideWordsTooLongForALine) {
  using V = std::vector<std::string>;
  const ImFont& font = fonts->Pick(36);
  const float twoWords = Width(font, 36, "axe saw");
  // Both blanks at the first break disappear instead of starting the next line.
  EXPECT_EQ(Lines("axe saw  axe saw axe", 36, twoWords + 1), (V{"axe saw", "axe saw", "axe"}));
  for (const auto& line : layout.lines) EXPECT_LE(line.width, twoWords + 1.5F);
  EXPECT_EQ(layout.size.y, 3 * 36);
  // A word wider than the line is cut where it must; nothing is lost.
  const V cut = Lines("Unbreakable", 36, Width(font, 36, "Unbr"));
  ASSERT_GT(cut.size(), 1U);
  std::string joined;
  for (const auto& part : cut) {
    EXPECT_FALSE(part.empty());
    joined += part;
  }
  EXPECT_EQ(joined, "Unbreakable");
  // Even a width smaller than any character gives a character per line.
  EXPECT_EQ(Lines("Öl", 36, 1), (V{"Ö", "l"}));
}

TEST_F(UiTextTest, TheFontForASizeIsBakedAtLeastAsLarge) {
  // The checks below need the separately baked sizes, which are not there when the font failed to
  // load.
  if (!fonts->Error().empty()) GTEST_SKIP() << fonts->Error();
  EXPECT_EQ(fonts->Pick(10).FontSize, UiFonts::kSizes[0]);
  EXPECT_EQ(fonts->Pick(18).FontSize, UiFonts::kSizes[0]);
  EXPECT_EQ(fonts->Pick(24).FontSize, UiFonts::kSizes[1]);
  EXPECT_EQ(fonts->Pick(5000).FontSize, UiFonts::kSizes[2]);
  // The size drawn is the size asked for, whichever font draws it.
  EXPECT_NEAR(fonts->Measure(24, "Mg", 0).x, Width(fonts->Pick(36), 24, "Mg"), 1e-3);
}

TEST(UiFontsTest, AFileThatIsNoFontLeavesImGuisOwnWithTheReason) {
  const auto file = std::filesystem::temp_directory_path() / "keldara-not-a-font.ttf";
  // The unnamed stream closes at the end of this statement, so the words are on disk before the
  // font is read.
  std::ofstream(file) << "not a font at all, just some words";
  ImGui::CreateContext();
  {
    // The inner block destroys both font objects before the context, which owns the atlas they
    // refer to.
    UiFonts fonts(*ImGui::GetIO().Fonts, file);
    EXPECT_NE(fonts.Error().find("not a TrueType font"), std::string::npos) << fonts.Error();
    EXPECT_EQ(&fonts.Pick(40), ImGui::GetIO().Fonts->Fonts[0]);
    EXPECT_GT(fonts.Measure(40, "abc", 0).x, 0);
    UiFonts none(*ImGui::GetIO().Fonts, std::nullopt);
    EXPECT_EQ(none.Error(), "no interface font found");
  }
  ImGui::DestroyContext();
  std::filesystem::remove(file);
}

}  // namespace
