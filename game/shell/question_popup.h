#pragma once
// The yes/no popup: the caller gives the question, the two button texts and what each
// answer does; either answer then closes the popup.

#include <functional>
#include <string>

#include "engine/core/event.h"
#include "game/framework/views.h"

namespace engine::ui {
class Text;
}

namespace Keldara::Views {

class QuestionPopupView : public ViewBase {
 public:
  engine::ui::Text* questionText = nullptr;
  engine::ui::Text* yesButtonText = nullptr;
  engine::ui::Text* noButtonText = nullptr;

  engine::Event<> OnYesClick;
  engine::Event<> OnNoClick;
  void YesClick() { OnYesClick.Invoke(); }
  void NoClick() { OnNoClick.Invoke(); }
};

struct QuestionPopupViewControllerData : IDataViewController {
  QuestionPopupViewControllerData(std::string question, std::string yesText, std::string noText,
                                  std::function<void()> onYes = {}, std::function<void()> onNo = {})
      : questionText(std::move(question)),
        yesButtonText(std::move(yesText)),
        noButtonText(std::move(noText)),
        yesClickCallback(std::move(onYes)),
        noClickCallback(std::move(onNo)) {}

  std::string questionText;
  std::string yesButtonText;
  std::string noButtonText;
  std::function<void()> yesClickCallback;  // may be empty
  std::function<void()> noClickCallback;   // may be empty
};

class QuestionPopupViewController
    : public ViewControllerDataBase<QuestionPopupView, QuestionPopupViewControllerData> {
 protected:
  void Show() override;
  void Hide() override;

 private:
  // Runs the answer's callback, then closes the popup unless the callback already did.
  void Answer(bool yes);

  QuestionPopupView* subscribed = nullptr;
  engine::Action<> yes{[this] { Answer(true); }};
  engine::Action<> no{[this] { Answer(false); }};
};

// The popup: a dimmed screen, a panel with the question, "Yes" on the left, "No" on the
// right.
IView* BuildQuestionPopupView(engine::Scene& scene, engine::GameObject* parent);

}  // namespace Keldara::Views
