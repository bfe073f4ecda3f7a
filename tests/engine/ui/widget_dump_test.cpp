/*
 * Builds a small view and checks its JSON dump: names, screen rects, colours, texts, fill and
 * state.
 */
#include <gtest/gtest.h>

#include "engine/ui/widget_dump.h"
#include "ui_fixture.h"

namespace {

using engine::ui::Anchor;
using engine::ui::RectLayout;

class Dump : public ui_test::UiTest {};

TEST_F(Dump, DescribesNamesRectsTextsFillsAndState) {
  auto& view = engine::ui::CreateRect(Base(), "PlayerIndicators", RectLayout::Fill());
  auto& bar = engine::ui::CreateImage(
      view, "Health", RectLayout::At(Anchor::TopLeft, {10, -10}, {300, 40}), {1, 0, 0, 1}, "bar");
  bar.fillMethod = engine::ui::FillMethod::Horizontal;
  bar.fillAmount = 0.25F;
  engine::ui::CreateText(bar.Object(), "Count", RectLayout::Fill(), "30", 24);
  auto& attack =
      engine::ui::CreateButton(view, "Attack", RectLayout::At(Anchor::Center, {}, {100, 100}));
  attack.interactable = false;
  engine::ui::CreateImage(view, "Hidden", RectLayout::Fill()).Object().SetActive(false);

  const nlohmann::json dump = engine::ui::DumpWidgets(view);
  EXPECT_EQ(dump["name"], "PlayerIndicators");
  // Children are listed in the order they were created: Health, Attack, Hidden.
  const auto& health = dump["children"][0];
  // The rect is in screen pixels from the top-left corner, so the anchored {10, -10} becomes 10,
  // 10.
  EXPECT_EQ(health["rect"], nlohmann::json::parse("[10, 10, 300, 40]"));
  EXPECT_EQ(health["image"]["color"], "#FF0000FF");
  EXPECT_EQ(health["image"]["sprite"], "bar");
  EXPECT_EQ(health["image"]["fillMethod"], "Horizontal");
  // 0.25 is exact in binary, so the float can be compared without a tolerance.
  EXPECT_EQ(health["image"]["fill"], 0.25);
  EXPECT_EQ(health["children"][0]["text"]["text"], "30");
  EXPECT_EQ(dump["children"][1]["button"]["interactable"], false);
  // A switched-off widget stays in the dump, but its rect is null.
  const auto& hidden = dump["children"][2];
  EXPECT_EQ(hidden["active"], false);
  EXPECT_TRUE(hidden["rect"].is_null());
}

}  // namespace
