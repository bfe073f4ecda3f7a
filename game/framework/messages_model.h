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

#define KELDARA_MESSAGE_COLORS(X) \
  X(White, 0)                     \
  X(Green, 1)                     \
  X(Red, 2)
ENGINE_NAMED_ENUM(MessageColor, std::int32_t, KELDARA_MESSAGE_COLORS);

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
