#pragma once
// Colours of the user interface: RGBA in [0, 1], written "#RRGGBB" or "#RRGGBBAA" in texts,
// content and dumps.

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine::ui {

using Color = glm::vec4;

inline constexpr Color kWhite{1.0F, 1.0F, 1.0F, 1.0F};
inline constexpr Color kBlack{0.0F, 0.0F, 0.0F, 1.0F};
inline constexpr Color kClear{0.0F, 0.0F, 0.0F, 0.0F};

// "#RRGGBB" (opaque) or "#RRGGBBAA", either case; nothing for anything else.
std::optional<Color> ParseHexColor(std::string_view text);
// "#RRGGBBAA" in upper case.
std::string HexColor(const Color& color);

}  // namespace engine::ui
