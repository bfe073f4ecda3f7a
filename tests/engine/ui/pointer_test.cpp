/*
 * Sends presses, moves and releases to the pointer input and checks which widgets hear of them and
 * in what order. Buttons count clicks in integers owned by the test, while recorders append to one
 * journal in the fixture, so notes from several widgets keep their true order. Points are screen
 * pixels with y running down, but anchored positions have y running up, which is why ButtonAt
 * negates y. Time passes through explicit ticks, so a test decides how long a finger is held.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {

using engine::ui::Anchor;
using engine::ui::LayerID;
using engine::ui::PointerEvent;
using engine::ui::RectLayout;

using Journal = std::vector<std::string>;

// Notes every pointer event it gets, with its own name.
class Recorder : public engine::ui::Widget,
                 public engine::ui::PressHandler,
                 public engine::ui::ReleaseHandler,
                 public engine::ui::ClickHandler,
                 public engine::ui::DragStartHandler,
                 public engine::ui::DragHandler,
                 public engine::ui::DragEndHandler,
                 public engine::ui::DropHandler,
                 public engine::ui::LongPressHandler,
                 public engine::ui::EnterHandler,
                 public engine::ui::ExitHandler {
 public:
  // The journal is held by reference and shared between recorders, so it must stay alive for as
  // long as they can receive events.
  Recorder(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void HandlePress(const PointerEvent&) override { Note("press"); }
  void HandleRelease(const PointerEvent&) override { Note("release"); }
  void HandleClick(const PointerEvent&) override { Note("click"); }
  void HandleDragStart(const PointerEvent&) override { Note("drag start"); }
  void HandleDrag(const PointerEvent& e) override {
    // Keeps the horizontal part alone, cut to a whole number: a move straight down is written as
    // "drag 0".
    Note("drag " + std::to_string(static_cast<int>(e.delta.x)));
  }
  void HandleDragEnd(const PointerEvent&) override { Note("drag end"); }
  void HandleDrop(const PointerEvent& e) override {
    Note("drop of " + (e.dragged ? e.dragged->Name() : std::string("nothing")));
  }
  void HandleLongPress(const PointerEvent&) override { Note("long press"); }
  void HandleEnter(const PointerEvent&) override { Note("enter"); }
  void HandleExit(const PointerEvent&) override { Note("exit"); }

 private:
  void Note(const std::string& what) { journal_.push_back(name_ + ": " + what); }
  Journal& journal_;
  std::string name_;
};

class Pointer : public ui_test::UiTest {
 protected:
  // A 200 x 100 button centred at (x, y) of the screen, counting its clicks.
  engine::ui::Button& ButtonAt(engine::GameObject& parent, const std::string& name, float x,
                               float y, int& clicks) {
    // The rect is placed by its top-left corner, so half the size comes off the centre: (500, 500)
    // gives {400, -450}, which covers x 400 to 600 and y 450 to 550.
    auto& button = engine::ui::CreateButton(
        parent, name, RectLayout::At(Anchor::TopLeft, {x - 100, -(y - 50)}, {200, 100}), name);
    // The counter is captured by reference and must outlive the last click; the subscription is
    // kept in the fixture so that it lasts for the whole test.
    subscriptions += button.OnClick().Subscribe([&clicks] { ++clicks; });
    return button;
  }
  Recorder& RecorderAt(engine::GameObject& parent, const std::string& name, const RectLayout& r) {
    auto& image = engine::ui::CreateImage(parent, name, r);
    // The image gives the pointer something to hit. Object and recorder share one name, so "drop
    // of Slot" means the recorder noted as "Slot".
    return *image.Object().AddComponent<Recorder>(journal, name);
  }

  engine::Subscriptions subscriptions;
  Journal journal;
};

TEST_F(Pointer, TheTopMostWidgetTakesTheClick) {
  int under = 0;
  int over = 0;
  ButtonAt(Base(), "Under", 500, 500, under);
  ButtonAt(Base(), "Over", 550, 500, over);  // later sibling: drawn over the first
  Tap({420, 500});                           // only the first lies here
  Tap({560, 500});                           // both lie here
  EXPECT_EQ(under, 1);
  EXPECT_EQ(over, 1);
  // A label over a button does not catch the press; a panel in a higher layer does.
  engine::ui::CreateText(Layer(LayerID::Window), "Label",
                         RectLayout::At(Anchor::TopLeft, {0, 0}, {2000, 2000}), "hint");
  Tap({420, 500});
  EXPECT_EQ(under, 2);
  engine::ui::CreateImage(Layer(LayerID::Popup), "Panel", RectLayout::Fill(), {0, 0, 0, 0.5F});
  Tap({420, 500});
  EXPECT_EQ(under, 2);
}

TEST_F(Pointer, APressWithoutItsReleaseIsCancelledByTheNextPress) {
  int clicks = 0;
  auto& button = ButtonAt(Base(), "Ok", 500, 500, clicks);
  input->Press(1, {500, 500});
  EXPECT_TRUE(button.IsPressed());
  input->Press(1, {900, 900});  // the release went missing outside the window
  EXPECT_FALSE(button.IsPressed());
  // This release lies on the button, but the press it ends began at (900, 900), so it makes no
  // click.
  input->Release(1, {500, 500});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(input->IsPressed(1));
  Tap({500, 500});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Pointer, CanvasGroupsStopInteractionOrLetThePointerThrough) {
  int clicks = 0;
  auto& window = engine::ui::CreateRect(Layer(LayerID::Window), "Window", RectLayout::Fill());
  auto* group = window.AddComponent<engine::ui::CanvasGroup>();
  ButtonAt(window, "Ok", 500, 500, clicks);
  group->interactable = false;
  Tap({500, 500});
  EXPECT_EQ(clicks, 0);  // reached, but the group forbids it
  group->interactable = true;
  Tap({500, 500});
  EXPECT_EQ(clicks, 1);

  // A full-screen image above, in a group that blocks no raycasts, lets the press through.
  auto& overlay = engine::ui::CreateImage(Layer(LayerID::Over), "Flash", RectLayout::Fill());
  auto* see = overlay.Object().AddComponent<engine::ui::CanvasGroup>();
  // A new group blocks raycasts, so this tap stops at the overlay and the count stays at 1.
  Tap({500, 500});
  EXPECT_EQ(clicks, 1);
  see->blocksRaycasts = false;
  Tap({500, 500});
  EXPECT_EQ(clicks, 2);
}

TEST_F(Pointer, InactiveObjectsTakeNoInput) {
  int under = 0;
  int over = 0;
  ButtonAt(Base(), "Under", 500, 500, under);
  auto& top = ButtonAt(Layer(LayerID::Window), "Over", 500, 500, over);
  // Switching off the layer takes the button inside it out of the pointer's way too, so the tap
  // falls through to the one in Base.
  Layer(LayerID::Window).SetActive(false);
  Tap({500, 500});
  EXPECT_EQ(under, 1);
  Layer(LayerID::Window).SetActive(true);
  top.SetEnabled(false);  // its image still covers the one below, but nothing clicks
  Tap({500, 500});
  EXPECT_EQ(under, 1);
  EXPECT_EQ(over, 0);
}

TEST_F(Pointer, ADragRunsFromStartToDropOnWhatLiesUnderTheRelease) {
  RecorderAt(Base(), "Slot", RectLayout::At(Anchor::TopLeft, {0, 0}, {200, 200}));
  RecorderAt(Base(), "Target", RectLayout::At(Anchor::TopLeft, {600, 0}, {200, 200}));
  input->Press(1, {100, 100});
  input->Move(1, {105, 100});  // within the threshold: no drag yet
  input->Move(1, {300, 100});
  input->Move(1, {700, 100});
  input->Release(1, {700, 100});
  // Within one move, the hover notes come before the drag notes. The first delta is 300 - 105 =
  // 195, counted from the previous move and not from the press at 100; the next is 700 - 300 =
  // 400. Slot took the press, so it gets the release although the pointer is over Target, and the
  // drop comes before the drag end.
  EXPECT_EQ(journal, (Journal{"Slot: enter", "Slot: press", "Slot: exit", "Slot: drag start",
                              "Slot: drag 195", "Target: enter", "Slot: drag 400", "Slot: release",
                              "Target: drop of Slot", "Slot: drag end", "Target: exit"}));
}

TEST_F(Pointer, ASwipeThatDragsAParentCancelsThePressOfTheChild) {
  int clicks = 0;
  auto& list = RecorderAt(Base(), "List", RectLayout::Fill());
  ButtonAt(list.Object(), "Item", 500, 500, clicks);
  input->Press(1, {500, 500});
  input->Move(1, {500, 530});
  input->Release(1, {500, 530});
  EXPECT_EQ(clicks, 0);
  // The button took the press, so the list notes neither press nor release. The 30 pixels down go
  // past the threshold and the drag goes to the parent, which cancels the click. The release still
  // lies on the list, so it is its own drop target.
  EXPECT_EQ(journal, (Journal{"List: enter", "List: drag start", "List: drag 0",
                              "List: drop of List", "List: drag end", "List: exit"}));
  Tap({500, 500});  // a plain tap still clicks
  EXPECT_EQ(clicks, 1);
}

TEST_F(Pointer, LongPressFollowsRealTimeAndAMoveCancelsIt) {
  RecorderAt(Base(), "Slot", RectLayout::At(Anchor::TopLeft, {0, 0}, {200, 200}));
  engine.SetTimeScale(0);  // the game is paused; popups still answer
  input->Press(1, {100, 100});
  engine.Tick(0.3);
  EXPECT_EQ(journal, (Journal{"Slot: enter", "Slot: press"}));
  // Two more ticks bring the hold to 0.9 seconds, yet a single note is expected: a long press is
  // reported once per press.
  engine.Tick(0.3);
  engine.Tick(0.3);
  EXPECT_EQ(journal, (Journal{"Slot: enter", "Slot: press", "Slot: long press"}));
  input->Release(1, {100, 100});
  journal.clear();

  input->longPressDelay = 0.2F;
  input->Press(1, {100, 100});
  // 50 pixels is past the drag threshold but still inside Slot, so it is the movement that cancels
  // the long press, not leaving the widget.
  input->Move(1, {150, 100});  // a finger on its way somewhere else
  engine.Tick(0.5);
  input->Release(1, {150, 100});
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Slot: long press"), 0);
}

TEST_F(Pointer, MouseHoverEntersAndLeavesAlongTheHierarchy) {
  // Inner must be a child of Outer for this test: hovering a child counts as hovering its parent
  // as well.
  auto& outer = RecorderAt(Base(), "Outer", RectLayout::At(Anchor::TopLeft, {0, 0}, {400, 400}));
  RecorderAt(outer.Object(), "Inner", RectLayout::At(Anchor::TopLeft, {0, 0}, {100, 100}));
  using engine::ui::PointerInput;
  input->Move(PointerInput::kMouse, {300, 300});
  input->Move(PointerInput::kMouse, {50, 50});    // into the child: the parent is not left
  input->Move(PointerInput::kMouse, {300, 300});  // back out of the child only
  input->Move(PointerInput::kMouse, {900, 900});  // off both
  EXPECT_EQ(journal, (Journal{"Outer: enter", "Inner: enter", "Inner: exit", "Outer: exit"}));
  EXPECT_EQ(input->Hovered(PointerInput::kMouse), nullptr);
}

TEST_F(Pointer, WidgetsScrolledOutOfTheViewportCannotBePressed) {
  int clicks = 0;
  auto& scroll = engine::ui::CreateScrollView(Base(), "List",
                                              RectLayout::At(Anchor::TopLeft, {0, 0}, {400, 200}));
  scroll.GetRect().pivot = {0.0F, 1.0F};
  ButtonAt(scroll.Content()->Object(), "Far", 200, 350, clicks);  // below the viewport
  EXPECT_TRUE(input->IsOverWidget({200, 100}));
  // The button covers y 300 to 400 while the viewport ends at 200, so the tap hits its rect but
  // not its visible part.
  Tap({200, 350});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(input->IsOverWidget({200, 350}));
}

}  // namespace
