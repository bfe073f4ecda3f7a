/*
 * Checks the geometry that UI draw items turn into, without putting anything on screen. The first
 * two tests call the pure helpers for radial fills and nine-slice margins and compare plain
 * numbers. The others hand a DrawItem to a UiPainter, which appends to an ImGui draw list, and
 * then inspect the new vertices, the texture and the clip rectangle of the last command that draws
 * something. A fake sprite source supplies the textures and records which ids were asked for.
 */
#include "app/client/ui_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/rich_text.h"
#include "imgui_fixture.h"

namespace {

using engine::ui::DrawItem;
using engine::ui::DrawKind;
using engine::ui::FillMethod;
using engine::ui::Rect;
using engine::ui::TextAlignment;
using Keldara::Client::NineSlice;
using Keldara::Client::RadialFillOutline;
using Keldara::Client::SliceRect;
using Keldara::Client::ToImColor;
using Keldara::Client::UiPainter;
using Keldara::Client::UiSprite;

// Makes a recognisable handle out of a number. It points at nothing, which is enough because the
// tests only compare handles and never render the list.
ImTextureID Texture(int id) {
  return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(id));  // NOLINT
}

// Outlines live in a square from -1 to 1 with y pointing down, and start at its centre. Origins 0,
// 1, 2 and 3 are the middles of the bottom, right, top and left edges. A tenth of a turn is 36
// degrees, and tan 36 is 0.7265, which is how far along the bottom edge that outline ends.
TEST(RadialFillTest, OutlinesRunFromTheOriginThroughTheCornersPassed) {
  struct Case {
    float amount;
    int origin;
    bool clockwise;
    std::vector<glm::vec2> outline;
  };
  const Case cases[] = {
      {0, 0, true, {}},
      // A quarter from the bottom, clockwise: the lower left quarter.
      {0.25F, 0, true, {{0, 0}, {0, 1}, {-1, 1}, {-1, 0}}},
      // Half from the top, anticlockwise: the left half.
      {0.5F, 2, false, {{0, 0}, {0, -1}, {-1, -1}, {-1, 1}, {0, 1}}},
      // A tenth from the bottom ends on the bottom edge, short of the corner.
      {0.1F, 0, true, {{0, 0}, {0, 1}, {-0.7265F, 1}}},
      {1, 1, true, {{0, 0}, {1, 0}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {1, 0}}},
      {3, 3, true, {{0, 0}, {-1, 0}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, 0}}},  // clamped
  };
  // Shared by all cases, so the size check also catches an outline that is appended to the
  // previous one instead of replacing it.
  std::vector<glm::vec2> out;
  for (const Case& c : cases) {
    RadialFillOutline(c.amount, c.origin, c.clockwise, out);
    ASSERT_EQ(out.size(), c.outline.size()) << c.amount << " from " << c.origin;
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_NEAR(out[i].x, c.outline[i].x, 1e-4) << c.amount << " point " << i;
      EXPECT_NEAR(out[i].y, c.outline[i].y, 1e-4) << c.amount << " point " << i;
    }
  }
}

