/*
 * Builds a full-screen advert screen from UI objects and runs it until the player leaves.
 * PresentAdvertPlaceholder hands the caller's finish callback to a component on the new root
 * object. Each frame step then lowers that component's remaining seconds and redraws the countdown
 * from them. Both buttons lead to End, which removes the screen and passes on whether the advert
 * was watched.
 */
#include "game/economy/advert_placeholder.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/view_builder.h"
#include "game/framework/views_system.h"

namespace Keldara::Views {

// The frame that crosses zero still reaches ShowCountdown, which unlocks the close button. Later
// frames return early and leave secondsLeft at or below zero, the condition Close checks.
void AdvertPlaceholder::OnFrame() {
  if (secondsLeft <= 0) return;
  secondsLeft -= GetTime().unscaledDeltaTime;
  ShowCountdown();
}

void AdvertPlaceholder::ShowCountdown() {
  const bool over = secondsLeft <= 0;
  if (countdownText) {
    // Rounding up keeps "0 s" off the screen while the button is still locked: 4.2 seconds left
    // reads 5, and 0.3 reads 1.
    countdownText->SetValue(
        over ? std::string("You may close the advert now")
             : "Reward in " + std::to_string(static_cast<int>(std::ceil(secondsLeft))) + " s");
  }
  if (closeButton) closeButton->interactable = over;
}

void AdvertPlaceholder::End(bool watched) {
  // The callback moves to a local first, so it no longer depends on this component once the object
  // is destroyed. Clearing finish makes a second End report nothing, so the caller hears one
  // outcome.
  std::function<void(bool)> done = std::move(finish);
  finish = nullptr;
  Object().GetScene().Destroy(&Object());
  if (done) done(watched);
}

void PresentAdvertPlaceholder(engine::AdPresentation presentation) {
  namespace ui = engine::ui;
  ViewsSystem* views = ViewsSystem::Instance();
  engine::GameObject* const* layer = views ? views->layers.Find(LayerID::Over) : nullptr;
  // Find yields a pointer to the layer's entry, so both a missing entry and a null object in it
  // must be ruled out before building.
  if (!layer || !*layer) {
    if (presentation.finish) presentation.finish(false);
    return;
  }
  engine::GameObject& root = ui::CreateImage(**layer, "AdvertPlaceholder", ui::RectLayout::Fill(),
                                             ui::Color{0.05F, 0.05F, 0.08F, 1.0F})
                                 .Object();
  auto* placeholder = root.AddComponent<AdvertPlaceholder>();
  placeholder->finish = std::move(presentation.finish);
  ui::CreateText(root, "Title",
                 ui::RectLayout::At(ui::Anchor::Center, {0.0F, 160.0F}, {1600.0F, 120.0F}),
                 presentation.rewarded ? "Rewarded advert" : "Advert", 72.0F);
  ui::CreateText(root, "Notice",
                 ui::RectLayout::At(ui::Anchor::Center, {0.0F, 40.0F}, {1600.0F, 80.0F}),
                 "A local stand-in: no advert network is reached and nothing is sent.", 36.0F,
                 ui::TextAlignment::MiddleCenter, ui::Color{0.8F, 0.8F, 0.8F, 1.0F});
  placeholder->countdownText = &ui::CreateText(
      root, "Countdown", ui::RectLayout::At(ui::Anchor::Center, {0.0F, -60.0F}, {1200.0F, 80.0F}),
      "", 44.0F);
  ui::Button& skip =
      ui::CreateButton(root, "SkipButton",
                       ui::RectLayout::At(ui::Anchor::Center, {-220.0F, -220.0F}, {360.0F, 110.0F}),
                       "Skip", ui::kWhite, "button_red");
  if (auto* label = skip.Object().GetComponent<ui::Text>()) label->color = ui::kWhite;
  skip.OnClick().AddListener([placeholder] { placeholder->Skip(); });
  ui::Button& close =
      ui::CreateButton(root, "CloseButton",
                       ui::RectLayout::At(ui::Anchor::Center, {220.0F, -220.0F}, {360.0F, 110.0F}),
                       "Close", ui::kWhite, "button_green");
  if (auto* label = close.Object().GetComponent<ui::Text>()) label->color = ui::kWhite;
  close.OnClick().AddListener([placeholder] { placeholder->Close(); });
  placeholder->closeButton = &close;
  placeholder->secondsLeft = AdvertPlaceholder::kSeconds;
  close.interactable = false;
  // The label was created empty, so the full time is written here instead of waiting for the first
  // frame step.
  if (placeholder->countdownText) {
    placeholder->countdownText->SetValue(
        "Reward in " + std::to_string(static_cast<int>(AdvertPlaceholder::kSeconds)) + " s");
  }
}

}  // namespace Keldara::Views
