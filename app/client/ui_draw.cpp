/*
 * Turns a canvas's draw items into ImGui primitives. Each item is clipped, then drawn as an image
 * or as text. Images take one of several routes by fill method and sprite: a plain rectangle, a
 * stretched picture, nine slices, a cut part or a fan around the centre. Text is laid out first,
 * then placed line by line and run by run. The geometry of slices and radial outlines is worked
 * out by functions that draw nothing, and the painter reuses its outline and layout buffers from
 * item to item.
 */
#include "app/client/ui_draw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/ui/graphics.h"

namespace Keldara::Client {

namespace {

using engine::ui::DrawItem;
using engine::ui::FillMethod;
using engine::ui::Rect;

ImVec2 Vec(glm::vec2 v) {
  return {v.x, v.y};
}

bool HasSlice(const UiSprite& sprite) {
  return sprite.slice.x > 0 || sprite.slice.y > 0 || sprite.slice.z > 0 || sprite.slice.w > 0;
}

// The part of the picture that a horizontal or vertical fill shows, so it is cut rather
// than squeezed.
void FilledUv(const Rect& whole, const Rect& part, ImVec2& uv0, ImVec2& uv1) {
  // A part covering the left quarter of the rect gets u from 0 to 0.25. A rect without width or
  // height falls back to the full 0 to 1 range instead of dividing by zero.
  uv0 = {whole.width > 0 ? (part.x - whole.x) / whole.width : 0,
         whole.height > 0 ? (part.y - whole.y) / whole.height : 0};
  uv1 = {whole.width > 0 ? (part.x + part.width - whole.x) / whole.width : 1,
         whole.height > 0 ? (part.y + part.height - whole.y) / whole.height : 1};
}

void DrawSliced(ImDrawList& list, const Rect& rect, const UiSprite& sprite, float scale,
                ImU32 color) {
  const NineSlice s = SliceRect(rect, sprite, scale);
  list.PushTextureID(sprite.texture);
  // Nine quads of 6 indices and 4 vertices. The loop writes every cell, even one of zero size,
  // because the reserved counts must be filled exactly.
  list.PrimReserve(9 * 6, 9 * 4);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      list.PrimRectUV(ImVec2(s.x[column], s.y[row]), ImVec2(s.x[column + 1], s.y[row + 1]),
                      ImVec2(s.u[column], s.v[row]), ImVec2(s.u[column + 1], s.v[row + 1]), color);
    }
  }
  list.PopTextureID();
}

// A fan from the centre over the outline; `uv0` to `uv1` span the whole rect.
void DrawFan(ImDrawList& list, const Rect& rect, const std::vector<glm::vec2>& outline, ImVec2 uv0,
             ImVec2 uv1, ImU32 color) {
  const auto count = static_cast<int>(outline.size());
  if (count < 3) return;
  // A fan over n points has n - 2 triangles sharing n vertices. Reserving can restart the vertex
  // numbering, so the base index is read only afterwards.
  list.PrimReserve((count - 2) * 3, count);
  const auto first = static_cast<ImDrawIdx>(list._VtxCurrentIdx);  // after a possible split
  const glm::vec2 centre = rect.Center();
  const glm::vec2 half = rect.Size() * 0.5F;
  for (const glm::vec2& p : outline) {
    // From the outline's -1 to 1 to a 0 to 1 share of the rect. When both uv corners are equal,
    // all vertices get that one point.
    const glm::vec2 t = (p + 1.0F) * 0.5F;
    list.PrimWriteVtx(Vec(centre + p * half),
                      ImVec2(uv0.x + (uv1.x - uv0.x) * t.x, uv0.y + (uv1.y - uv0.y) * t.y), color);
  }
  // Triangles run (0, 1, 2), (0, 2, 3) and so on. The fan does not close itself; a full turn
  // closes because its outline ends where it started.
  for (int i = 1; i + 1 < count; ++i) {
    list.PrimWriteIdx(first);
    list.PrimWriteIdx(static_cast<ImDrawIdx>(first + i));
    list.PrimWriteIdx(static_cast<ImDrawIdx>(first + i + 1));
  }
}

// The start of a radial fill in degrees, y down (so growing angles turn clockwise).
float OriginAngle(int origin) {
  switch (origin) {
    case 1:
      return 0;  // right
    case 2:
      return 270;  // top
    case 3:
      return 180;  // left
    default:
      return 90;  // bottom
  }
}