TEST(NineSliceTest, MarginsKeepTheirSizeOnScreenAndShrinkToFit) {
  struct Case {
    Rect rect;
    UiSprite sprite;
    float scale;
    NineSlice expected;
  };
  // Rects are x, y, width, height. In the first case a margin of 20 at scale 1.5 takes 30 pixels,
  // giving x at 10, 40, 280 and 310, while the texture cut stays at 20/64 = 0.3125. In the last,
  // margins of 40 + 40 exceed the width of 60, so each shrinks to 30. The texture cuts do not
  // shrink and even cross, 0.625 before 0.375, but the middle column between them has no width.
  const Case cases[] = {
      {{10, 20, 300, 60},
       {nullptr, {64, 64}, glm::vec4(20)},
       1.5F,
       {{10, 40, 280, 310}, {20, 50, 50, 80}, {0, 0.3125F, 0.6875F, 1}, {0, 0.3125F, 0.6875F, 1}}},
      // A pill of 64 x 16 keeps round ends on a long bar of its height.
      {{0, 0, 200, 16},
       {nullptr, {64, 16}, glm::vec4(8)},
       1,
       {{0, 8, 192, 200}, {0, 8, 8, 16}, {0, 0.125F, 0.875F, 1}, {0, 0.5F, 0.5F, 1}}},
      // Margins wider than the rect share it.
      {{0, 0, 60, 60},
       {nullptr, {64, 64}, glm::vec4(40, 0, 40, 0)},
       1,
       {{0, 30, 30, 60}, {0, 0, 60, 60}, {0, 0.625F, 0.375F, 1}, {0, 0, 1, 1}}},
  };
  for (const Case& c : cases) {
    const NineSlice s = SliceRect(c.rect, c.sprite, c.scale);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(s.x[i], c.expected.x[i]) << "x " << i;
      EXPECT_FLOAT_EQ(s.y[i], c.expected.y[i]) << "y " << i;
      EXPECT_FLOAT_EQ(s.u[i], c.expected.u[i]) << "u " << i;
      EXPECT_FLOAT_EQ(s.v[i], c.expected.v[i]) << "v " << i;
    }
  }
}

// Sprite ids give textures 7 (a plain picture) and 8 (a sliced one).
class FakeSprites final : public Keldara::Client::UiSpriteSource {
 public:
  UiSprite Get(std::string_view id) override {
    // Kept as a copy in call order, so a test can compare both which sprites were looked up and
    // how often.
    asked.emplace_back(id);
    if (id == "panel") return {Texture(8), {64, 64}, glm::vec4(16)};
    return {Texture(7), {64, 64}, glm::vec4(0)};
  }
  std::vector<std::string> asked;
};

struct Box {
  // Starts inside out so that the first vertex sets both ends. Without vertices it stays that way,
  // so check for an empty list before trusting the bounds.
  glm::vec2 min{1e9F}, max{-1e9F};
  glm::vec2 uvMax{-1e9F};
};

Box BoundsOf(const std::vector<ImDrawVert>& vertices) {
  Box b;
  for (const ImDrawVert& v : vertices) {
    b.min = glm::min(b.min, glm::vec2(v.pos.x, v.pos.y));
    b.max = glm::max(b.max, glm::vec2(v.pos.x, v.pos.y));
    b.uvMax = glm::max(b.uvMax, glm::vec2(v.uv.x, v.uv.y));
  }
  return b;
}

class UiPainterTest : public client_test::ImGuiTest {
 protected:
  // The fonts are dereferenced here, so the base class has to create them in its constructor;
  // SetUp would run too late.
  UiPainterTest() : painter(*fonts, sprites) {}

  static DrawItem Image(Rect rect, std::string_view sprite = {}) {
    DrawItem item;
    item.kind = DrawKind::Image;
    item.rect = rect;
    item.clip = {0, 0, 1280, 720};
    item.color = {0.2F, 0.4F, 0.6F, 1.0F};
    item.sprite = sprite;
    return item;
  }
  // Splits the marked-up source into plain text and colour runs. Both buffers are members that the
  // next call overwrites, so draw an item before making another.
  DrawItem Text(Rect rect, std::string_view source, TextAlignment alignment) {
    engine::ui::ParseRichText(source, plain, runs);
    DrawItem item;
    item.kind = DrawKind::Text;
    item.rect = rect;
    item.clip = {0, 0, 1280, 720};
    item.text = plain;
    item.runs = runs;
    item.fontSize = 30;
    item.alignment = alignment;
    return item;
  }
  // Draws one item and returns its vertices.
  std::vector<ImDrawVert> Draw(const DrawItem& item) {
    // The list keeps growing over a test, so the old size marks where this item's vertices begin.
    const int from = list->VtxBuffer.Size;
    painter.Draw(*list, std::span(&item, 1));
    return VerticesSince(from);
  }
  // The texture of the last draw command with something in it.
  ImTextureID LastTexture() const {
    // Searches from the end because ImGui can leave an empty command behind after a clip or
    // texture change.
    for (int i = list->CmdBuffer.Size; i-- > 0;) {
      if (list->CmdBuffer[i].ElemCount > 0) return list->CmdBuffer[i].TextureId;
    }
    return nullptr;
  }

