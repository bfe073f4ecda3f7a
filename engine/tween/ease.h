#pragma once
// Easing curves: each maps the linear progress t in [0, 1] to the eased progress, with
// f(0) = 0 and f(1) = 1. Back and elastic curves leave [0, 1] on the way.

#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/enum_names.h"

namespace engine::tween {

enum class Ease : std::uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The eased progress; t is clamped to [0, 1] first.
float Evaluate(Ease ease, float t);

}  // namespace engine::tween

namespace engine {
template <>
struct EnumTable<tween::Ease> {
  using E = tween::Ease;
  static constexpr std::pair<E, std::string_view> entries[] = {
      {E::Linear, "Linear"},           {E::InSine, "InSine"},
      {E::OutSine, "OutSine"},         {E::InOutSine, "InOutSine"},
      {E::InQuad, "InQuad"},           {E::OutQuad, "OutQuad"},
      {E::InOutQuad, "InOutQuad"},     {E::InCubic, "InCubic"},
      {E::OutCubic, "OutCubic"},       {E::InOutCubic, "InOutCubic"},
      {E::InQuart, "InQuart"},         {E::OutQuart, "OutQuart"},
      {E::InOutQuart, "InOutQuart"},   {E::InQuint, "InQuint"},
      {E::OutQuint, "OutQuint"},       {E::InOutQuint, "InOutQuint"},
      {E::InExpo, "InExpo"},           {E::OutExpo, "OutExpo"},
      {E::InOutExpo, "InOutExpo"},     {E::InCirc, "InCirc"},
      {E::OutCirc, "OutCirc"},         {E::InOutCirc, "InOutCirc"},
      {E::InBack, "InBack"},           {E::OutBack, "OutBack"},
      {E::InOutBack, "InOutBack"},     {E::InElastic, "InElastic"},
      {E::OutElastic, "OutElastic"},   {E::InOutElastic, "InOutElastic"},
      {E::InBounce, "InBounce"},       {E::OutBounce, "OutBounce"},
      {E::InOutBounce, "InOutBounce"},
  };
};
}  // namespace engine