glm::vec2 OnSquare(float degrees) {
  const float a = glm::radians(degrees);
  const glm::vec2 d(std::cos(a), std::sin(a));
  // Dividing by the larger part pushes the point from the circle out to the square: 45 degrees,
  // about (0.71, 0.71), becomes (1, 1).
  return d / std::max(std::abs(d.x), std::abs(d.y));
}

}  // namespace

ImU32 ToImColor(const engine::ui::Color& color) {
  // The added half makes the later cut to an integer round to nearest: 0.5 becomes 128. Clamping
  // first keeps each channel within its byte.
  const glm::vec4 c = glm::clamp(color, 0.0F, 1.0F) * 255.0F + 0.5F;
  return IM_COL32(static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b),
                  static_cast<int>(c.a));
}

void RadialFillOutline(float amount, int origin, bool clockwise, std::vector<glm::vec2>& out) {
  out.clear();
  const float sweep = std::clamp(amount, 0.0F, 1.0F) * 360.0F;
  if (sweep <= 0) return;
  const float start = OriginAngle(origin);
  const float turn = clockwise ? 1.0F : -1.0F;
  // A quarter turn clockwise from the top gives the centre, (0, -1), the corner (1, -1) and the
  // end (1, 0).
  out.emplace_back(0.0F, 0.0F);
  out.push_back(OnSquare(start));
  // Origins lie in the middle of an edge, so the corners come every quarter turn from the
  // first eighth on.
  for (float offset = 45; offset < sweep; offset += 90)
    out.push_back(OnSquare(start + turn * offset));
  // The loop stops short of the sweep's end, so an end right on a corner is added once, here.
  out.push_back(OnSquare(start + turn * sweep));
}

NineSlice SliceRect(const Rect& rect, const UiSprite& sprite, float scale) {
  // Kept at 1 or more, since the picture coordinates below divide by it.
  const glm::vec2 size = glm::max(sprite.size, glm::vec2(1.0F));
  glm::vec4 m = sprite.slice * scale;  // on screen
  // Margins of 20 and 20 in a width of 20 are both halved to 10, so the slice lines meet instead
  // of crossing. Height is handled on its own, so corners may change shape here.
  if (m.x + m.z > rect.width)
    m *= glm::vec4(rect.width / (m.x + m.z), 1, rect.width / (m.x + m.z), 1);
  if (m.y + m.w > rect.height) {
    m *= glm::vec4(1, rect.height / (m.y + m.w), 1, rect.height / (m.y + m.w));
  }
  NineSlice s{};
  s.x[0] = rect.x;
  s.x[1] = rect.x + m.x;
  s.x[2] = rect.x + rect.width - m.z;
  s.x[3] = rect.x + rect.width;
  s.y[0] = rect.y;
  s.y[1] = rect.y + m.y;
  s.y[2] = rect.y + rect.height - m.w;
  s.y[3] = rect.y + rect.height;
  s.u[0] = 0;
  // Taken from the picture's own margins, not the scaled or shrunken ones, so a small rect
  // squeezes the whole corner rather than cutting it.
  s.u[1] = sprite.slice.x / size.x;
  s.u[2] = 1 - sprite.slice.z / size.x;
  s.u[3] = 1;
  s.v[0] = 0;
  s.v[1] = sprite.slice.y / size.y;
  s.v[2] = 1 - sprite.slice.w / size.y;
  s.v[3] = 1;
  return s;
}

void UiPainter::Draw(ImDrawList& list, std::span<const DrawItem> items, float scale) {
  for (const DrawItem& item : items) {
    // The last argument intersects with the clip already in force, so an item cannot draw outside
    // what the caller allowed.
    list.PushClipRect(Vec(item.clip.Min()), Vec(item.clip.Max()), true);
    if (item.kind == engine::ui::DrawKind::Image) {
      DrawImage(list, item, scale);
    } else {
      DrawText(list, item);
    }
    list.PopClipRect();
  }
}

