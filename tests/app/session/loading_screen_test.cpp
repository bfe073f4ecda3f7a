// The shipped loading scene shows its progress bar on the interface the client draws, and
// the bar fills as the main scene loads, at start and on a restart from the slot.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/session/game_session.h"
#include "engine/ui/canvas.h"

namespace Keldara {
namespace {

namespace fs = std::filesystem;

// The fill of the widest horizontally filled image among the live canvases of the loading
// scene, or -1 without one.
float LoadingFill(engine::Engine& engine) {
  const engine::Scene* active = engine.ActiveScene();
  if (!active || active->BuildIndex() != 0) return -1;
  float fill = -1;
  float widest = 0;
  for (engine::ui::Canvas* canvas : engine.Listed<engine::ui::Canvas>().Items()) {
    canvas->SetScreen({1280, 720});
    for (const engine::ui::DrawItem& item : canvas->DrawList()) {
      if (item.kind != engine::ui::DrawKind::Image ||
          item.fillMethod != engine::ui::FillMethod::Horizontal || item.rect.width <= widest) {
        continue;
      }
      widest = item.rect.width;
      fill = item.fillAmount;
    }
  }
  return widest > 100 ? fill : -1;  // a bar, not a speck
}

TEST(LoadingScreenTest, TheBarIsOnScreenAndFillsWhileTheMainSceneLoads) {
  const fs::path dir = fs::temp_directory_path() / ("keldara-loading-" + std::to_string(getpid()));
  fs::remove_all(dir);
  SessionOptions o;
  o.contentDir = KELDARA_SOURCE_DIR "/content";
  o.saveDir = dir;
  o.newGame = true;
  o.echoLog = false;
  GameSession game(o);
  std::vector<float> fills;
  game.SetBootFrame([&](engine::Engine& e, double seconds) {
    e.Tick(seconds);
    const float f = LoadingFill(e);
    if (f >= 0) fills.push_back(f);
  });
  std::string error;
  ASSERT_TRUE(game.Boot(error)) << error;
  ASSERT_GE(fills.size(), 2U) << "the bar was on screen for fewer than two frames";
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_GT(fills.back(), fills.front());
  EXPECT_GT(fills.back(), 0.5F);

  fills.clear();
  ASSERT_TRUE(game.Restart(error)) << error;
  EXPECT_GE(fills.size(), 2U) << "a restart shows the bar too";
  game.SetBootFrame(nullptr);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace Keldara
