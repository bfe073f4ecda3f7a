// Messages on a fixed-step clock, and the question popup.

#include <gtest/gtest.h>

#include "game/shell/question_popup.h"
#include "shell_fixture.h"

namespace Keldara {
namespace {

// Plays the message view on a clock that the tests advance by hand, and the question popup by
// clicks on its buttons. A message goes in through the view model, Run ticks the engine so that
// fades and slides advance, and the result is read from the label that now holds the text. The
// popup tests count which callbacks a click runs and check what is left in the view pool. Both
// fixtures call BuildShell in their constructor, because the holder, view and canvas pointers are
// unusable before it.
constexpr double kStep = 0.05;

class Messages : public Testing::ShellFixture {
 protected:
  Messages() {
    BuildShell();
    Controller("ActivateMessageView")->SetActive(true);
    // Null when the controller showed no view; a constructor cannot use ASSERT_NE, so the first
    // test checks it.
    view = dynamic_cast<Views::MessageView*>(Shown(ViewConfigID::Message));
  }

  void Post(const char* text, MessageColor color = MessageColor::White) {
    holder->messageViewModel->ShowMessage(text, color);
  }
  void Run(double seconds) {
    // Sums of 0.05 can land just below the target, which would add a tick; the 1e-9 slack keeps
    // Run(0.5) at ten.
    for (double t = 0; t < seconds - 1e-9; t += kStep) engine.Tick(kStep);
  }
  // The slot that shows `text`.
  engine::ui::Text* Slot(const char* text) const {
    for (engine::ui::Text* t : view->textMessages) {
      if (t->Value() == text) return t;
    }
    return nullptr;
  }
  // Alpha and Position dereference the slot, so the text must be in a label at that moment.
  float Alpha(const char* text) const { return Slot(text)->color.a; }
  glm::vec2 Position(const char* text) const { return Slot(text)->GetRect().anchoredPosition; }

