/*
 * Turns linear progress into eased progress with one formula per curve. Evaluate clamps its input
 * first, and the helpers and square roots rely on that range. The Out forms are the In forms
 * turned about the centre point, and the in-out forms run an In half and then an Out half that
 * meet at 0.5. Where a formula merely comes close to 0 or 1 at an end, that end is returned
 * exactly.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158F;              // overshoot of the back curves (about 10 %)
constexpr float kBackInOut = kBack * 1.525F;   // the same overshoot for the two halves
constexpr float kElastic = 2.0F * kPi / 3.0F;  // one and a half swings
// A swing lasts 4.5 units of 20t, so at t = 0.5 the sine is -1 and both halves give 0.5.
constexpr float kElasticInOut = 2.0F * kPi / 4.5F;

// Four arcs of one parabola, shifted so that neighbours meet at 1, which works because n is d
// squared. The second arc bottoms out at 0.75 when t is 1.5 / d.
float OutBounce(float t) {
  constexpr float n = 7.5625F;
  constexpr float d = 2.75F;
  if (t < 1.0F / d) return n * t * t;
  if (t < 2.0F / d) {
    t -= 1.5F / d;
    return n * t * t + 0.75F;
  }
  if (t < 2.5F / d) {
    t -= 2.25F / d;
    return n * t * t + 0.9375F;
  }
  t -= 2.625F / d;
  return n * t * t + 0.984375F;
}

// In, out and in-out forms of the power curves t^n.
float InPow(float t, float n) {
  return std::pow(t, n);
}
// For t = 0.25 and n = 2 this gives 1 - 0.5625 = 0.4375.
float OutPow(float t, float n) {
  return 1.0F - std::pow(1.0F - t, n);
}
float InOutPow(float t, float n) {
  // For n = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
  return t < 0.5F ? std::pow(2.0F, n - 1.0F) * std::pow(t, n)
                  : 1.0F - std::pow(-2.0F * t + 2.0F, n) / 2.0F;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0F, 1.0F);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0F - std::cos(t * kPi / 2.0F);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0F);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0F) / 2.0F;
    case Ease::InQuad:
      return InPow(t, 2);
    case Ease::OutQuad:
      return OutPow(t, 2);
    case Ease::InOutQuad:
      return InOutPow(t, 2);
    case Ease::InCubic:
      return InPow(t, 3);
    case Ease::OutCubic:
      return OutPow(t, 3);
    case Ease::InOutCubic:
      return InOutPow(t, 3);
    case Ease::InQuart:
      return InPow(t, 4);
    case Ease::OutQuart:
      return OutPow(t, 4);
    case Ease::InOutQuart:
      return InOutPow(t, 4);
    case Ease::InQuint:
      return InPow(t, 5);
    case Ease::OutQuint:
      return OutPow(t, 5);
    case Ease::InOutQuint:
      return InOutPow(t, 5);
    case Ease::InExpo:
      // The power alone would start at 2^-10, about 0.001, instead of 0.
      return t <= 0.0F ? 0.0F : std::pow(2.0F, 10.0F * t - 10.0F);
    case Ease::OutExpo:
      return t >= 1.0F ? 1.0F : 1.0F - std::pow(2.0F, -10.0F * t);
    case Ease::InOutExpo:
      if (t <= 0.0F || t >= 1.0F) return t;
      return t < 0.5F ? std::pow(2.0F, 20.0F * t - 10.0F) / 2.0F
                      : (2.0F - std::pow(2.0F, -20.0F * t + 10.0F)) / 2.0F;
    case Ease::InCirc:
      // A quarter circle: t = 0.6 gives 1 - 0.8 = 0.2. With t above 1 the root would be NaN.
      return 1.0F - std::sqrt(1.0F - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0F - (t - 1.0F) * (t - 1.0F));
    case Ease::InOutCirc:
      return t < 0.5F ? (1.0F - std::sqrt(1.0F - 4.0F * t * t)) / 2.0F
                      : (std::sqrt(1.0F - std::pow(-2.0F * t + 2.0F, 2.0F)) + 1.0F) / 2.0F;
    case Ease::InBack:
      // Dips below 0 before it rises: t = 0.5 gives about -0.088.
      return (kBack + 1.0F) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1.0F;
      return 1.0F + (kBack + 1.0F) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      // u runs from 0 to 2; the second half works with u - 2, from -1 to 0, to mirror the first.
      const float u = 2.0F * t;
      return t < 0.5F ? u * u * ((kBackInOut + 1.0F) * u - kBackInOut) / 2.0F
                      : ((u - 2.0F) * (u - 2.0F) * ((kBackInOut + 1.0F) * (u - 2.0F) + kBackInOut) +
                         2.0F) /
                            2.0F;
    }
    case Ease::InElastic:
      // At t = 0 the formula gives about -0.0005, so both ends are returned as they are.
      if (t <= 0.0F || t >= 1.0F) return t;
      return -std::pow(2.0F, 10.0F * t - 10.0F) * std::sin((t * 10.0F - 10.75F) * kElastic);
    case Ease::OutElastic:
      if (t <= 0.0F || t >= 1.0F) return t;
      return std::pow(2.0F, -10.0F * t) * std::sin((t * 10.0F - 0.75F) * kElastic) + 1.0F;
    case Ease::InOutElastic:
      if (t <= 0.0F || t >= 1.0F) return t;
      return t < 0.5F ? -(std::pow(2.0F, 20.0F * t - 10.0F) *
                          std::sin((20.0F * t - 11.125F) * kElasticInOut)) /
                            2.0F
                      : (std::pow(2.0F, -20.0F * t + 10.0F) *
                         std::sin((20.0F * t - 11.125F) * kElasticInOut)) /
                                2.0F +
                            1.0F;
    case Ease::InBounce:
      return 1.0F - OutBounce(1.0F - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5F ? (1.0F - OutBounce(1.0F - 2.0F * t)) / 2.0F
                      : (1.0F + OutBounce(2.0F * t - 1.0F)) / 2.0F;
  }
  // Reached for a value outside the enumerators, which is then treated as linear.
  return t;
}

}  // namespace engine::tween