void UiPainter::DrawImage(ImDrawList& list, const DrawItem& item, float scale) {
  const Rect& rect = item.rect;
  const ImU32 color = ToImColor(item.color);
  const bool plain = item.sprite.empty();
  const UiSprite sprite = plain ? UiSprite{} : sprites_.Get(item.sprite);
  // A plain rectangle is drawn with the atlas's white pixel.
  const ImVec2 white = fonts_.Pick(0).ContainerAtlas->TexUvWhitePixel;
  switch (item.fillMethod) {
    case FillMethod::None:
      if (plain) {
        list.AddRectFilled(Vec(rect.Min()), Vec(rect.Max()), color);
      } else if (HasSlice(sprite)) {
        DrawSliced(list, rect, sprite, scale, color);
      } else {
        list.AddImage(sprite.texture, Vec(rect.Min()), Vec(rect.Max()), ImVec2(0, 0), ImVec2(1, 1),
                      color);
      }
      return;
    case FillMethod::Horizontal:
    case FillMethod::Vertical: {
      // The filled part is cut from the rect first, and the picture coordinates then follow from
      // where it lies in the whole.
      const Rect part =
          engine::ui::FilledRect(rect, item.fillMethod, item.fillAmount, item.fillOrigin);
      if (part.Empty()) return;
      if (plain) {
        list.AddRectFilled(Vec(part.Min()), Vec(part.Max()), color);
        return;
      }
      ImVec2 uv0, uv1;
      FilledUv(rect, part, uv0, uv1);
      list.AddImage(sprite.texture, Vec(part.Min()), Vec(part.Max()), uv0, uv1, color);
      return;
    }
    case FillMethod::Radial360:
      RadialFillOutline(item.fillAmount, item.fillOrigin, item.fillClockwise, outline_);
      // No texture is pushed for the plain fan, so the list's current texture has to be the font
      // atlas that the white pixel belongs to.
      if (plain) {
        DrawFan(list, rect, outline_, white, white, color);
      } else {
        list.PushTextureID(sprite.texture);
        DrawFan(list, rect, outline_, ImVec2(0, 0), ImVec2(1, 1), color);
        list.PopTextureID();
      }
      return;
  }
}

void UiPainter::DrawText(ImDrawList& list, const DrawItem& item) {
  const ImFont& font = fonts_.Pick(item.fontSize);
  const float size = item.fontSize;
  const Rect& rect = item.rect;
  LayOutText(font, size, item.text, item.wrap ? rect.width : 0.0F, layout_);
  const auto alignment = static_cast<int>(item.alignment);
  // The alignment values count row by row, three to a row: 5 is row 1, column 2, so middle right.
  // Reordering them would break this.
  const int row = alignment / 3;     // upper, middle, lower
  const int column = alignment % 3;  // left, centre, right
  // Negative when the text is taller than the rect: middle text then sticks out equally at both
  // ends, lower text at the top.
  const float free = rect.height - layout_.size.y;
  float y = rect.y + (row == 0 ? 0 : row == 1 ? free * 0.5F : free);
  const char* text = item.text.data();
  for (const TextLine& line : layout_.lines) {
    const float room = rect.width - line.width;
    // Whole pixels keep the glyphs sharp. Only the drawn position is rounded, while y keeps its
    // fraction so that errors do not add up over the lines.
    const float x = std::round(rect.x + (column == 0 ? 0 : column == 1 ? room * 0.5F : room));
    const ImVec2 at(x, std::round(y));
    y += layout_.lineHeight;
    // Checked after y has moved on, so an empty line still takes up its height.
    if (line.begin == line.end) continue;
    if (item.runs.empty()) {
      list.AddText(&font, size, at, ToImColor(item.color), text + line.begin, text + line.end);
      continue;
    }
    // Run by run; each starts where the text before it ends.
    float pen = at.x;
    // The end of the text already passed by the pen. Runs are expected in ascending order, as the
    // pen never moves back.
    std::size_t done = line.begin;
    for (const engine::ui::TextRun& run : item.runs) {
      // A run may span several lines, so it is cut to this one: bytes 5 to 13 on a line from 10 to
      // 20 give 10 to 13.
      const std::size_t from = std::max<std::size_t>(line.begin, run.start);
      const std::size_t to = std::min<std::size_t>(line.end, run.start + run.length);
      if (from >= to) continue;
      // Text between runs is measured to move the pen but not drawn.
      if (from > done) pen += font.CalcTextSizeA(size, FLT_MAX, 0, text + done, text + from).x;
      list.AddText(&font, size, ImVec2(pen, at.y), ToImColor(engine::ui::RunColor(item, run)),
                   text + from, text + to);
      pen += font.CalcTextSizeA(size, FLT_MAX, 0, text + from, text + to).x;
      done = to;
    }
  }
}

}  // namespace Keldara::Client
