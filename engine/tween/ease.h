#pragma once
// Easing curves: each maps the linear progress t in [0, 1] to the eased progress, with
// f(0) = 0 and f(1) = 1. Back and elastic curves leave [0, 1] on the way.

#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/enum_names.h"

namespace engine::tween {

#define ENGINE_TWEEN_EASES(X) \
  X(Linear, 0)                \
  X(InSine, 1)                \
  X(OutSine, 2)               \
  X(InOutSine, 3)             \
  X(InQuad, 4)                \
  X(OutQuad, 5)               \
  X(InOutQuad, 6)             \
  X(InCubic, 7)               \
  X(OutCubic, 8)              \
  X(InOutCubic, 9)            \
  X(InQuart, 10)              \
  X(OutQuart, 11)             \
  X(InOutQuart, 12)           \
  X(InQuint, 13)              \
  X(OutQuint, 14)             \
  X(InOutQuint, 15)           \
  X(InExpo, 16)               \
  X(OutExpo, 17)              \
  X(InOutExpo, 18)            \
  X(InCirc, 19)               \
  X(OutCirc, 20)              \
  X(InOutCirc, 21)            \
  X(InBack, 22)               \
  X(OutBack, 23)              \
  X(InOutBack, 24)            \
  X(InElastic, 25)            \
  X(OutElastic, 26)           \
  X(InOutElastic, 27)         \
  X(InBounce, 28)             \
  X(OutBounce, 29)            \
  X(InOutBounce, 30)
ENGINE_NAMED_ENUM(Ease, std::uint8_t, ENGINE_TWEEN_EASES);

// The eased progress; t is clamped to [0, 1] first.
float Evaluate(Ease ease, float t);

}  // namespace engine::tween
