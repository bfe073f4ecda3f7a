/*
 * Checks that a click or a drag asked for by object path is delivered through the canvas's pointer
 * routing, and that a refused one says why. The fixture puts a small popup on the shared canvas;
 * the tests pass paths relative to that popup and look at the returned result, the handlers'
 * records and the scripted pointer's state. The refusal cases set up an obstacle, check the reason
 * given and clear it before the next, since a leftover one could change the answer. Error texts
 * name objects by their full path from the canvas, although the paths passed in start below the
 * popup.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/widget_click.h"
#include "ui_fixture.h"

namespace {

using engine::ui::Anchor;
using engine::ui::ClickWidget;
using engine::ui::LayerID;
using engine::ui::RectLayout;
using testing::HasSubstr;

// A question popup: a panel with a text and yes/no buttons.
class ClickByPath : public ui_test::UiTest {
 protected:
  ClickByPath() {
    // A bare rect with no graphic, so inside the popup only the panel and its children can be hit.
    // The raycast case below relies on it.
    view = &engine::ui::CreateRect(Layer(LayerID::Popup), "QuestionPopup", RectLayout::Fill());
    panel = &engine::ui::CreateImage(*view, "Panel", RectLayout::At(Anchor::Center, {}, {800, 400}),
                                     engine::ui::kBlack);
    // Puts the button's middle at (750, 650), the point the error texts name. The 800 by 400 panel
    // centred on 1920 by 1080 has its left edge at x 560 and its bottom edge 740 down from the
    // top, so the button spans x 600 to 900 and y 600 to 700.
    yes =
        &engine::ui::CreateButton(panel->Object(), "YesButton",
                                  RectLayout::At(Anchor::BottomLeft, {40, 40}, {300, 100}), "Yes");
    no =
        &engine::ui::CreateButton(panel->Object(), "NoButton",
                                  RectLayout::At(Anchor::BottomRight, {-40, 40}, {300, 100}), "No");
    subscriptions += yes->OnClick().Subscribe([this] { ++yesClicks; });
  }

  engine::GameObject* view = nullptr;
  engine::ui::Image* panel = nullptr;
  engine::ui::Button* yes = nullptr;
  engine::ui::Button* no = nullptr;
  // As a member of the derived fixture this is destroyed before the engine in the base class, so
  // it goes while the button it listens to still exists.
  engine::Subscriptions subscriptions;
  int yesClicks = 0;
};

TEST_F(ClickByPath, ClicksThroughTheRealRouting) {
  EXPECT_TRUE(ClickWidget(*view, "Panel/YesButton"));
  EXPECT_EQ(yesClicks, 1);
  // A click must release what it pressed: a scripted pointer left down would carry over into the
  // next click or drag.
  EXPECT_FALSE(input->IsPressed(engine::ui::PointerInput::kScripted));
}

TEST_F(ClickByPath, SaysWhyAWidgetWasNotClicked) {
  const auto expect = [&](const char* path, const std::string& part) {
    const engine::ui::ClickResult result = ClickWidget(*view, path);
    EXPECT_FALSE(result) << path;
    EXPECT_THAT(result.error, HasSubstr(part)) << path;
  };
  expect("Panel/MaybeButton",
         "no object \"MaybeButton\" under \"Canvas/Popup/QuestionPopup/Panel\"");
  expect("Panel//YesButton", "no object \"\"");
  expect("Panel", "takes no clicks");

  yes->interactable = false;
  expect("Panel/YesButton", "\"Canvas/Popup/QuestionPopup/Panel/YesButton\" is not interactable");
  yes->interactable = true;

  auto* group = panel->Object().AddComponent<engine::ui::CanvasGroup>();
  group->interactable = false;
  expect("Panel/YesButton", "the canvas group on \"Canvas/Popup/QuestionPopup/Panel\"");
  // The group is still not interactable here, yet the reason changes: the panel and its buttons no
  // longer catch the pointer, and there is nothing behind them in the popup to catch it instead.
  group->blocksRaycasts = false;
  expect("Panel/YesButton", "nothing at (750, 650) takes pointer input");
  panel->Object().DestroyComponent(group);
  engine.Tick(0.0);

  // A tint over the whole screen, above the popup.
  auto& tint = engine::ui::CreateImage(Layer(LayerID::Over), "Tint", RectLayout::Fill());
  // The tint has no click handler, but as an image on a higher layer it still takes the pointer
  // before the button does.
  expect("Panel/YesButton", "is covered by \"Canvas/Over/Tint\" at (750, 650)");
  tint.Object().SetActive(false);

  panel->Object().SetActive(false);
  // A parent that is off and a button that is itself off get different texts, so the reply points
  // at the object to switch on.
  expect("Panel/YesButton", "is hidden: \"Canvas/Popup/QuestionPopup/Panel\" is switched off");
  panel->Object().SetActive(true);
  yes->Object().SetActive(false);
  expect("Panel/YesButton", "\"Canvas/Popup/QuestionPopup/Panel/YesButton\" is switched off");
  yes->Object().SetActive(true);
  yes->SetEnabled(false);
  // Here the object stays active and only its button component is off, which is a third reason of
  // its own.
  expect("Panel/YesButton",
         "the click handler on \"Canvas/Popup/QuestionPopup/Panel/YesButton\" "
         "is switched off");
  yes->SetEnabled(true);

  yes->GetRect().anchoredPosition = {-2000, 40};  // pushed off the screen
  expect("Panel/YesButton", "outside the visible area");
  // None of the refused attempts above may have reached the handler on the way to its error.
  EXPECT_EQ(yesClicks, 0);
}

TEST_F(ClickByPath, ALabelPathClicksItsButton) {
  auto& label = engine::ui::CreateText(yes->Object(), "Caption", RectLayout::Fill(), "Yes!");
  // The label has to catch the pointer itself for this case; having no click handler, it passes
  // the click up to the button, which counts it once.
  label.raycastTarget = true;
  EXPECT_TRUE(ClickWidget(*view, "Panel/YesButton/Caption"));
  EXPECT_EQ(yesClicks, 1);
}

// Takes drags; notes where each one was dropped.
class Draggable : public engine::ui::Widget,
                  public engine::ui::DragHandler,
                  public engine::ui::DragEndHandler {
 public:
  // Left empty on purpose: having the handler at all is what makes the widget accept a drag.
  void HandleDrag(const engine::ui::PointerEvent& /*event*/) override {}
  void HandleDragEnd(const engine::ui::PointerEvent& event) override {
    // The object under the pointer at the release, which may be none.
    endedOver = event.hit ? event.hit->Name() : "nothing";
  }
  std::string endedOver;
};

