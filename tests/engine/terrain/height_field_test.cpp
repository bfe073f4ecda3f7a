/*
 * Checks a height grid against surfaces whose heights can be worked out by hand. A 3 x 2 table
 * pins the sample order, the mapping to world positions and the interpolation, and a tilted plane
 * pins the normal and slope. The last test covers construction, which throws when the grid could
 * not be sampled.
 */
#include "engine/terrain/height_field.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using engine::HeightField;

// 3 columns x 2 rows, 2 m apart, starting at (10, 20): heights are 10 * row + column.
HeightField SmallField() {
  return {3, 2, 2.0F, glm::vec2(10, 20), {0, 1, 2, 10, 11, 12}};
}

TEST(HeightFieldTest, LayoutIsRowMajorWithXFastest) {
  const HeightField f = SmallField();
  EXPECT_EQ(f.At(2, 0), 2);
  EXPECT_EQ(f.At(0, 1), 10);
  EXPECT_EQ(f.SamplePosition(2, 1), glm::vec2(14, 22));
  EXPECT_EQ(f.Extent(), glm::vec2(4, 2));
  // The same sample through the world position.
  EXPECT_FLOAT_EQ(f.Height(14, 22), 12);
}

TEST(HeightFieldTest, SamplesBilinearlyAndClampsOffTheGrid) {
  const HeightField f = SmallField();
  struct Case {
    float x, z, expected;
  };
  // (13, 21.5) is column 1.5 and row 0.75, so 1.5 + 7.5 = 9. (12, -5) clamps z alone and reads
  // column 1 of row 0.
  for (const Case& c :
       {Case{10, 20, 0}, Case{11, 20, 0.5F}, Case{10, 21, 5}, Case{11, 21, 5.5F},
        Case{13, 21.5F, 9}, Case{-100, 20, 0}, Case{100, 100, 12}, Case{12, -5, 1}}) {
    EXPECT_FLOAT_EQ(f.Height(c.x, c.z), c.expected) << c.x << ", " << c.z;
  }
  EXPECT_TRUE(f.Contains(14, 22));
  EXPECT_FALSE(f.Contains(14.01F, 22));
}

TEST(HeightFieldTest, NormalAndSlopeOfAnInclinedPlane) {
  // Rises 1 m per metre along +X: 45 degrees, normal leaning towards -X.
  HeightField f = HeightField::Square(5, 8);
  // Five samples over 8 m lie 2 m apart and centred on the origin, so x and the heights run from
  // -4 to 4.
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) f.Set(c, r, f.SamplePosition(c, r).x);
  }
  const glm::vec3 n = f.Normal(0.3F, -1.1F);
  EXPECT_NEAR(n.x, -0.7071F, 1e-4F);
  EXPECT_NEAR(n.y, 0.7071F, 1e-4F);
  EXPECT_NEAR(n.z, 0, 1e-5F);
  EXPECT_NEAR(f.SlopeDegrees(0.3F, -1.1F), 45, 1e-3F);
  EXPECT_FLOAT_EQ(f.MinHeight(), -4);
  EXPECT_FLOAT_EQ(f.MaxHeight(), 4);
}

TEST(HeightFieldTest, RejectsGridsItCannotSample) {
  // In turn: a single column, a zero cell size, and three heights for four samples.
  EXPECT_THROW(HeightField(1, 4, 1, {}, std::vector<float>(4)), std::invalid_argument);
  EXPECT_THROW(HeightField(2, 2, 0, {}, std::vector<float>(4)), std::invalid_argument);
  EXPECT_THROW(HeightField(2, 2, 1, {}, std::vector<float>(3)), std::invalid_argument);
}

}  // namespace