  Views::MessageView* view = nullptr;
};

TEST_F(Messages, AMessageFadesInHoldsAndFadesOut) {
  ASSERT_NE(view, nullptr);
  Post("Level up!", MessageColor::Green);
  const engine::ui::Color green = view->greenColor;
  // Only red, green and blue are compared, since alpha starts at 0.
  EXPECT_EQ(glm::vec3(Slot("Level up!")->color), glm::vec3(green));
  EXPECT_FLOAT_EQ(Alpha("Level up!"), 0.0F);
  Run(0.25);
  EXPECT_NEAR(Alpha("Level up!"), 0.5F, 1e-3);  // linear over messageMoveTime = 0.5
  Run(0.25);
  EXPECT_NEAR(Alpha("Level up!"), 1.0F, 1e-3);
  Run(3.0);  // held for messageDuration
  EXPECT_NEAR(Alpha("Level up!"), 1.0F, 1e-3);
  Run(0.5);
  EXPECT_NEAR(Alpha("Level up!"), 0.5F, 1e-2);  // half-way through messageFadeTime = 1
  Run(0.5);
  EXPECT_NEAR(Alpha("Level up!"), 0.0F, 1e-3);
  EXPECT_EQ(tweens.ActiveCount(), 0U);
}

TEST_F(Messages, NewMessagesPushOlderOnesUpAndTheFourthReusesTheFirstSlot) {
  Post("one");
  Run(0.5);
  Post("two", MessageColor::Red);
  EXPECT_EQ(Position("two"), glm::vec2(0.0F, 0.0F));  // the newest jumps to the start
  Run(0.25);
  EXPECT_NEAR(Position("one").y, 25.0F, 1e-3);  // sliding one step up, linearly
  Run(0.25);
  Post("three");
  Run(0.5);
  EXPECT_EQ(Position("one"), glm::vec2(0.0F, 100.0F));
  EXPECT_EQ(Position("two"), glm::vec2(0.0F, 50.0F));
  EXPECT_EQ(Position("three"), glm::vec2(0.0F, 0.0F));

  // "one" is 1.5 s old here, well inside its 0.5 s fade-in plus 3 s hold.
  engine::ui::Text* first = Slot("one");
  ASSERT_GT(first->color.a, 0.9F);  // still visible
  Post("four");
  EXPECT_EQ(Slot("four"), first);
  EXPECT_EQ(Slot("one"), nullptr);
  EXPECT_EQ(Position("four"), glm::vec2(0.0F, 0.0F));
  EXPECT_FLOAT_EQ(Alpha("four"), 0.0F);  // the old fade is cancelled; it fades in again
  Run(0.5);
  EXPECT_EQ(Position("two"), glm::vec2(0.0F, 100.0F));
  EXPECT_EQ(Position("three"), glm::vec2(0.0F, 50.0F));
  EXPECT_NEAR(Alpha("four"), 1.0F, 1e-3);
  EXPECT_EQ(view->MessagesQueue().back(), first);
}

TEST_F(Messages, MessagesReachOnlyAShownView) {
  engine::GameObject* controller = Controller("ActivateMessageView");
  controller->SetActive(false);
  EXPECT_FALSE(views->IsShow(ViewConfigID::Message));
  Post("unseen");
  // The hidden view is pooled, not destroyed, so its labels can still be searched through the old
  // pointer.
  EXPECT_EQ(Slot("unseen"), nullptr);
  controller->SetActive(true);
  EXPECT_EQ(Shown(ViewConfigID::Message), view);  // the pooled view again
  Post("seen");
  EXPECT_NE(Slot("seen"), nullptr);
}

class QuestionPopup : public Testing::ShellFixture {
 protected:
  QuestionPopup() { BuildShell(); }
  IView* Ask(std::function<void()> yes, std::function<void()> no) {
    return views->Show(ViewConfigID::QuestionPopup, nullptr,
                       std::make_shared<Views::QuestionPopupViewControllerData>(
                           "Reset all talent points?", "Yes", "No", std::move(yes), std::move(no)));
  }
};

TEST_F(QuestionPopup, YesCallsItsCallbackOnceAndCloses) {
  int yes = 0;
  int no = 0;
  IView* popup = Ask([&] { ++yes; }, [&] { ++no; });
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(TextAt(ViewConfigID::QuestionPopup, "Panel/Question").Value(),
            "Reset all talent points?");
  EXPECT_EQ(TextAt(ViewConfigID::QuestionPopup, "Panel/YesButton").Value(), "Yes");
  EXPECT_EQ(TextAt(ViewConfigID::QuestionPopup, "Panel/NoButton").Value(), "No");
  Click(ViewConfigID::QuestionPopup, "Panel/YesButton");
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
  EXPECT_FALSE(views->IsShow(ViewConfigID::QuestionPopup));

  // The pooled popup asks again: only the new answers count.
  int second = 0;
  // A listener left from the first showing would raise yes to 2 here.
  EXPECT_EQ(Ask([&] { ++second; }, {}), popup);
  Click(ViewConfigID::QuestionPopup, "Panel/YesButton");
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(QuestionPopup, NoWithoutACallbackJustCloses) {
  int yes = 0;
  // Calling an empty std::function throws, so the popup has to test the callback before running
  // it.
  Ask([&] { ++yes; }, {});
  Click(ViewConfigID::QuestionPopup, "Panel/NoButton");
  EXPECT_FALSE(views->IsShow(ViewConfigID::QuestionPopup));
  EXPECT_EQ(yes, 0);
  EXPECT_EQ(Log().Count(engine::LogLevel::Warning), 0U);
}

TEST_F(QuestionPopup, ACallbackThatClosesThePopupItselfIsNotHiddenTwice) {
  IView* popup = nullptr;
  // The lambda captures the variable by reference and reads it at the click, after Ask has
  // assigned it.
  popup = Ask([&] { views->Hide(popup); }, {});
  Click(ViewConfigID::QuestionPopup, "Panel/YesButton");
  EXPECT_FALSE(views->IsShow(ViewConfigID::QuestionPopup));
  // One popup was shown, so a second hide that pooled it again would make this 2.
  EXPECT_EQ(views->PooledViews("QuestionPopupView"), 1U);
  EXPECT_EQ(Log().Count(engine::LogLevel::Warning), 0U);
}

}  // namespace
}  // namespace Keldara
