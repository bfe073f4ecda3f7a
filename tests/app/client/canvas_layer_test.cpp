#include "app/client/canvas_layer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/view_builder.h"
#include "imgui_fixture.h"

namespace {

using engine::ui::Anchor;
using engine::ui::RectLayout;
using Keldara::Client::CanvasLayer;
using Keldara::Client::PointerEvent;
using Phase = PointerEvent::Phase;

class NoSprites final : public Keldara::Client::UiSpriteSource {
 public:
  Keldara::Client::UiSprite Get(std::string_view /*id*/) override { return {}; }
};

// A canvas in the game's scene and one in the persistent scene (drawn over it), at a
// reference of 1280 x 720 so that units are pixels of the 1280 x 720 window.
class CanvasLayerTest : public client_test::ImGuiTest {
 protected:
  CanvasLayerTest() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(0, "Main", [](engine::Scene&) {});
    game = &engine::ui::BuildStandardCanvas(engine.LoadScene(0));
    overlay = &engine::ui::BuildStandardCanvas(engine.PersistentScene(), "Overlay");
    for (engine::ui::Canvas* c : {game, overlay}) c->referenceResolution = {1280, 720};
    engine.Tick(0.0);
    layer = std::make_unique<CanvasLayer>(engine, *fonts, sprites);
    layer->BeginFrame(kScreen);
  }

  // A 200 x 100 button with its top left corner at (x, y), counting its clicks.
  int& ButtonAt(engine::ui::Canvas& canvas, float x, float y) {
    clicks.push_back(std::make_unique<int>(0));
    int& count = *clicks.back();
    auto& button = engine::ui::CreateButton(*canvas.Layer(engine::ui::LayerID::Base), "Button",
                                            RectLayout::At(Anchor::TopLeft, {x, -y}, {200, 100}));
    subscriptions += button.OnClick().Subscribe([&count] { ++count; });
    return count;
  }
  bool Send(Phase phase, int pointer, glm::vec2 at, glm::vec2 scroll = {}) {
    return layer->OnPointer({phase, pointer, at, scroll});
  }
  void Tap(int pointer, glm::vec2 at) {
    Send(Phase::kDown, pointer, at);
    Send(Phase::kUp, pointer, at);
  }

  static constexpr glm::vec2 kScreen{1280, 720};
  engine::Engine engine;
  engine::ui::Canvas* game = nullptr;
  engine::ui::Canvas* overlay = nullptr;
  NoSprites sprites;
  std::unique_ptr<CanvasLayer> layer;
  std::vector<std::unique_ptr<int>> clicks;
  engine::Subscriptions subscriptions;
};

TEST_F(CanvasLayerTest, CanvasesTakeTheWindowAsScreenAndTheFontAsTextMeasure) {
  EXPECT_EQ(layer->Canvases(), (std::vector<engine::ui::Canvas*>{game, overlay}));
  layer->BeginFrame({1920, 1080});
  EXPECT_EQ(game->ScreenSize(), glm::vec2(1920, 1080));
  EXPECT_EQ(game->SafeAreaRect(), (engine::ui::Rect{0, 0, 1920, 1080}));
  EXPECT_FLOAT_EQ(game->ScaleFactor(), 1.5F);
  layer->SetSafeInsets({80, 0, 40, 30});  // a notch on the left, rounded corners below
  layer->BeginFrame({1920, 1080});
  EXPECT_EQ(overlay->SafeAreaRect(), (engine::ui::Rect{80, 0, 1800, 1050}));

  auto& label =
      engine::ui::CreateText(*game->Layer(engine::ui::LayerID::Base), "Label",
                             RectLayout::At(Anchor::Center, {}, {10, 10}), "Iron axe", 24);
  auto* fitter = label.Object().AddComponent<engine::ui::ContentSizeFitter>();
  fitter->horizontalFit = engine::ui::FitMode::PreferredSize;
  game->Layout();
  // Measured in pixels of the font at 1.5 x 24, given back in reference units.
  const glm::vec2 pixels = fonts->Measure(36, "Iron axe", 0);
  EXPECT_NEAR(label.GetRect().Size().x, pixels.x / 1.5F, 1e-3);
  EXPECT_NEAR(label.GetRect().Size().y, pixels.y / 1.5F, 1e-3);

  // The canvases outlive the window: without the layer they estimate again.
  layer.reset();
  game->Layout();
  EXPECT_FLOAT_EQ(label.GetRect().Size().x, 8 * 24 * 0.5F);
}

