/*
 * Wraps a UI button with its label and pictures so that callers need no null checks of their own.
 * Each view looks for its button and adds the click sound when it is created, and later calls are
 * passed on to the button's click event. The sound is an ordinary listener on that event, which is
 * why clearing the listeners has to put it back.
 */
#include "game/shell/buttons.h"

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/framework/models_holder.h"
#include "game/shell/sound.h"

namespace Keldara::Views {

// The sounds model is looked up at each click, not when the action is made. A button can therefore
// exist before the model is in the holder, and a click without a model is silent.
engine::Action<> MakeClickSound() {
  return [] {
    if (Models::GeneralSoundsModel* sounds = ModelsHolder::Get(&ModelsHolder::generalSoundsModel)) {
      sounds->PlayButtonClick();
    }
  };
}

// ---- ButtonView ----

void ButtonView::OnCreated() {
  // Parts assigned before creation are kept, and the lookups fill only the null ones. A button
  // assigned after this point does not get the click sound from here.
  if (!button) button = Object().GetComponent<engine::ui::Button>();
  if (!text) text = Object().GetComponent<engine::ui::Text>();
  if (!canvasGroup) canvasGroup = Object().GetComponent<engine::ui::CanvasGroup>();
  if (button) button->OnClick().AddListener(clickSound);
}

std::string_view ButtonView::Text() const {
  return text ? std::string_view(text->Value()) : std::string_view();
}

void ButtonView::SetText(std::string_view value) {
  if (text) text->SetValue(value);
}

// A view without a button reports false.
bool ButtonView::Interactable() const {
  return button && button->interactable;
}

void ButtonView::SetInteractable(bool interactable) {
  if (button) button->interactable = interactable;
  // The alpha follows the value asked for even when there is no button. It is first touched by
  // this call, so until then the group keeps the alpha it was built with.
  if (canvasGroup) canvasGroup->alpha = interactable ? normalAlpha : disabledAlpha;
}

void ButtonView::AddListener(const engine::Action<>& listener) {
  if (button) button->OnClick().AddListener(listener);
}

void ButtonView::RemoveListener(const engine::Action<>& listener) {
  if (button) button->OnClick().RemoveListener(listener);
}

void ButtonView::RemoveAllListeners() {
  if (!button) return;
  // Clear drops the click sound along with the callers' listeners, so without the next line the
  // button would fall silent.
  button->OnClick().Clear();
  button->OnClick().AddListener(clickSound);
}

// ---- TabsButtonView ----

void TabsButtonView::OnCreated() {
  // Only the button is looked up here. The label, the icon and the background have to be assigned
  // from outside, and a null one is skipped.
  if (!button) button = Object().GetComponent<engine::ui::Button>();
  if (button) button->OnClick().AddListener(clickSound);
}

std::string_view TabsButtonView::Icon() const {
  return iconImage ? std::string_view(iconImage->sprite) : std::string_view();
}

void TabsButtonView::SetIcon(std::string_view sprite) {
  if (iconImage) iconImage->sprite.assign(sprite);
}

std::string_view TabsButtonView::Text() const {
  return text ? std::string_view(text->Value()) : std::string_view();
}

void TabsButtonView::SetText(std::string_view value) {
  if (text) text->SetValue(value);
}

void TabsButtonView::SetIsSelected(bool isSelected) {
  // The flag is kept even if there is nothing to colour. The colours are written at each call, so
  // repeating the current state applies colour fields that have changed since.
  selected = isSelected;
  if (backgound) backgound->color = isSelected ? selectedBGColor : normalBGColor;
  if (iconImage) iconImage->color = isSelected ? selectedIconColor : normalIconColor;
  if (text) text->color = isSelected ? selectedTextColor : normalTextColor;
}

void TabsButtonView::AddListener(const engine::Action<>& listener) {
  if (button) button->OnClick().AddListener(listener);
}

void TabsButtonView::RemoveListener(const engine::Action<>& listener) {
  if (button) button->OnClick().RemoveListener(listener);
}

void TabsButtonView::RemoveAllListeners() {
  if (!button) return;
  button->OnClick().Clear();
  button->OnClick().AddListener(clickSound);
}

}  // namespace Keldara::Views
