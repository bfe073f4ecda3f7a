#include <gtest/gtest.h>

#include "engine/tween/tweens.h"
#include "ui_fixture.h"

namespace {

using engine::tween::Ease;
using engine::ui::Anchor;
using engine::ui::LayerID;
using engine::ui::RectLayout;

class UiTweens : public ui_test::UiTest {
 protected:
  engine::tween::Tweens tweens{engine};
};

// The damage flash over a paused game: a full-screen tint set to half alpha and faded out
// with a cubic ease-in on real time.
TEST_F(UiTweens, FlashFadesInTheDrawListWhileTheGameIsPaused) {
  auto& flash =
      engine::ui::CreateImage(Layer(LayerID::Over), "Flash", RectLayout::Fill(), {1, 0, 0, 0.5F});
  tweens.Fade(flash, 0.0F, 0.5F).SetEase(Ease::InCubic).SetRealTime();
  engine.SetTimeScale(0);
  engine.Tick(0.25);
  ASSERT_EQ(canvas->DrawList().size(), 1U);
  EXPECT_NEAR(canvas->DrawList()[0].color.a, 0.5F * (1.0F - 0.125F), 1e-5F);
  engine.Tick(0.25);
  EXPECT_TRUE(canvas->DrawList().empty());  // faded out entirely
}

TEST_F(UiTweens, MoveScaleFillAndGroupAlphaDriveTheLayout) {
  auto& bar = engine::ui::CreateImage(Base(), "Bar",
                                      RectLayout::At(Anchor::BottomLeft, {0, 0}, {100, 100}));
  auto* group = bar.Object().AddComponent<engine::ui::CanvasGroup>();
  tweens.Move(bar.GetRect(), {200, 100}, 1.0F).SetEase(Ease::Linear);
  tweens.Scale(bar.GetRect(), {3, 3}, 1.0F).SetEase(Ease::Linear);
  tweens.Fill(bar, 0.0F, 1.0F).SetEase(Ease::Linear);
  tweens.Fade(*group, 0.0F, 1.0F).SetEase(Ease::Linear);
  engine.Tick(0.5);
  const auto& item = canvas->DrawList().at(0);
  // Half way: its pivot (its bottom-left corner) at (100, 50), and twice the size.
  EXPECT_NEAR(item.rect.x, 100, 1e-3F);
  EXPECT_NEAR(item.rect.y, 1080 - 50 - 200, 1e-3F);
  EXPECT_NEAR(item.rect.width, 200, 1e-3F);
  EXPECT_FLOAT_EQ(item.fillAmount, 0.5F);
  EXPECT_FLOAT_EQ(item.color.a, 0.5F);
}

}  // namespace