TEST_F(CanvasLayerTest, APressGoesToTheTopCanvasUnderItAndStaysWithIt) {
  int& below = ButtonAt(*game, 100, 100);
  int& above = ButtonAt(*overlay, 200, 100);
  EXPECT_TRUE(layer->Covers({150, 150}));
  EXPECT_TRUE(layer->Covers({250, 150}));
  EXPECT_FALSE(layer->Covers({600, 600}));

  Tap(0, {250, 150});  // where both lie: the overlay's
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  Tap(1, {150, 150});
  EXPECT_EQ(below, 1);
  EXPECT_FALSE(Send(Phase::kDown, 2, {600, 600}));  // nothing there: for the world
  EXPECT_FALSE(Send(Phase::kUp, 2, {600, 600}));

  // Pressed below and lifted over the overlay's button: neither clicks.
  Send(Phase::kDown, 0, {120, 150});
  EXPECT_TRUE(Send(Phase::kMove, 0, {350, 150}));
  EXPECT_TRUE(Send(Phase::kUp, 0, {350, 150}));
  EXPECT_EQ(below, 1);
  EXPECT_EQ(above, 1);

  // Two fingers at once, one on each canvas; a cancelled press does not click.
  Send(Phase::kDown, 1, {120, 150});
  Send(Phase::kDown, 2, {380, 150});
  Send(Phase::kUp, 2, {380, 150});
  Send(Phase::kUp, 1, {120, 150});
  Send(Phase::kDown, 3, {380, 150});
  EXPECT_TRUE(Send(Phase::kCancel, 3, {}));
  EXPECT_EQ(below, 2);
  EXPECT_EQ(above, 2);
}

TEST_F(CanvasLayerTest, ACanvasThatGoesAwayLetsGoOfItsPointers) {
  int& clicked = ButtonAt(*game, 100, 100);
  Send(Phase::kDown, 0, {150, 150});
  engine.LoadScene(0);  // a new main scene: the old canvas is gone
  layer->BeginFrame(kScreen);
  EXPECT_EQ(layer->Canvases(), (std::vector<engine::ui::Canvas*>{overlay}));
  EXPECT_FALSE(Send(Phase::kUp, 0, {150, 150}));
  EXPECT_EQ(clicked, 0);
}

TEST_F(CanvasLayerTest, TheWheelScrollsTheViewUnderThePointer) {
  auto& scroll = engine::ui::CreateScrollView(*game->Layer(engine::ui::LayerID::Base), "List",
                                              RectLayout::At(Anchor::TopLeft, {0, 0}, {300, 200}));
  scroll.Content()->sizeDelta.y = 1000;
  game->Layout();
  ASSERT_FLOAT_EQ(scroll.NormalizedPosition().y, 1);
  EXPECT_TRUE(Send(Phase::kScroll, 0, {150, 100}, {0, -2}));
  EXPECT_LT(scroll.NormalizedPosition().y, 1);
  EXPECT_FALSE(Send(Phase::kScroll, 0, {900, 600}, {0, -2}));
}

TEST_F(CanvasLayerTest, DrawingListsEveryCanvasItemIntoTheDrawList) {
  ButtonAt(*game, 100, 100);
  engine::ui::CreateImage(*overlay->Layer(engine::ui::LayerID::Over), "Fade", RectLayout::Fill(),
                          {0, 0, 0, 0.5F});
  engine::ui::CreateText(*game->Layer(engine::ui::LayerID::Base), "Hidden",
                         RectLayout::At(Anchor::Center, {}, {100, 40}), "gone")
      .Object()
      .SetActive(false);
  const int before = list->VtxBuffer.Size;
  layer->Draw({list, kScreen, nullptr, nullptr});
  EXPECT_EQ(layer->DrawItemCount(), 2);
  // The overlay's fade is drawn last, over the whole window.
  ASSERT_GT(list->VtxBuffer.Size, before);
  const ImDrawVert& last = list->VtxBuffer.back();
  EXPECT_EQ(last.col, Keldara::Client::ToImColor({0, 0, 0, 0.5F}));
}

}  // namespace
