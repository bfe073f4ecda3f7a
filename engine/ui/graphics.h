#pragma once
// The two things a canvas draws: images (a coloured rectangle or a sprite, optionally
// filled in part) and texts. Sprites are ids that the client resolves; the model never
// loads an image. Both take pointer input only when `raycastTarget` is set.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/ui/color.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"

namespace engine::ui {

// None: drawn whole; the fill amount is ignored
// Horizontal: origin 0 fills from the left, 1 from the right
// Vertical: origin 0 fills from the bottom, 1 from the top
// Radial360: a pie from origin 0 bottom, 1 right, 2 top, 3 left
#define ENGINE_UI_FILL_METHODS(X) \
  X(None, 0)                      \
  X(Horizontal, 1)                \
  X(Vertical, 2)                  \
  X(Radial360, 3)
ENGINE_NAMED_ENUM(FillMethod, std::uint8_t, ENGINE_UI_FILL_METHODS);

class Image final : public Widget {
 public:
  Color color = kWhite;
  std::string sprite;  // empty: a plain rectangle of the colour
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0F;  // drawn clamped to [0, 1]
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool raycastTarget = true;
};

// The part of a rect that a horizontal or vertical fill covers (the whole rect otherwise).
Rect FilledRect(const Rect& rect, FillMethod method, float amount, int origin);

#define ENGINE_UI_TEXT_ALIGNMENTS(X) \
  X(UpperLeft, 0)                    \
  X(UpperCenter, 1)                  \
  X(UpperRight, 2)                   \
  X(MiddleLeft, 3)                   \
  X(MiddleCenter, 4)                 \
  X(MiddleRight, 5)                  \
  X(LowerLeft, 6)                    \
  X(LowerCenter, 7)                  \
  X(LowerRight, 8)
ENGINE_NAMED_ENUM(TextAlignment, std::uint8_t, ENGINE_UI_TEXT_ALIGNMENTS);

class Text final : public Widget {
 public:
  Color color = kWhite;  // the colour of the runs without a colour tag; its alpha fades all
  float fontSize = 32;   // reference units
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool wrap = true;
  // Off by default so that labels do not catch presses meant for what lies under them.
  bool raycastTarget = false;

  const std::string& Value() const { return value_; }
  void SetValue(std::string_view value);
  bool RichText() const { return richText_; }
  void SetRichText(bool richText);

  // The text without its colour tags, and its runs.
  const std::string& Plain() const { return plain_; }
  const std::vector<TextRun>& Runs() const { return runs_; }

 private:
  void Parse();

  std::string value_;
  std::string plain_;
  std::vector<TextRun> runs_;
  bool richText_ = true;
};

}  // namespace engine::ui
