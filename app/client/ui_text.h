#pragma once
// Texts of the interface in Dear ImGui's fonts: the font baked at a few sizes, and the line
// layout (line breaks, word wrap, widths) that both the canvas's size fitters and the
// drawing use, so that what is measured is what is drawn.

#include <glm/glm.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace Keldara::Client {

struct TextLine {
  std::size_t begin = 0;  // bytes into the text
  std::size_t end = 0;
  float width = 0;  // pixels, trailing blanks left out
};

struct TextLayout {
  std::vector<TextLine> lines;
  glm::vec2 size{0.0F};  // the widest line by the lines' height
  float lineHeight = 0;
};

// Lays out `text` drawn `pixels` high: a line per line break and, with `wrapWidth` > 0,
// lines broken between words to fit (a word wider than that gets a line of its own, broken
// where it must). The blanks at a wrapped break belong to neither line. Reuses `out`.
void LayOutText(const ImFont& font, float pixels, std::string_view text, float wrapWidth,
                TextLayout& out);

class UiFonts {
 public:
  // Adds `file` (TrueType) to the atlas at each of kSizes and builds it; without a file, or
  // when it does not load, ImGui's own font stands in and `Error()` says why. ImGui's font
  // stays the atlas's first (the client's own overlays use it). The atlas owns the fonts.
  UiFonts(ImFontAtlas& atlas, const std::optional<std::filesystem::path>& file);
  UiFonts(const UiFonts&) = delete;
  UiFonts& operator=(const UiFonts&) = delete;

  static constexpr float kSizes[] = {18, 36, 72};  // pixels

  // The font to draw text `pixels` high with: the smallest baked at least about as large,
  // so that it is scaled down rather than up.
  const ImFont& Pick(float pixels) const;
  // The size of a text as LayOutText places it in the font Pick gives.
  glm::vec2 Measure(float pixels, std::string_view text, float wrapWidth) const;
  // Empty when the interface font loaded.
  const std::string& Error() const { return error_; }

 private:
  std::vector<char> data_;            // the font file, which the atlas reads whenever it builds
  std::vector<const ImFont*> fonts_;  // by size, smallest first
  std::string error_;
  mutable TextLayout scratch_;
};

// The interface font: "fonts/ui.ttf" in the content folder, else a common system font.
std::optional<std::filesystem::path> FindUiFont(const std::filesystem::path& content);

}  // namespace Keldara::Client
