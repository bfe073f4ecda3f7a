#pragma once
// What the local advert stand-in shows on the desktop: a full-screen placeholder that says
// it is one, counts down, and can be skipped at any time (the advert is not watched) or
// closed once the countdown is over (watched to the end). It counts real time, as the game
// is paused while it shows.

#include <functional>

#include "engine/core/object.h"
#include "engine/services/ads.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace Keldara::Views {

class AdvertPlaceholder : public engine::Component {
 public:
  static constexpr float kSeconds = 5;

  AdvertPlaceholder() { ReceiveSteps(engine::kFrameStep); }

  engine::ui::Text* countdownText = nullptr;
  engine::ui::Button* closeButton = nullptr;
  float secondsLeft = kSeconds;
  std::function<void(bool watched)> finish;

  void Skip() { End(false); }
  void Close() {
    if (secondsLeft <= 0) End(true);
  }

 protected:
  void OnFrame() override;

 private:
  void End(bool watched);
  void ShowCountdown();
};

// Builds the placeholder on the top layer of the current views system; without one the
// advert ends at once as not watched.
void PresentAdvertPlaceholder(engine::AdPresentation presentation);

}  // namespace Keldara::Views