  // Must stay declared before the painter: members are constructed in this order, and the
  // painter's constructor is given the sprites.
  FakeSprites sprites;
  UiPainter painter;
  std::string plain;
  std::vector<engine::ui::TextRun> runs;
};

TEST_F(UiPainterTest, ImagesCoverTheirRectOrTheFilledPartInTheirColour) {
  DrawItem plainItem = Image({100, 50, 100, 40});
  std::vector<ImDrawVert> v = Draw(plainItem);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(BoundsOf(v).min, glm::vec2(100, 50));
  EXPECT_EQ(BoundsOf(v).max, glm::vec2(200, 90));
  for (const ImDrawVert& vertex : v) EXPECT_EQ(vertex.col, ToImColor(plainItem.color));

  DrawItem fromRight = plainItem;
  fromRight.fillMethod = FillMethod::Horizontal;
  fromRight.fillAmount = 0.5F;
  fromRight.fillOrigin = 1;
  // Origin 1 fills from the right, so half of 100 pixels leaves 150 to 200.
  EXPECT_EQ(BoundsOf(Draw(fromRight)).min, glm::vec2(150, 50));

  DrawItem fromBottom = plainItem;
  fromBottom.fillMethod = FillMethod::Vertical;
  fromBottom.fillAmount = 0.25F;
  // A quarter of the height of 40 is 10 pixels, so the filled strip starts at 90 - 10 = 80.
  EXPECT_EQ(BoundsOf(Draw(fromBottom)).min, glm::vec2(100, 80));

  DrawItem empty = fromBottom;
  empty.fillAmount = 0;
  EXPECT_TRUE(Draw(empty).empty());

  // A quarter pie from the bottom, clockwise: centre, bottom middle, bottom left, left middle.
  DrawItem pie = plainItem;
  pie.fillMethod = FillMethod::Radial360;
  pie.fillAmount = 0.25F;
  v = Draw(pie);
  // Exactly the four outline points; an anti-aliased edge would add more vertices. The unit square
  // is stretched to the rect around its centre at (150, 70).
  ASSERT_EQ(v.size(), 4U);
  EXPECT_EQ(BoundsOf(v).min, glm::vec2(100, 70));
  EXPECT_EQ(BoundsOf(v).max, glm::vec2(150, 90));
}

TEST_F(UiPainterTest, SpritesAreCutByTheirFillAndStretchedBetweenTheirMargins) {
  DrawItem half = Image({0, 0, 200, 100}, "icon_food");
  half.fillMethod = FillMethod::Horizontal;
  half.fillAmount = 0.5F;
  std::vector<ImDrawVert> v = Draw(half);
  EXPECT_EQ(LastTexture(), Texture(7));
  EXPECT_EQ(BoundsOf(v).max.x, 100);
  EXPECT_FLOAT_EQ(BoundsOf(v).uvMax.x, 0.5F);  // cut, not squeezed

  const DrawItem panel = Image({0, 0, 320, 200}, "panel");
  const int from = list->VtxBuffer.Size;
  // Calls the painter directly because the Draw helper passes no scale.
  painter.Draw(*list, std::span(&panel, 1), 0.5F);
  v = VerticesSince(from);
  EXPECT_EQ(LastTexture(), Texture(8));
  // Each quad has four corners running clockwise from the top left, so index 2 below is the lower
  // right corner of the first quad.
  ASSERT_EQ(v.size(), 36U);  // nine quads
  // The first quad is the top left corner: 16 picture pixels at half a pixel each.
  EXPECT_EQ(glm::vec2(v[2].pos.x, v[2].pos.y), glm::vec2(8, 8));
  // One lookup per drawn item, in drawing order.
  EXPECT_EQ(sprites.asked, (std::vector<std::string>{"icon_food", "panel"}));
}