// Takes drops; notes what was dropped.
class DropZone : public engine::ui::Widget, public engine::ui::DropHandler {
 public:
  void HandleDrop(const engine::ui::PointerEvent& event) override {
    dropped.push_back(event.dragged ? event.dragged->Name() : "nothing");
  }
  std::vector<std::string> dropped;
};

TEST_F(ClickByPath, DragsOneWidgetOntoAnotherOrSaysWhyNot) {
  auto& source = engine::ui::CreateImage(panel->Object(), "Source",
                                         RectLayout::At(Anchor::TopLeft, {40, -40}, {100, 100}));
  auto* draggable = source.Object().AddComponent<Draggable>();
  auto& target = engine::ui::CreateImage(panel->Object(), "Target",
                                         RectLayout::At(Anchor::TopRight, {-40, -40}, {100, 100}));
  auto* zone = target.Object().AddComponent<DropZone>();
  // A frame of no length, as in the fixture's constructor, so the components just added are
  // running before the drag.
  engine.Tick(0.0);

  EXPECT_TRUE(engine::ui::DragWidget(*view, "Panel/Source", *view, "Panel/Target"));
  EXPECT_EQ(zone->dropped, (std::vector<std::string>{"Source"}));
  EXPECT_EQ(draggable->endedOver, "Target");
  EXPECT_FALSE(input->IsPressed(engine::ui::PointerInput::kScripted));

  const auto expect = [&](const char* from, const char* to, const std::string& part) {
    const engine::ui::ClickResult result = engine::ui::DragWidget(*view, from, *view, to);
    EXPECT_FALSE(result) << from << " -> " << to;
    EXPECT_THAT(result.error, HasSubstr(part)) << from << " -> " << to;
  };
  expect("Panel/YesButton", "Panel/Target",
         "\"Canvas/Popup/QuestionPopup/Panel/YesButton\" takes no drags");
  expect("Panel/Source", "Panel/NoButton",
         "\"Canvas/Popup/QuestionPopup/Panel/NoButton\" takes no drops");
  expect("Panel/Source", "Panel/Nowhere", "no object \"Nowhere\"");
  target.Object().SetActive(false);
  expect("Panel/Source", "Panel/Target", "is switched off");
  target.Object().SetActive(true);

  // Something over the target takes the release: the drag runs, the drop goes elsewhere.
  auto& cover = engine::ui::CreateImage(panel->Object(), "Cover",
                                        RectLayout::At(Anchor::TopRight, {-40, -40}, {100, 100}));
  engine.Tick(0.0);
  // The cover has the target's exact rect and was created after it, so it lies on top and takes
  // the release. Each call runs a whole drag; the two look for different parts of the same
  // message.
  expect("Panel/Source", "Panel/Target", "the drop did not reach");
  expect("Panel/Source", "Panel/Target", "covered by \"Canvas/Popup/QuestionPopup/Panel/Cover\"");
  // Still the single drop from the first drag: neither the refused drags nor the two covered ones
  // reached the zone.
  EXPECT_EQ(zone->dropped.size(), 1U);
  cover.Object().SetActive(false);
}

}  // namespace
