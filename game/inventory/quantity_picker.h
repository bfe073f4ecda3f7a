#pragma once
// The quantity picker popup: a slider from 0 to the stack's amount (the whole stack is
// preselected), the chosen amount as text, OK and cancel. OK raises OnPreOkButton first, so
// the asking action does its work while the popup is still shown, then OnOkButton, which
// hides it.

#include <functional>

#include "engine/core/event.h"
#include "game/framework/views.h"

namespace engine::ui {
class Button;
class Slider;
class Text;
}  // namespace engine::ui

namespace Keldara {

struct QuantityPickerData : IDataViewController {
  int maxAmount = 1;
  explicit QuantityPickerData(int max = 1) : maxAmount(max) {}
};

namespace Views {

class QuantityPickerPopupView : public ViewBase {
 public:
  engine::ui::Slider* slider = nullptr;
  engine::ui::Text* amountText = nullptr;
  engine::ui::Button* okButton = nullptr;
  engine::ui::Button* cancelButton = nullptr;

  engine::Event<> OnCancelButton;
  engine::Event<> OnPreOkButton;
  engine::Event<> OnOkButton;

  void Ok();
  void Cancel() { OnCancelButton.Invoke(); }
  // The slider's value as a whole amount (truncated), 0 without a slider.
  int ChosenAmount() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override { buttons.Clear(); }

 private:
  engine::Subscriptions buttons;
};

// The popup's template, built in code: a dimmed full-screen blocker with a panel holding the
// amount, the slider and the two buttons.
IView* BuildQuantityPickerPopup(engine::Scene& scene, engine::GameObject* parent);

}  // namespace Views

namespace Controllers {

class QuantityPickerPopupViewController
    : public ViewControllerDataBase<Views::QuantityPickerPopupView, QuantityPickerData> {
 public:
  void OnValueChanged(float value);
  void Cancel();

 protected:
  void Show() override;
  void Hide() override { subscriptions.Clear(); }

 private:
  engine::Subscriptions subscriptions;
};

}  // namespace Controllers

// An action's one open quantity picker: shows it, hands the chosen amount to `onOk` while
// the popup is still shown, and forgets the popup (and every subscription to it) once it
// hides. Opening again hides the one still open first.
class QuantityPickerRequest {
 public:
  QuantityPickerRequest() = default;
  QuantityPickerRequest(const QuantityPickerRequest&) = delete;
  QuantityPickerRequest& operator=(const QuantityPickerRequest&) = delete;
  ~QuantityPickerRequest() { Forget(); }

  // False when there is no views system or it gave no picker.
  bool Open(int maxAmount, std::function<void(int)> onOk);
  bool IsOpen() const { return popup != nullptr; }
  Views::QuantityPickerPopupView* Popup() const { return popup; }
  // The clean-up on hide: unsubscribes and forgets the popup.
  void Forget();

 private:
  Views::QuantityPickerPopupView* popup = nullptr;
  std::function<void(int)> onOk;
  engine::Subscription okSubscription;
  engine::Subscription hideSubscription;
};

}  // namespace Keldara
