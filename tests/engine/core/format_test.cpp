/*
 * Checks number formatting for display, and that the shortest text of a float reads back as the
 * same float.
 */
#include "engine/core/format.h"

#include <gtest/gtest.h>

namespace {

TEST(Format, DisplayFormats) {
  struct Case {
    double value;
    const char* n0;
    const char* hash;
    const char* fixed;
  };
  // Halves round away from zero (2.5 to 3, -2.5 to -3), a negative value that rounds to zero loses
  // its sign, and 999.999 carries into a new thousands group.
  const Case cases[] = {
      {0, "0", "0", "0.00"},
      {1234567.4, "1,234,567", "1234567.4", "1234567.40"},
      {2.5, "3", "2.5", "2.50"},
      {-2.5, "-3", "-2.5", "-2.50"},
      {0.125, "0", "0.13", "0.13"},
      {-0.001, "0", "0", "0.00"},
      {999.999, "1,000", "1000", "1000.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::FormatN0(c.value), c.n0) << c.value;
    EXPECT_EQ(engine::Format0Hash(c.value), c.hash) << c.value;
    EXPECT_EQ(engine::Format00(c.value), c.fixed) << c.value;
  }
}

TEST(Format, ShortestFloatRoundTrips) {
  for (float f : {0.1F, 100.0F, 1.0F / 3.0F, 5e-5F, 16777217.0F}) {
    EXPECT_EQ(std::stof(engine::ShortestFloat(f)), f);
  }
  EXPECT_EQ(engine::ShortestFloat(0.1F), "0.1");
}

}  // namespace
