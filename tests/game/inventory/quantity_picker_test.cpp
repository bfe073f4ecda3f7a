/*
 * Shows the quantity picker through the views system and presses its buttons by way of the
 * canvas's pointer routing. It checks the preset amount, the order of the OK events and that
 * hiding leaves no subscriptions behind. The last point matters because the same popup object is
 * used again the next time a picker is shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "items_fixture.h"

namespace Keldara {
namespace {

class QuantityPicker : public Testing::ItemsFixture {
 protected:
  Views::QuantityPickerPopupView* Show(int max) {
    return views->Show<Views::QuantityPickerPopupView>(ViewConfigID::QuantityPickerPopup, nullptr,
                                                       std::make_shared<QuantityPickerData>(max));
  }
};

TEST_F(QuantityPicker, PresetsTheWholeStackAndShowsTheAmount) {
  Views::QuantityPickerPopupView* popup = Show(7);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Object().Parent(), canvas->Layer(engine::ui::LayerID::Popup));
  EXPECT_EQ(popup->slider->MaxValue(), 7.0F);
  EXPECT_EQ(popup->slider->Value(), 7.0F);
  EXPECT_EQ(popup->amountText->Value(), "7");
  // One slider change must reach both the text and the amount that an action reads.
  popup->slider->SetValue(3);
  EXPECT_EQ(popup->amountText->Value(), "3");
  EXPECT_EQ(popup->ChosenAmount(), 3);
}

TEST_F(QuantityPicker, OkRunsWhileShownThenHidesAndCancelOnlyHides) {
  Views::QuantityPickerPopupView* popup = Show(4);
  std::string journal;
  // Notes whether the popup is still up when the first OK event runs, since a listener may need to
  // read the slider then.
  auto pre = popup->OnPreOkButton.Subscribe([&] {
    journal += views->IsShow(ViewConfigID::QuantityPickerPopup) ? "pre(shown);" : "pre;";
  });
  auto ok = popup->OnOkButton.Subscribe([&] { journal += "ok;"; });
  ASSERT_TRUE(Tap(popup->okButton->Object()));
  EXPECT_EQ(journal, "pre(shown);ok;");
  EXPECT_FALSE(views->IsShow(ViewConfigID::QuantityPickerPopup));

  // Pooled and shown again: one set of subscriptions, the new maximum.
  Views::QuantityPickerPopupView* again = Show(2);
  EXPECT_EQ(again, popup);
  EXPECT_EQ(again->slider->Value(), 2.0F);
  // The two handlers above are still subscribed, so an empty journal after Cancel shows that
  // neither OK event was raised.
  journal.clear();
  ASSERT_TRUE(Tap(again->cancelButton->Object()));
  EXPECT_EQ(journal, "");
  EXPECT_FALSE(views->IsShow(ViewConfigID::QuantityPickerPopup));
  EXPECT_EQ(again->OnOkButton.ListenerCount(), 1U);  // only the test's own
  EXPECT_EQ(again->OnCancelButton.ListenerCount(), 0U);
}

TEST_F(QuantityPicker, AnActionForgetsItsPickerWhenItHides) {
  // More than one apple, so that dropping asks for the amount.
  const auto apples = Give("Apple", 5);
  drop->Invoke(apples, user);
  Views::QuantityPickerPopupView* popup = Picker();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(drop->Picker().IsOpen());
  EXPECT_EQ(popup->OnPreOkButton.ListenerCount(), 1U);
  ASSERT_TRUE(Tap(popup->cancelButton->Object()));
  EXPECT_FALSE(drop->Picker().IsOpen());
  // A handler left on the reused popup would run on the OK meant for a later picker.
  EXPECT_EQ(popup->OnPreOkButton.ListenerCount(), 0U);
  EXPECT_EQ(popup->OnHide().ListenerCount(), 0U);
  EXPECT_EQ(Count(Main(), "Apple"), 5);
}

}  // namespace
}  // namespace Keldara
