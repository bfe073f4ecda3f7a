#pragma once
// Posting an on-screen message: any part of the game raises a coloured notice through this
// model; the shell's message view shows it.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace Keldara {

enum class MessageColor : std::int32_t { White = 0, Green = 1, Red = 2 };

namespace Models {

class MessageViewModel : public engine::Component {
 public:
  // Kept for the scene's sake; the message view has timings of its own.
  float messageDuration = 3;
  float messageFadeTime = 0.3F;

  engine::Event<std::string_view, MessageColor> OnShowMessage;
  void ShowMessage(std::string_view message, MessageColor color) {
    OnShowMessage.Invoke(message, color);
  }
  // The console's form of ShowMessage.
  void ShowMessageText(const std::string& message, MessageColor color) {
    ShowMessage(message, color);
  }
};

}  // namespace Models

}  // namespace Keldara

template <>
struct engine::EnumTable<Keldara::MessageColor> {
  using E = Keldara::MessageColor;
  static constexpr std::pair<E, std::string_view> entries[] = {
      {E::White, "White"}, {E::Green, "Green"}, {E::Red, "Red"}};
};
