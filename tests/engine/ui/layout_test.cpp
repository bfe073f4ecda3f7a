#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "ui_fixture.h"

namespace {

using engine::ui::Anchor;
using engine::ui::Color;
using engine::ui::DrawKind;
using engine::ui::LayerID;
using engine::ui::Rect;
using engine::ui::RectLayout;

class Layout : public ui_test::UiTest {};

void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 0.01F);
  EXPECT_NEAR(actual.y, expected.y, 0.01F);
  EXPECT_NEAR(actual.width, expected.width, 0.01F);
  EXPECT_NEAR(actual.height, expected.height, 0.01F);
}

TEST_F(Layout, RectsFollowTheScreenThroughTheReferenceResolution) {
  // A 200 x 100 box 20 units from the bottom-left corner, and a panel 10 units inside the
  // screen's edges holding a 50 x 50 box at its top-right corner.
  auto& box = engine::ui::CreateImage(Base(), "Box",
                                      RectLayout::At(Anchor::BottomLeft, {20, 20}, {200, 100}));
  auto& panel = engine::ui::CreateImage(Base(), "Panel", RectLayout::Fill(10, 10, 10, 10));
  auto& corner = engine::ui::CreateImage(panel.Object(), "Corner",
                                         RectLayout::At(Anchor::TopRight, {0, 0}, {50, 50}));
  struct Case {
    glm::vec2 screen;
    float match;
    Rect box, panel, corner;
  };
  const Case cases[] = {
      // The reference resolution itself: one pixel per unit.
      {{1920, 1080}, 0.5F, {20, 960, 200, 100}, {10, 10, 1900, 1060}, {1860, 10, 50, 50}},
      // Twice the reference: everything doubles.
      {{3840, 2160}, 0.5F, {40, 1920, 400, 200}, {20, 20, 3800, 2120}, {3720, 20, 100, 100}},
      // A wider phone matched on its height: one pixel per unit, the extra width is room.
      {{2400, 1080}, 1.0F, {20, 960, 200, 100}, {10, 10, 2380, 1060}, {2340, 10, 50, 50}},
      // The same phone matched on its width: 1.25 pixels per unit.
      {{2400, 1080},
       0.0F,
       {25, 930, 250, 125},
       {12.5F, 12.5F, 2375, 1055},
       {2325, 12.5F, 62.5F, 62.5F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    canvas->matchWidthOrHeight = c.match;
    canvas->SetScreen(c.screen);
    canvas->Layout();
    ExpectRect(box.GetRect().ScreenRect(), c.box);
    ExpectRect(panel.GetRect().ScreenRect(), c.panel);
    ExpectRect(corner.GetRect().ScreenRect(), c.corner);
  }
}

TEST_F(Layout, PivotAndScaleShapeARectAndItsChildren) {
  auto& parent =
      engine::ui::CreateRect(Base(), "Parent", RectLayout::At(Anchor::Center, {0, 0}, {400, 200}));
  auto& child = engine::ui::CreateImage(parent, "Child",
                                        RectLayout::At(Anchor::TopLeft, {10, -10}, {100, 50}));
  auto& rect = engine::ui::RectOf(parent);
  rect.pivot = {0.0F, 0.0F};  // the bottom-left corner sits on the screen's centre
  rect.scale = {2.0F, 2.0F};
  canvas->Layout();
  ExpectRect(rect.ScreenRect(), {960, 540 - 400, 800, 400});
  // Inside the doubled parent, 10 units right of and below its top-left corner, doubled.
  ExpectRect(child.GetRect().ScreenRect(), {960 + 20, 140 + 20, 200, 100});
  EXPECT_EQ(child.GetRect().PixelScale(), glm::vec2(2.0F));
  // Moving a rect to a screen point goes through the anchored position.
  child.GetRect().SetScreenPivot({1100, 300});
  canvas->Layout();
  EXPECT_NEAR(child.GetRect().ScreenPivot().x, 1100, 0.01F);
  EXPECT_NEAR(child.GetRect().ScreenPivot().y, 300, 0.01F);
}

TEST_F(Layout, TheSafeAreaLayerKeepsButtonsClearOfTheNotch) {
  canvas->SetScreen({2400, 1080}, {100, 0, 2200, 1040});  // notch left and right, bar below
  canvas->matchWidthOrHeight = 1.0F;
  auto& safe = engine::ui::CreateImage(Layer(LayerID::ButtonsSafeArea), "Pause",
                                       RectLayout::At(Anchor::TopRight, {-10, -10}, {100, 100}));
  auto& free = engine::ui::CreateImage(Base(), "Corner",
                                       RectLayout::At(Anchor::TopRight, {-10, -10}, {100, 100}));
  auto& bottom = engine::ui::CreateImage(Layer(LayerID::ButtonsSafeArea), "Jump",
                                         RectLayout::At(Anchor::BottomLeft, {0, 0}, {100, 100}));
  canvas->Layout();
  ExpectRect(safe.GetRect().ScreenRect(), {2300 - 10 - 100, 10, 100, 100});
  ExpectRect(free.GetRect().ScreenRect(), {2400 - 10 - 100, 10, 100, 100});
  ExpectRect(bottom.GetRect().ScreenRect(), {100, 1040 - 100, 100, 100});
}

TEST_F(Layout, GridPlacesActiveChildrenAndTheFitterSizesItsContent) {
  auto& content =
      engine::ui::CreateRect(Base(), "Content", RectLayout::At(Anchor::TopLeft, {0, 0}, {400, 0}));
  auto* grid = content.AddComponent<engine::ui::GridLayout>();
  grid->cellSize = {100, 50};
  grid->spacing = {10, 20};
  grid->padding = {5, 6, 7, 8};
  grid->constraint = engine::ui::GridConstraint::FixedColumnCount;
  grid->constraintCount = 2;
  content.AddComponent<engine::ui::ContentSizeFitter>();
  std::vector<engine::ui::RectTransform*> cells;
  cells.reserve(6);
  for (int i = 0; i < 6; ++i) {
    cells.push_back(&engine::ui::CreateImage(content, "Cell" + std::to_string(i), {}).GetRect());
  }
  cells[2]->Object().SetActive(false);  // skipped: the others close up
  canvas->Layout();
  // Five cells in two columns: three rows.
  EXPECT_NEAR(engine::ui::RectOf(content).Size().y, 6 + 8 + 3 * 50 + 2 * 20, 0.01F);
  ExpectRect(cells[0]->ScreenRect(), {5, 6, 100, 50});
  ExpectRect(cells[1]->ScreenRect(), {5 + 110, 6, 100, 50});
  ExpectRect(cells[3]->ScreenRect(), {5, 6 + 70, 100, 50});
  ExpectRect(cells[5]->ScreenRect(), {5, 6 + 140, 100, 50});

  grid->constraint = engine::ui::GridConstraint::Flexible;  // as many as fit in 400 units
  canvas->Layout();
  ExpectRect(cells[4]->ScreenRect(), {5, 6 + 70, 100, 50});  // three a row: the fourth wraps
}

TEST_F(Layout, DrawListIsInDrawOrderWithGroupAlphaFillsAndClipping) {
  auto& back = engine::ui::CreateImage(Base(), "Back", RectLayout::Fill(), Color{0, 0, 1, 1}, "bg");
  auto& window = engine::ui::CreateRect(Layer(LayerID::Window), "Window", RectLayout::Fill());
  auto* group = window.AddComponent<engine::ui::CanvasGroup>();
  group->alpha = 0.5F;
  auto& bar = engine::ui::CreateImage(window, "Bar", RectLayout::At(Anchor::Center, {}, {200, 20}),
                                      Color{1, 0, 0, 0.8F});
  bar.fillMethod = engine::ui::FillMethod::Horizontal;
  bar.fillAmount = 1.5F;  // drawn clamped
  engine::ui::CreateText(window, "Label", RectLayout::At(Anchor::Top, {0, -50}, {400, 60}),
                         "HP <color=#00FF00>100</color>", 30);
  auto& hidden = engine::ui::CreateImage(window, "Hidden", RectLayout::Fill());
  hidden.Object().SetActive(false);
  engine::ui::CreateImage(window, "Invisible", RectLayout::Fill(), engine::ui::kClear);
  auto& scroll = engine::ui::CreateScrollView(
      window, "List", RectLayout::At(Anchor::Center, {0, -200}, {300, 100}));
  auto& row = engine::ui::CreateImage(scroll.Content()->Object(), "Row",
                                      RectLayout::At(Anchor::StretchTop, {0, 0}, {0, 400}));

  const auto& list = canvas->DrawList();
  ASSERT_EQ(list.size(), 4U);  // the hidden and the fully clear images are left out
  EXPECT_EQ(list[0].object, &back.Object());
  EXPECT_EQ(list[0].sprite, "bg");
  EXPECT_EQ(list[1].object, &bar.Object());
  EXPECT_NEAR(list[1].color.a, 0.4F, 1e-5F);  // 0.8 of a half-transparent group
  EXPECT_EQ(list[1].fillAmount, 1.0F);
  ASSERT_EQ(list[2].kind, DrawKind::Text);
  EXPECT_EQ(list[2].text, "HP 100");
  ASSERT_EQ(list[2].runs.size(), 2U);
  EXPECT_EQ(engine::ui::RunColor(list[2], list[2].runs[1]), (Color{0, 1, 0, 0.5F}));
  EXPECT_FLOAT_EQ(list[2].fontSize, 30);
  EXPECT_EQ(list[3].object, &row.Object());
  // The row is clipped to the scroll view's viewport; nothing else is.
  ExpectRect(list[3].clip, {810, 690, 300, 100});
  ExpectRect(list[0].clip, {0, 0, 1920, 1080});
}

TEST_F(Layout, ScrollViewDragsItsContentWithinTheViewport) {
  auto& scroll =
      engine::ui::CreateScrollView(Base(), "List", RectLayout::At(Anchor::Center, {}, {300, 400}));
  engine::ui::RectOf(scroll.Content()->Object()).sizeDelta = {0, 1000};
  glm::vec2 reported{-1.0F};
  auto listener = scroll.OnValueChanged().Subscribe([&](glm::vec2 n) { reported = n; });
  EXPECT_EQ(scroll.NormalizedPosition(), glm::vec2(0, 1));  // starts at the top

  input->Press(1, {960, 600});
  input->Move(1, {960, 500});  // drag starts past the threshold and moves the list
  input->Move(1, {960, 400});
  input->Release(1, {960, 400});
  // 200 pixels up of 600 hidden.
  EXPECT_NEAR(scroll.NormalizedPosition().y, 1.0F - 200.0F / 600.0F, 1e-4F);
  EXPECT_NEAR(reported.y, 1.0F - 200.0F / 600.0F, 1e-4F);

  input->Press(1, {960, 700});
  input->Move(1, {960, -900});  // far past the end: held at the bottom
  input->Release(1, {960, -900});
  EXPECT_NEAR(scroll.NormalizedPosition().y, 0.0F, 1e-4F);

  scroll.SetNormalizedPosition({0, 0.5F});
  canvas->Layout();
  EXPECT_NEAR(scroll.NormalizedPosition().y, 0.5F, 1e-4F);
  // Content shrinking below the viewport snaps back to the top at the next layout.
  engine::ui::RectOf(scroll.Content()->Object()).sizeDelta = {0, 100};
  canvas->Layout();
  EXPECT_NEAR(scroll.Content()->ScreenRect().y, 540 - 200, 0.01F);
}

}  // namespace
