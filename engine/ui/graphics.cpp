/*
 * Computes the visible part of a filled image and keeps a text's plain characters and runs in step
 * with its value.
 */
#include "engine/ui/graphics.h"

#include <algorithm>

namespace engine::ui {

// With x 100, width 200, amount 0.25 and origin 1, a horizontal fill is 50 wide at x 250.
Rect FilledRect(const Rect& rect, FillMethod method, float amount, int origin) {
  const float a = std::clamp(amount, 0.0F, 1.0F);
  Rect out = rect;
  if (method == FillMethod::Horizontal) {
    out.width = rect.width * a;
    if (origin == 1) out.x = rect.x + rect.width - out.width;
  } else if (method == FillMethod::Vertical) {
    out.height = rect.height * a;
    if (origin != 1) out.y = rect.y + rect.height - out.height;  // screen y grows downwards
  }
  return out;
}

void Text::SetValue(std::string_view value) {
  if (value == value_) return;
  value_.assign(value);
  Parse();
}

void Text::SetRichText(bool richText) {
  if (richText == richText_) return;
  richText_ = richText;
  Parse();
}

void Text::Parse() {
  if (richText_) {
    ParseRichText(value_, plain_, runs_);
    return;
  }
  // Without rich text, tags stay as literal characters in one run; an empty text has none.
  plain_ = value_;
  runs_.clear();
  if (!plain_.empty())
    runs_.push_back({0, static_cast<std::uint32_t>(plain_.size()), false, kWhite});
}

}  // namespace engine::ui
