#pragma once
// On-screen messages: any part of the game posts a coloured notice through the message
// model (game/framework/messages_model.h); the message view shows it in the next of its slots at
// the start position, pushes the older notices up a step each, and fades every notice in, holds it
// and fades it out.

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/ui/color.h"
#include "game/framework/activate_view.h"
#include "game/framework/controllers.h"
#include "game/framework/messages_model.h"
#include "game/framework/views.h"

namespace engine::ui {
class Text;
}

namespace Keldara {

namespace Views {

class MessageView : public ViewBase {
 public:
  std::vector<engine::ui::Text*> textMessages;  // the slots, reused in turn
  engine::ui::Color whiteColor{engine::ui::kWhite};
  engine::ui::Color greenColor{0.35F, 0.9F, 0.35F, 1.0F};
  engine::ui::Color redColor{0.95F, 0.3F, 0.3F, 1.0F};
  float messageMoveTime = 0.5F;
  float messageDuration = 3;
  float messageFadeTime = 1;
  glm::vec2 startMessagePosition{0.0F, 0.0F};
  glm::vec2 messagePositionStep{0.0F, 50.0F};

  // Shows the message in the oldest slot, which becomes the newest.
  void ShowMessage(std::string_view message, MessageColor color);
  // The slots, oldest first.
  const std::vector<engine::ui::Text*>& MessagesQueue() const { return messagesQueue; }
  engine::ui::Color ColorOf(MessageColor color) const;

 protected:
  void OnCreated() override { messagesQueue = textMessages; }

 private:
  void FadeOut(engine::ui::Text& slot);
  void Place(engine::ui::Text& slot, const glm::vec2& position, bool move);

  std::vector<engine::ui::Text*> messagesQueue;
  bool warnedNoTweens = false;
};

// Forwards every posted message to the view while it is shown.
class MessageViewController : public ViewControllerBase<MessageView> {
 protected:
  void Show() override;
  void Hide() override;

 private:
  Models::MessageViewModel* model = nullptr;
  engine::Action<std::string_view, MessageColor> forward{
      [this](std::string_view message, MessageColor color) {
        if (View) View->ShowMessage(message, color);
      }};
};

// The message view: three slots in the lower middle of the screen.
IView* BuildMessageView(engine::Scene& scene, engine::GameObject* parent);

}  // namespace Views

}  // namespace Keldara
