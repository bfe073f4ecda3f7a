#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/widget_click.h"
#include "ui_fixture.h"

namespace {

using engine::ui::Anchor;
using engine::ui::RectLayout;

class Controls : public ui_test::UiTest {};

TEST_F(Controls, SliderRoundsToWholeNumbersAndSetsQuietlyWhenAsked) {
  auto& slider = engine::ui::CreateSlider(Base(), "Volume",
                                          RectLayout::At(Anchor::TopLeft, {0, 0}, {1000, 40}));
  std::vector<float> changes;
  auto listener = slider.OnValueChanged().Subscribe([&](float v) { changes.push_back(v); });
  slider.SetMaxValue(10);
  slider.SetWholeNumbers(true);
  slider.SetValue(3.4F);
  EXPECT_EQ(slider.Value(), 3);
  slider.SetValue(3.2F);  // still 3: no change, no event
  slider.SetValueWithoutNotify(7.6F);
  EXPECT_EQ(slider.Value(), 8);
  slider.SetValue(25);
  EXPECT_EQ(slider.Value(), 10);
  slider.SetMaxValue(5);  // the range shrinks under the value
  EXPECT_EQ(slider.Value(), 5);
  EXPECT_EQ(changes, (std::vector<float>{3, 10, 5}));
  // The fill follows the value.
  EXPECT_FLOAT_EQ(slider.fillRect->anchorMax.x, 1.0F);
  slider.SetValueWithoutNotify(1);
  EXPECT_FLOAT_EQ(slider.fillRect->anchorMax.x, 0.2F);

  // Pressing along the bar picks the value under the pointer; dragging follows it.
  input->Press(1, {610, 20});
  EXPECT_EQ(slider.Value(), 3);  // 0.61 of 5 rounds to 3
  input->Move(1, {900, 20});
  input->Release(1, {900, 20});
  EXPECT_EQ(slider.Value(), 4);
  slider.interactable = false;
  Tap({100, 20});
  EXPECT_EQ(slider.Value(), 4);
}

TEST_F(Controls, ToggleFlipsOnClickAndShowsItsCheckMark) {
  auto& toggle =
      engine::ui::CreateToggle(Base(), "Sound", RectLayout::At(Anchor::TopLeft, {0, 0}, {60, 60}));
  std::vector<bool> changes;
  auto listener = toggle.OnValueChanged().Subscribe([&](bool on) { changes.push_back(on); });
  Tap({30, 30});
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_TRUE(toggle.graphic->IsEnabled());
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(toggle.graphic->IsEnabled());
  Tap({30, 30});
  EXPECT_EQ(changes, (std::vector<bool>{true, true}));
}

TEST_F(Controls, DropdownOpensOverEverythingAndPicksAnOption) {
  auto& dropdown = engine::ui::CreateDropdown(
      Base(), "Language", RectLayout::At(Anchor::TopLeft, {100, -100}, {400, 60}),
      {"English", "Deutsch", "Français"});
  // A window in a higher layer overlaps the place where the list opens.
  engine::ui::CreateImage(Layer(engine::ui::LayerID::Window), "Panel",
                          RectLayout::At(Anchor::TopLeft, {0, -150}, {800, 400}));
  std::vector<int> changes;
  auto listener = dropdown.OnValueChanged().Subscribe([&](int v) { changes.push_back(v); });
  EXPECT_EQ(dropdown.captionText->Value(), "English");

  engine::GameObject& view = Base();
  ASSERT_TRUE(engine::ui::ClickWidget(view, "Language"));
  EXPECT_TRUE(dropdown.IsExpanded());
  // Items stack below the box, 60 units each: the third is at y 160 + 120 .. 220 + 120.
  Tap({300, 310});
  EXPECT_EQ(dropdown.Value(), 2);
  EXPECT_EQ(dropdown.captionText->Value(), "Français");
  EXPECT_FALSE(dropdown.IsExpanded());

  ASSERT_TRUE(engine::ui::ClickWidget(view, "Language"));
  Tap({1500, 900});  // anywhere else closes the list, choosing nothing
  EXPECT_FALSE(dropdown.IsExpanded());
  const auto clicked = engine::ui::ClickWidget(view, "Language/Dropdown List/Item 1");
  EXPECT_FALSE(clicked);
  dropdown.SetValueWithoutNotify(1);
  EXPECT_EQ(dropdown.captionText->Value(), "Deutsch");
  dropdown.SetOptions({"English"});  // the value stays within the options
  EXPECT_EQ(dropdown.Value(), 0);
  EXPECT_EQ(changes, std::vector<int>{2});
}

}  // namespace