TEST_F(UiPainterTest, TextsAreDrawnInTheirColourRunsAndPlacedByTheirAlignment) {
  const DrawItem item =
      Text({100, 100, 400, 100}, "<color=#ff0000>Red</color>White", TextAlignment::UpperLeft);
  std::vector<ImDrawVert> v = Draw(item);
  const ImU32 red = ToImColor({1, 0, 0, 1});
  const ImU32 white = ToImColor(item.color);
  float lastRed = -1, firstWhite = 1e9F;
  for (const ImDrawVert& vertex : v) {
    ASSERT_TRUE(vertex.col == red || vertex.col == white);
    if (vertex.col == red) lastRed = std::max(lastRed, vertex.pos.x);
    if (vertex.col == white) firstWhite = std::min(firstWhite, vertex.pos.x);
  }
  // The tags themselves must not produce letters.
  EXPECT_EQ(v.size(), 8U * 4);  // a quad per letter
  // One pixel of slack, since neighbouring letter quads may overlap slightly.
  EXPECT_LE(lastRed, firstWhite + 1);
  EXPECT_NEAR(BoundsOf(v).min.x, 100, 3);
  EXPECT_NEAR(BoundsOf(v).min.y, 100, 10);

  const float width = fonts->Measure(30, "RedWhite", 0).x;
  // The rect spans x 100 to 500 and y 100 to 200. The tolerances allow for the blank space between
  // a letter's quad and its line box, which is larger vertically.
  Box right = BoundsOf(Draw(Text({100, 100, 400, 100}, "RedWhite", TextAlignment::MiddleRight)));
  EXPECT_NEAR(right.max.x, 500, 3);
  EXPECT_NEAR(right.min.x, 500 - width, 3);
  EXPECT_NEAR((right.min.y + right.max.y) / 2, 150, 6);
  Box lower = BoundsOf(Draw(Text({100, 100, 400, 100}, "RedWhite", TextAlignment::LowerCenter)));
  EXPECT_NEAR((lower.min.x + lower.max.x) / 2, 300, 3);
  EXPECT_NEAR(lower.max.y, 200, 8);
  EXPECT_GT(lower.max.y, right.max.y);

  // Wrapped into a narrow rect, every line stays inside it.
  Box wrapped = BoundsOf(
      Draw(Text({100, 100, 120, 100}, "one two three four five six", TextAlignment::UpperCenter)));
  EXPECT_GE(wrapped.min.x, 99);
  EXPECT_LE(wrapped.max.x, 221);
  // Taller than two lines of 30 pixels, so the text took at least three.
  EXPECT_GT(wrapped.max.y - wrapped.min.y, 2 * 30);
}

TEST_F(UiPainterTest, EachItemIsClippedWhereTheModelSays) {
  DrawItem clipped = Image({0, 0, 300, 300});
  clipped.clip = {10, 20, 50, 60};
  Draw(clipped);
  const ImDrawCmd* cmd = nullptr;
  for (int i = list->CmdBuffer.Size; i-- > 0 && !cmd;) {
    if (list->CmdBuffer[i].ElemCount > 0) cmd = &list->CmdBuffer[i];
  }
  ASSERT_NE(cmd, nullptr);
  // The item gives position and size, ImGui keeps two corners: 10 + 50 = 60 and 20 + 60 = 80.
  EXPECT_EQ(glm::vec4(cmd->ClipRect.x, cmd->ClipRect.y, cmd->ClipRect.z, cmd->ClipRect.w),
            glm::vec4(10, 20, 60, 80));
}

}  // namespace
