/*
 * Shows a question with two answers and runs the callback that belongs to the chosen one. A button
 * click raises an event on the view, the controller's listener passes it to Answer, and Answer
 * runs the callback before it asks the views system to hide the popup. The callback may itself
 * close the popup or ask another question, so Answer compares the view and the data from before
 * the call with the current ones. The builder creates the objects and connects the buttons, while
 * the texts are filled in on each Show.
 */
#include "game/shell/question_popup.h"

#include "engine/core/engine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/view_builder.h"
#include "game/framework/views_system.h"
#include "game/shell/buttons.h"

namespace Keldara::Views {

void QuestionPopupViewController::Show() {
  if (Data) {
    if (View->questionText) View->questionText->SetValue(Data->questionText);
    if (View->yesButtonText) View->yesButtonText->SetValue(Data->yesButtonText);
    if (View->noButtonText) View->noButtonText->SetValue(Data->noButtonText);
  }
  View->OnYesClick.AddListener(yes);
  View->OnNoClick.AddListener(no);
  // Remembered so that Hide removes the listeners from the same view they were added to.
  subscribed = View;
}

void QuestionPopupViewController::Hide() {
  if (subscribed) {
    subscribed->OnYesClick.RemoveListener(yes);
    subscribed->OnNoClick.RemoveListener(no);
  }
  subscribed = nullptr;
}

void QuestionPopupViewController::Answer(bool isYes) {
  // Copied before the callback runs, because a Hide inside the callback resets `subscribed`.
  QuestionPopupView* view = subscribed;
  // Kept for the call: the callback may show another question, which sets new data.
  const std::shared_ptr<const QuestionPopupViewControllerData> data = Data;
  // Points into `data` instead of copying the function; the shared pointer held above keeps it
  // alive even if the callback replaces Data.
  const std::function<void()>* callback =
      data ? (isYes ? &data->yesClickCallback : &data->noClickCallback) : nullptr;
  // An answer without a callback is allowed and simply closes the popup.
  if (callback && *callback) (*callback)();
  // The callback may have closed the popup, or closed it and asked another question.
  if (!view || subscribed != view || Data != data) return;
  if (ViewsSystem* views = ViewsSystem::Instance()) views->Hide(view);
}

IView* BuildQuestionPopupView(engine::Scene& scene, engine::GameObject* parent) {
  namespace ui = engine::ui;
  engine::GameObject* root = scene.CreateObject("QuestionPopupView", parent);
  root->SetActive(false);  // created once its fields are set, when it is first shown
  ui::RectOf(*root).Set(ui::RectLayout::Fill());
  ui::CreateImage(*root, "Blocker", ui::RectLayout::Fill(), ui::Color{0.0F, 0.0F, 0.0F, 0.6F});
  ui::Image& panel =
      ui::CreateImage(*root, "Panel", ui::RectLayout::At(ui::Anchor::Center, {}, {900.0F, 480.0F}),
                      ui::kWhite, "panel");
  auto* view = root->AddComponent<QuestionPopupView>();
  view->questionText = &ui::CreateText(
      panel.Object(), "Question",
      ui::RectLayout::At(ui::Anchor::StretchTop, {0.0F, -40.0F}, {-80.0F, 260.0F}), "", 44.0F);
  // Builds one button and returns its label, which Show fills later. The click is passed as a
  // member pointer, so both buttons share this code and differ only in name, sprite, side and
  // event.
  auto addButton = [&](const char* name, const char* sprite, ui::Anchor anchor, float x,
                       void (QuestionPopupView::*click)()) {
    ui::Button& button = ui::CreateButton(panel.Object(), name,
                                          ui::RectLayout::At(anchor, {x, 50.0F}, {340.0F, 110.0F}),
                                          {}, ui::kWhite, sprite);
    auto* label = button.Object().AddComponent<ui::Text>();
    label->color = ui::kWhite;
    label->fontSize = 40.0F;
    button.Object().AddComponent<ButtonView>();
    // The lambda holds a plain pointer to the view, which sits on the root object above this
    // button.
    button.OnClick().AddListener([view, click] { (view->*click)(); });
    return label;
  };
  view->yesButtonText = addButton("YesButton", "button_green", ui::Anchor::BottomLeft, 70.0F,
                                  &QuestionPopupView::YesClick);
  view->noButtonText = addButton("NoButton", "button_red", ui::Anchor::BottomRight, -70.0F,
                                 &QuestionPopupView::NoClick);
  return view;
}

}  // namespace Keldara::Views
