/*
 * Asks the player how many items of a stack to use and hands the answer to the action that asked.
 * The builder creates the popup's objects, the view turns button clicks into events, the
 * controller sets up the slider and hides the popup, and the request ties one popup to one
 * callback. On OK, the first event makes the request read the slider and run the callback; the
 * second makes the controller hide the popup, and the hide event makes the request forget it.
 */
#include "game/inventory/quantity_picker.h"

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/localization/localization.h"
#include "engine/ui/view_builder.h"
#include "game/framework/views_system.h"

namespace Keldara {

namespace ui = engine::ui;

namespace Views {

// The order matters: the second event hides the popup, which clears the request's callback, so
// raising it first would lose the chosen amount.
void QuantityPickerPopupView::Ok() {
  OnPreOkButton.Invoke();
  OnOkButton.Invoke();
}

int QuantityPickerPopupView::ChosenAmount() const {
  if (!slider) return 0;
  const float value = std::trunc(slider->Value());
  // Written as a negation so that NaN, which fails every comparison, also gives 0.
  if (!(value > 0)) return 0;
  // The largest int becomes 2147483648 as a float, one more than an int can hold, so values from
  // there up are capped instead of cast.
  if (value >= static_cast<float>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

void QuantityPickerPopupView::OnEnabled() {
  // Clearing first keeps a second enable from binding each button twice, which would run Ok twice
  // per click.
  buttons.Clear();
  if (okButton) buttons += okButton->OnClick().Subscribe([this] { Ok(); });
  if (cancelButton) buttons += cancelButton->OnClick().Subscribe([this] { Cancel(); });
}

IView* BuildQuantityPickerPopup(engine::Scene& scene, engine::GameObject* parent) {
  engine::GameObject* root = scene.CreateObject("QuantityPickerPopup", parent);
  // Built switched off: the view binds its buttons when the views system shows it.
  root->SetActive(false);
  ui::RectOf(*root).Set(ui::RectLayout::Fill());
  auto* blocker = root->AddComponent<ui::Image>();
  blocker->color = ui::Color{0.0F, 0.0F, 0.0F, 0.6F};

  ui::Image& panel =
      ui::CreateImage(*root, "Panel", ui::RectLayout::At(ui::Anchor::Center, {}, {760, 420}),
                      ui::Color{0.12F, 0.12F, 0.12F, 0.95F});
  ui::Text& amount =
      ui::CreateText(panel.Object(), "AmountText",
                     ui::RectLayout::At(ui::Anchor::Top, {0, -70}, {600, 80}), "0", 56);
  // The range of 0 to 1 only lasts until the controller's Show sets the real maximum.
  ui::Slider& slider = ui::CreateSlider(panel.Object(), "Slider",
                                        ui::RectLayout::At(ui::Anchor::Center, {0, 10}, {600, 40}),
                                        0, 1, 1, /*handle=*/true);
  slider.SetWholeNumbers(true);
  std::string cancelLabel = "X";
  if (auto* localization =
          scene.GetEngine().GetServices().Find<engine::localization::Localization>())
    cancelLabel = localization->GetLocalizedString(engine::localization::kUiTable, "Key_Close");
  ui::Button& ok =
      ui::CreateButton(panel.Object(), "OkButton",
                       ui::RectLayout::At(ui::Anchor::BottomRight, {-40, 40}, {300, 100}), "OK",
                       ui::Color{0.25F, 0.55F, 0.3F, 1.0F});
  ui::Button& cancel =
      ui::CreateButton(panel.Object(), "CancelButton",
                       ui::RectLayout::At(ui::Anchor::BottomLeft, {40, 40}, {300, 100}),
                       cancelLabel, ui::Color{0.55F, 0.25F, 0.25F, 1.0F});

  auto* view = root->AddComponent<QuantityPickerPopupView>();
  view->slider = &slider;
  view->amountText = &amount;
  view->okButton = &ok;
  view->cancelButton = &cancel;
  return view;
}

}  // namespace Views

namespace Controllers {

void QuantityPickerPopupViewController::Show() {
  subscriptions.Clear();
  subscriptions += View->OnCancelButton.Subscribe([this] { Cancel(); });
  // OK needs only the hiding here, since the action's work was done on OnPreOkButton.
  subscriptions += View->OnOkButton.Subscribe([this] { Cancel(); });
  if (!View->slider) return;
  subscriptions += View->slider->OnValueChanged().Subscribe([this](float v) { OnValueChanged(v); });
  // For a stack of 12 the slider runs from 0 to 12 and starts at 12; without data the maximum is
  // 1.
  const auto max = static_cast<float>(Data ? Data->maxAmount : 1);
  View->slider->SetMaxValue(max);
  View->slider->SetValue(max);
  OnValueChanged(View->slider->Value());  // also when the value was already the maximum
}

void QuantityPickerPopupViewController::OnValueChanged(float value) {
  if (View && View->amountText) View->amountText->SetValue(engine::ShortestFloat(value));
}

void QuantityPickerPopupViewController::Cancel() {
  if (ViewsSystem* views = ViewsSystem::Instance(); views && View) views->Hide(View);
}

}  // namespace Controllers

bool QuantityPickerRequest::Open(int maxAmount, std::function<void(int)> ok) {
  ViewsSystem* views = ViewsSystem::Instance();
  if (!views) return false;
  if (popup) views->Hide(popup);  // its hide event forgets it
  // Also runs when no popup was open, so no earlier callback or subscription is left if Show fails
  // below.
  Forget();
  auto* shown = views->Show<Views::QuantityPickerPopupView>(
      ViewConfigID::QuantityPickerPopup, nullptr, std::make_shared<QuantityPickerData>(maxAmount));
  if (!shown) return false;
  // The popup and callback are stored only after a successful Show, so a failed Open leaves IsOpen
  // false.
  popup = shown;
  onOk = std::move(ok);
  okSubscription = popup->OnPreOkButton.Subscribe([this] {
    // Still shown: the OK step runs before the popup hides. A copy runs, since the step
    // may hide the popup and so clear `onOk`.
    if (!popup || !onOk) return;
    const std::function<void(int)> run = onOk;
    run(popup->ChosenAmount());
  });
  hideSubscription = popup->OnHide().Subscribe([this](IView*) { Forget(); });
  return true;
}

void QuantityPickerRequest::Forget() {
  okSubscription.Reset();
  hideSubscription.Reset();
  popup = nullptr;
  onOk = nullptr;
}

}  // namespace Keldara
