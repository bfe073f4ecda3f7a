/*
 * Loads one TrueType font into an ImGui atlas at several sizes and breaks text into measured
 * lines. The constructor keeps the file's bytes in data_, adds a font per entry of kSizes and
 * builds the atlas; when that yields nothing it puts ImGui's font in fonts_, so Pick has at least
 * one to return. Measure runs LayOutText into the shared scratch_ and returns only the size.
 * Drawing matches a measurement when it uses the same font, height and wrap width. Each Measure
 * overwrites scratch_, so one UiFonts must not be measured from two threads at once.
 */
#include "app/client/ui_text.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <fstream>
#include <iterator>

namespace Keldara::Client {

namespace {

// Latin with its accents, general punctuation (dashes, ellipsis, quotes), the euro sign and
// arrows: what the string tables use.
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F,
                                    0x20AC, 0x20AC, 0x2190, 0x21FF, 0};

// Lines may run this far past the wrap width: a fitted rect is as wide as its text only up
// to rounding.
constexpr float kWrapSlack = 0.5F;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Byte count of a character, read from its first byte: 0xC3 gives 2, 0xE2 gives 3. ASCII and
// malformed bytes count as 1, so a caller stepping by this moves forward.
std::size_t Utf8Length(char lead) {
  const auto c = static_cast<unsigned char>(lead);
  if ((c & 0xE0U) == 0xC0U) return 2;
  if ((c & 0xF0U) == 0xE0U) return 3;
  if ((c & 0xF8U) == 0xF0U) return 4;
  return 1;
}

std::vector<char> ReadFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return {};
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // TrueType (version 1.0 or "true") and collections; stb_truetype reads these.
  const bool trueType =
      bytes.size() > 12 && (std::equal(bytes.begin(), bytes.begin() + 4, "\0\1\0\0") ||
                            std::equal(bytes.begin(), bytes.begin() + 4, "true") ||
                            std::equal(bytes.begin(), bytes.begin() + 4, "ttcf"));
  // The size test above keeps the four-byte comparisons inside the buffer, so an empty or very
  // short file ends up here too.
  if (!trueType) {
    error = file.string() + " is not a TrueType font";
    return {};
  }
  return bytes;
}

}  // namespace

UiFonts::UiFonts(ImFontAtlas& atlas, const std::optional<std::filesystem::path>& file) {
  // The first font is ImGui's default, which the client's own overlays use.
  if (atlas.Fonts.empty()) atlas.AddFontDefault();
  // Points into the atlas, so it dies with atlas.Clear() and has to be replaced after that call.
  const ImFont* fallback = atlas.Fonts[0];
  if (!file) {
    error_ = "no interface font found";
  } else {
    data_ = ReadFile(*file, error_);
  }
  if (!data_.empty()) {
    for (const float size : kSizes) {
      ImFontConfig config;
      config.FontDataOwnedByAtlas = false;  // kept in data_
      // The 18 pixel font is sampled twice across for smoother small glyphs; 36 and 72 are not,
      // which saves atlas space.
      config.OversampleH = size < 30 ? 2 : 1;
      config.OversampleV = 1;
      fonts_.push_back(atlas.AddFontFromMemoryTTF(data_.data(), static_cast<int>(data_.size()),
                                                  size, &config, kGlyphRanges));
    }
    // Built now, so texts measure before the first frame; a font stb cannot read fails here.
    if (!atlas.Build()) {
      error_ = file->string() + " could not be read as a font";
      // Clear deletes the fonts these pointers refer to, so the list is emptied first. The default
      // font added next is again the atlas's first.
      fonts_.clear();
      atlas.Clear();
      fallback = atlas.AddFontDefault();
    }
  }
  if (fonts_.empty()) {
    fonts_.push_back(fallback);
    atlas.Build();
  }
}

const ImFont& UiFonts::Pick(float pixels) const {
  for (const ImFont* font : fonts_) {
    // The 5% tolerance allows slight enlarging: 18.5 asks for 17.6 and gets the 18 font, while 20
    // asks for 19 and gets 36. Above about 75.8 nothing qualifies and the largest is scaled up.
    // The search relies on fonts_ being in ascending order.
    if (font->FontSize >= pixels * 0.95F) return *font;
  }
  return *fonts_.back();
}

std::optional<std::filesystem::path> FindUiFont(const std::filesystem::path& content) {
  const std::filesystem::path candidates[] = {
      content / "fonts" / "ui.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/TTF/DejaVuSans.ttf",
      "/usr/share/fonts/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
  };
  for (const auto& path : candidates) {
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined counts as absent
    // and the next candidate is tried.
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return std::nullopt;
}

void LayOutText(const ImFont& font, float pixels, std::string_view text, float wrapWidth,
                TextLayout& out) {
  out.lines.clear();
  out.lineHeight = pixels;
  const float scale = pixels / font.FontSize;
  const char* const base = text.data();
  const char* const end = base + text.size();
  float widest = 0;
  // Records one line as byte offsets from the start of the text. A line of blanks only keeps its
  // entry, with begin equal to end and width 0.
  auto add = [&](const char* from, const char* to) {
    while (to > from && IsBlank(to[-1])) --to;
    const float width = from == to ? 0.0F : font.CalcTextSizeA(pixels, FLT_MAX, 0, from, to).x;
    out.lines.push_back(
        {static_cast<std::size_t>(from - base), static_cast<std::size_t>(to - base), width});
    widest = std::max(widest, width);
  };
  const char* line = base;
  // One pass per line break plus one: "a\n" gives two lines, and an empty text gives one empty
  // line, so the height is at least one line.
  while (true) {
    const char* eol = std::find(line, end, '\n');
    if (wrapWidth <= 0) {
      add(line, eol);
    } else {
      const char* at = line;
      while (true) {
        const char* wrap = font.CalcWordWrapPositionA(scale, at, eol, wrapWidth + kWrapSlack);
        if (wrap >= eol) {
          add(at, eol);
          break;
        }
        // Taking one whole character guarantees progress in a very narrow width and does not split
        // a multibyte sequence; min stops a truncated one from running past the line.
        if (wrap <= at) wrap = std::min(eol, at + Utf8Length(*at));  // not even one character fits
        add(at, wrap);
        at = wrap;
        while (at < eol && IsBlank(*at)) ++at;
        // Only blanks were left after the wrap, so no empty line is added for them.
        if (at >= eol) break;
      }
    }
    if (eol >= end) break;
    line = eol + 1;
  }
  out.size = {widest, static_cast<float>(out.lines.size()) * pixels};
}

glm::vec2 UiFonts::Measure(float pixels, std::string_view text, float wrapWidth) const {
  LayOutText(Pick(pixels), pixels, text, wrapWidth, scratch_);
  return scratch_.size;
}

}  // namespace Keldara::Client
