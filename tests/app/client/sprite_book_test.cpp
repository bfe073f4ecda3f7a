/*
 * Draws sprites from small recipes and probes single pixels of the result, then checks how sprite
 * books are read from JSON. The drawing tests start from one helper recipe of 32 x 32 pixels,
 * change the fields they care about and read colours back through Pixel. The loading tests go
 * through SpriteBook: one reads the content file in the source tree, the other parses short texts
 * and compares error messages. The tests share no state, so their order does not matter.
 */
#include "app/render/sprite_book.h"
#include "engine/content/content_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace Keldara::Render;
using engine::ContentError;
using engine::ParseContentJson;
using ::testing::HasSubstr;

SpriteRecipe Recipe(SpriteShape shape) {
  SpriteRecipe r;
  r.shape = shape;
  r.color = glm::vec4(1, 0.5F, 0, 1);
  r.width = r.height = 32;
  return r;
}

// The tolerance of 0.01 is wider than one step of an 8-bit channel, 1/255 or about 0.004, so
// rounding a colour such as 0.5 to a byte does not fail a test.
void ExpectNear(glm::vec4 actual, glm::vec4 expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 0.01F) << what;
  EXPECT_NEAR(actual.g, expected.g, 0.01F) << what;
  EXPECT_NEAR(actual.b, expected.b, 0.01F) << what;
  EXPECT_NEAR(actual.a, expected.a, 0.01F) << what;
}

TEST(SpriteBookTest, ShapesCoverTheirMiddleAndLeaveTheirCornersClear) {
  for (const SpriteShape shape :
       {SpriteShape::kCircle, SpriteShape::kDiamond, SpriteShape::kStar, SpriteShape::kHeart,
        SpriteShape::kTriangle, SpriteShape::kRoundedRect, SpriteShape::kCross}) {
    const SpritePicture p = DrawSprite(Recipe(shape));
    // Fatal on purpose: the Pixel calls below rely on a full picture of four channels per pixel.
    ASSERT_EQ(p.rgba.size(), 32U * 32 * 4);
    ExpectNear(p.Pixel(16, 16), glm::vec4(1, 0.5F, 0, 1), "middle");
    EXPECT_EQ(p.Pixel(0, 0).a, 0) << static_cast<int>(shape);
  }
  // A plain rectangle fills everything; a ring leaves its middle open.
  EXPECT_EQ(DrawSprite(Recipe(SpriteShape::kRect)).Pixel(0, 0).a, 1);
  EXPECT_EQ(DrawSprite(Recipe(SpriteShape::kRing)).Pixel(16, 16).a, 0);
}

TEST(SpriteBookTest, BordersFadesAndShapesOfOtherSizes) {
  SpriteRecipe r = Recipe(SpriteShape::kRect);
  r.borderColor = glm::vec4(0, 0, 1, 1);
  r.borderWidth = 0.25F;  // a quarter of half the side: 4 of 32 pixels
  r.bottomColor = glm::vec4(0, 1, 0, 1);
  const SpritePicture p = DrawSprite(r);
  ExpectNear(p.Pixel(1, 16), glm::vec4(0, 0, 1, 1), "border");
  // The fade runs over rows 0 to 31, so row 5 is 5/31 or 0.16 of the way down: red 0.84, green
  // 0.58. Rows 5 and 26 both lie inside the 4 pixel border, which would hide the fade.
  ExpectNear(p.Pixel(16, 5), glm::mix(r.color, *r.bottomColor, 5.0F / 31), "top of the fade");
  ExpectNear(p.Pixel(16, 26), glm::mix(r.color, *r.bottomColor, 26.0F / 31), "bottom of the fade");

  SpriteRecipe bar = Recipe(SpriteShape::kRoundedRect);
  bar.width = 64;
  bar.height = 16;
  bar.radius = 1;
  const SpritePicture b = DrawSprite(bar);
  EXPECT_EQ(b.width, 64);
  EXPECT_EQ(b.Pixel(32, 8).a, 1);
  EXPECT_EQ(b.Pixel(0, 0).a, 0);
  EXPECT_EQ(b.Pixel(10, 8).a, 1);  // the long side stays filled
}

TEST(SpriteBookTest, TheShippedSpritesLoadWithThePointerMarker) {
  // The path is joined by literal concatenation, so the macro must expand to a string literal.
  // Renaming or resizing one of these sprites in the content file fails this test.
  const SpriteBook book = SpriteBook::Load(KELDARA_SOURCE_DIR "/content/world/sprites.json");
  EXPECT_NE(book.Find("pointer"), nullptr);
  EXPECT_NE(book.Find("joystick_knob"), nullptr);
  const SpriteRecipe* bar = book.Find("bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->width, 64);
  EXPECT_EQ(bar->height, 16);
  const SpritePicture missing = DrawMissingSprite(8);
  EXPECT_EQ(missing.Pixel(0, 0), glm::vec4(1, 0, 1, 1));
  // Black two pixels right of magenta means the squares of the pattern are at most two pixels wide
  // here.
  EXPECT_EQ(missing.Pixel(2, 0), glm::vec4(0, 0, 0, 1));
}

TEST(SpriteBookTest, BrokenSpriteFilesNameTheFileTheKeyAndTheProblem) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"{}", "s.json: /sprites: missing"},
      {R"({"sprites": {"a": {"color": "#ffffff"}}})", "s.json: /sprites/a/shape: missing"},
      {R"({"sprites": {"a": {"shape": "blob", "color": "#ffffff"}}})",
       "s.json: /sprites/a/shape: expected one of rect, rounded_rect"},
      {R"({"sprites": {"a": {"shape": "rect"}}})", "s.json: /sprites/a/color: missing"},
      {R"({"sprites": {"a": {"shape": "rect", "color": "#fffffff"}}})",
       "s.json: /sprites/a/color: expected a colour"},
      {R"({"sprites": {"a": {"shape": "rect", "color": "#ffffff", "size": [0, 4]}}})",
       "s.json: /sprites/a/size: expected [width, height]"},
      {R"({"sprites": {"a": {"shape": "rect", "color": "#ffffff", "border": {"width": 0.1}}}})",
       "s.json: /sprites/a/border/color: missing"},
      {R"({"resolution": 2, "sprites": {}})", "s.json: /resolution: expected an integer from 4"},
  };
  // Only the start of each message is compared, so the list of shapes may grow after its first two
  // names. An exception of another type is not caught here and fails the test.
  for (const Case& c : cases) {
    try {
      SpriteBook::Parse(ParseContentJson(c.text, "s.json"), "s.json");
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const ContentError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.error)) << c.text;
    }
  }
}

}  // namespace
