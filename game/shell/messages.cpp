/*
 * Shows short messages in a fixed set of text slots that are reused in turn. BuildMessageView
 * creates the slots, and the controller connects the message model's event to its `forward`
 * listener while it is shown. ShowMessage gives the new message the oldest slot, fades it in and
 * moves the others one step on; FadeOut later hides it. Without the tween service, text and
 * positions are set at once and nothing fades.
 */
#include "game/shell/messages.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphics.h"
#include "engine/ui/view_builder.h"
#include "game/framework/models_holder.h"

namespace Keldara {

namespace Views {

namespace {
// The number of messages that can be visible together: a fourth takes over the slot of the first.
constexpr int kMessageSlots = 3;
}

// Values other than Red and Green get the white colour.
engine::ui::Color MessageView::ColorOf(MessageColor color) const {
  switch (color) {
    case MessageColor::Red:
      return redColor;
    case MessageColor::Green:
      return greenColor;
    default:
      return whiteColor;
  }
}

void MessageView::ShowMessage(std::string_view message, MessageColor color) {
  // An empty queue has nothing to rotate and no last slot to take, so the message is dropped.
  if (messagesQueue.empty()) return;
  // The oldest slot is reused, even while it still shows its message.
  std::rotate(messagesQueue.begin(), messagesQueue.begin() + 1, messagesQueue.end());
  // With slots A, B and C the rotation gives B, C, A, so A is now last and takes the new message.
  engine::ui::Text& slot = *messagesQueue.back();
  slot.SetValue(message);
  slot.color = ColorOf(color);
  // Assigning the colour also brings in its alpha, so the alpha is cleared afterwards for the fade
  // to start from nothing.
  slot.color.a = 0;

  auto* tweens = GetEngine().GetServices().Find<engine::tween::Tweens>();
  if (tweens) {
    // A reused slot may still have the fade-out of its previous message pending, which would
    // otherwise hide the new one.
    tweens->Kill(slot);
    tweens->Fade(slot, 1.0F, messageMoveTime)
        .SetEase(engine::tween::Ease::Linear)
        .OnComplete([this, &slot] { FadeOut(slot); });
  } else {
    if (!warnedNoTweens) {
      GetEngine().GetLog().Warning("There are no tweens: messages show at once and do not fade");
      warnedNoTweens = true;
    }
    slot.color.a = 1;
  }
  const auto n = static_cast<int>(messagesQueue.size());
  for (int i = 0; i < n; ++i) {
    engine::ui::Text& text = *messagesQueue[static_cast<std::size_t>(i)];
    const bool newest = i == n - 1;
    // With three slots the oldest is two steps from the start position, the middle one is one step
    // away and the newest is on it. The newest jumps there, since its slot comes from the far end
    // and would slide across the others.
    const float steps = static_cast<float>(n - 1 - i);
    Place(text, startMessagePosition + messagePositionStep * steps, !newest);
  }
}

// Runs when the fade-in completes, so a message left alone takes messageMoveTime to appear, stays
// for messageDuration and disappears over messageFadeTime.
void MessageView::FadeOut(engine::ui::Text& slot) {
  auto* tweens = GetEngine().GetServices().Find<engine::tween::Tweens>();
  if (!tweens) return;
  tweens->Fade(slot, 0.0F, messageFadeTime)
      .SetDelay(messageDuration)
      .SetEase(engine::tween::Ease::Linear);
}

void MessageView::Place(engine::ui::Text& slot, const glm::vec2& position, bool move) {
  engine::ui::RectTransform& rect = slot.GetRect();
  auto* tweens = GetEngine().GetServices().Find<engine::tween::Tweens>();
  // A move still under way from the previous message would go on writing the position that is set
  // here.
  if (tweens) tweens->Kill(rect);
  if (!move || !tweens) {
    rect.anchoredPosition = position;
    return;
  }
  tweens->Move(rect, position, messageMoveTime).SetEase(engine::tween::Ease::Linear);
}

void MessageViewController::Show() {
  model = ModelsHolder::Get(&ModelsHolder::messageViewModel);
  if (!model) {
    GetEngine().GetLog().Error("There is no message model in the models holder");
    return;
  }
  // The model is remembered so that Hide removes the listener from this same object, even if the
  // holder has another by then.
  model->OnShowMessage.AddListener(forward);
}

void MessageViewController::Hide() {
  if (model) model->OnShowMessage.RemoveListener(forward);
  // Cleared so that a second Hide does nothing.
  model = nullptr;
}

IView* BuildMessageView(engine::Scene& scene, engine::GameObject* parent) {
  namespace ui = engine::ui;
  engine::GameObject* root = scene.CreateObject("MessageView", parent);
  root->SetActive(false);  // created once its fields are set, when it is first shown
  ui::RectOf(*root).Set(ui::RectLayout::Fill());
  // The slots sit a quarter of the screen up from the bottom, under the crosshair.
  engine::GameObject& area = ui::CreateRect(
      *root, "Messages",
      ui::RectLayout{{0.5F, 0.25F}, {0.5F, 0.25F}, {0.5F, 0.5F}, {0.0F, 0.0F}, {1400.0F, 60.0F}});
  auto* view = root->AddComponent<MessageView>();
  for (int i = 0; i < kMessageSlots; ++i) {
    ui::Text& text =
        ui::CreateText(area, "Message" + std::to_string(i + 1),
                       ui::RectLayout::At(ui::Anchor::Center, {}, {1400.0F, 50.0F}), "", 40.0F);
    // A slot starts transparent and stays so until ShowMessage gives it a message.
    text.color.a = 0;
    view->textMessages.push_back(&text);
  }
  return view;
}

}  // namespace Views

}  // namespace Keldara
