/*
 * Checks the easing curves as plain functions from progress to a value. The end points are tested
 * for every entry of the enum's name table, so a newly listed curve is covered without a change
 * here. Known points then pin the shapes, and a scan finds how far the back curves overshoot.
 */
#include <gtest/gtest.h>

#include "engine/tween/ease.h"

namespace {

using engine::tween::Ease;
using engine::tween::Evaluate;

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (const auto& [ease, name] : engine::EnumTable<Ease>::entries) {
    EXPECT_NEAR(Evaluate(ease, 0.0F), 0.0F, 1e-5F) << name;
    EXPECT_NEAR(Evaluate(ease, 1.0F), 1.0F, 1e-5F) << name;
    // Progress outside [0, 1] is held at the ends.
    EXPECT_NEAR(Evaluate(ease, -0.5F), 0.0F, 1e-5F) << name;
    EXPECT_NEAR(Evaluate(ease, 1.5F), 1.0F, 1e-5F) << name;
  }
}

TEST(Ease, MidpointsOfTheCommonCurves) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Two InOutQuad points cover both halves: 2 * 0.25^2 = 0.125 and 1 - 2 * 0.25^2 = 0.875. InSine
  // at one half is 1 - cos(pi / 4).
  const Case cases[] = {
      {Ease::Linear, 0.3F, 0.3F},       {Ease::InQuad, 0.5F, 0.25F},
      {Ease::OutQuad, 0.5F, 0.75F},     {Ease::InOutQuad, 0.25F, 0.125F},
      {Ease::InOutQuad, 0.75F, 0.875F}, {Ease::InCubic, 0.5F, 0.125F},
      {Ease::OutCubic, 0.5F, 0.875F},   {Ease::InOutCubic, 0.5F, 0.5F},
      {Ease::InSine, 0.5F, 0.29289F},   {Ease::OutBounce, 0.5F, 0.765625F},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4F) << engine::EnumName(c.ease);
  }
}

TEST(Ease, BackCurvesOvershoot) {
  float highest = 0;
  float lowest = 0;
  // The extremes lie between the end points, so the curve is scanned in steps of 0.01. Only
  // progress is clamped; clamping the result as well would fail here.
  for (int i = 0; i <= 100; ++i) {
    const float t = static_cast<float>(i) / 100.0F;
    highest = std::max(highest, Evaluate(Ease::OutBack, t));
    lowest = std::min(lowest, Evaluate(Ease::InBack, t));
  }
  EXPECT_NEAR(highest, 1.1F, 0.01F);  // the usual 10 % overshoot
  EXPECT_NEAR(lowest, -0.1F, 0.01F);
}

TEST(Ease, NamesReadBack) {
  EXPECT_EQ(engine::EnumFromName<Ease>("OutBack"), Ease::OutBack);
  EXPECT_EQ(engine::EnumName(Ease::InOutCubic), "InOutCubic");
  // An unknown name gives an empty optional.
  EXPECT_FALSE(engine::EnumFromName<Ease>("Wobbly").has_value());
}

}  // namespace
