// The client in a real window (run under a virtual X server): a canvas of known widgets is
// drawn where its model puts them, and window, mouse and touch events reach the game.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/client/client.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/view_builder.h"
#include "frame_image.h"

namespace {

using client_test::Difference;
using client_test::FrameImage;
using engine::ui::Anchor;
using engine::ui::RectLayout;

// Pushes window and input events at the start of chosen frames, as the system would.
class ScriptLayer final : public Keldara::Client::ClientLayer {
 public:
  // Each test has to set this before Run: BeginFrame calls it without a check, and an empty
  // std::function throws when called.
  std::function<void(int frame)> onFrame;
  // Frame numbers start at 0 and are not reset, so a second Run in the same test would carry on
  // counting where the first one stopped.
  void BeginFrame(const glm::vec2& /*screenSize*/) override { onFrame(frame_++); }
  void Draw(const Keldara::Client::LayerFrame& /*frame*/) override {}

 private:
  int frame_ = 0;
};

// SDL copies the event into its queue, so a local is enough. Pushing it does not change the mouse
// state SDL itself keeps; the client sees a press only by handling the event.
void PushMouse(bool down, glm::vec2 at) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(at.x);
  e.button.y = static_cast<int>(at.y);
  SDL_PushEvent(&e);
}

// SDL gives touch positions as fractions of the window, not pixels, hence the division: (560, 230)
// in a 1280 x 720 window becomes about (0.4375, 0.319).
void PushFinger(Uint32 type, glm::vec2 at, glm::vec2 window) {
  SDL_Event e{};
  e.type = type;
  // The id is fixed, so every event pushed here belongs to the same finger; two touches at once
  // would need an id parameter.
  e.tfinger.fingerId = 3;
  e.tfinger.x = at.x / window.x;
  e.tfinger.y = at.y / window.y;
  SDL_PushEvent(&e);
}

// Only the event code is filled in, which suits minimise, restore and focus. A resize or move also
// carries its numbers in data1 and data2, which stay 0 here.
void PushWindow(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

// The constructor builds the scene and its canvas, a test adds widgets and a script of events, and
// Run then plays the client over the same engine. The canvas pointer is borrowed from the scene
// and would dangle if a test loaded another one.
class ClientFrameTest : public ::testing::Test {
 protected:
  static constexpr glm::vec2 kWindow{1280, 720};

  ClientFrameTest() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(0, "Widgets", [this](engine::Scene& scene) {
      canvas = &engine::ui::BuildStandardCanvas(scene);
      canvas->referenceResolution = kWindow;  // units are window pixels
      // The tests lay the canvas out and read widget rects before Run opens the window, so the
      // screen size must already be known here.
      canvas->SetScreen(kWindow);             // as the client will
    });
    engine.LoadScene(0);
    engine.Tick(0.0);
  }

  engine::GameObject& Base() { return *canvas->Layer(engine::ui::LayerID::Base); }
  // A rect with its top left corner at (x, y) of the window.
  static RectLayout At(float x, float y, float width, float height) {
    // Canvas offsets grow upwards while the tests count down from the top, so y changes sign:
    // At(40, 200, ...) lies at offset (40, -200) from the top left anchor.
    return RectLayout::At(Anchor::TopLeft, {x, -y}, {width, height});
  }
  engine::ui::Image& Image(const std::string& name, RectLayout rect, engine::ui::Color color,
                           std::string sprite = {}) {
    return engine::ui::CreateImage(Base(), name, rect, color, std::move(sprite));
  }

  // Runs the client for `frames` frames and loads the last one.
  FrameImage Run(const std::string& name, int frames) {
    std::filesystem::create_directories(KELDARA_SHOT_DIR);
    const std::string file = std::string(KELDARA_SHOT_DIR) + "/" + name + ".png";
    // A picture left by an earlier run must not pass for this one. If the client writes none,
    // LoadFrame returns an image of width 0.
    std::filesystem::remove(file);
    Keldara::ClientOptions options;
    options.width = static_cast<int>(kWindow.x);
    options.height = static_cast<int>(kWindow.y);
    options.frames = frames;
    options.fps = 0;
    options.screenshot = file;
    options.content = KELDARA_SOURCE_DIR "/content";
    Keldara::Client::ClientLayer* layers[] = {&script};
    Keldara::Client::NullInputSink input;
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
    // this method has to return an image.
    EXPECT_EQ(Keldara::RunClient(options, engine, input, layers), 0);
    // With the echo off, an error in the log would go unnoticed, so each one fails the test.
    // Warnings pass, which the missing sprite below depends on.
    for (const auto& entry : engine.GetLog().Entries()) {
      if (entry.level == engine::LogLevel::Error) ADD_FAILURE() << entry.text;
    }
    return client_test::LoadFrame(file);
  }

  engine::Engine engine;
  engine::ui::Canvas* canvas = nullptr;
  ScriptLayer script;
};

TEST_F(ClientFrameTest, WidgetsAreDrawnWhereTheirModelPutsThem) {
  const engine::ui::Image& red = Image("Red", At(40, 40, 160, 80), {1, 0, 0, 1});
  engine::ui::Image& half = Image("Half", At(240, 40, 160, 80), {0, 1, 0, 1});
  half.fillMethod = engine::ui::FillMethod::Horizontal;
  // Half of 160 pixels is filled, x from 240 to 320. The samples further down are taken at x =
  // 280, inside the fill, and x = 360, outside it.
  half.fillAmount = 0.5F;
  engine::ui::Image& pie = Image("Pie", At(440, 40, 120, 120), {0, 0, 1, 1});
  pie.fillMethod = engine::ui::FillMethod::Radial360;
  pie.fillAmount = 0.25F;  // from the bottom, clockwise: the lower left quarter
  const engine::ui::Image& heart =
      Image("Heart", At(600, 40, 100, 100), {1, 1, 1, 1}, "icon_health");
  const engine::ui::Image& missing =
      Image("Missing", At(740, 40, 64, 64), {1, 1, 1, 1}, "no_such_sprite");
  engine::ui::Image& back = Image("LabelBack", At(40, 200, 400, 60), {0, 0, 0, 1});
  engine::ui::CreateText(back.Object(), "Label", RectLayout::Fill(),
                         "<color=#00ff00>GREEN</color> WHITE", 40,
                         engine::ui::TextAlignment::MiddleLeft);
  engine::ui::Button& held = engine::ui::CreateButton(Base(), "Held", At(480, 200, 160, 60));
  int clicks = 0;
  engine::ui::Button& clickMe = engine::ui::CreateButton(Base(), "ClickMe", At(680, 200, 160, 60));
  const engine::Subscription counting = clickMe.OnClick().Subscribe([&clicks] { ++clicks; });
  engine::ui::ScrollView& list =
      engine::ui::CreateScrollView(Base(), "List", At(40, 300, 200, 100));
  // The content is 400 tall in a view of 100, so the yellow image would spill far below the view
  // if it were not clipped.
  list.Content()->sizeDelta.y = 400;
  engine::ui::CreateImage(list.Content()->Object(), "Yellow", RectLayout::Fill(), {1, 1, 0, 1});
  engine::ui::Slider& slider =
      engine::ui::CreateSlider(Base(), "Slider", At(300, 320, 300, 40), 0, 1, 0.5F);
  engine::ui::CreateToggle(Base(), "Toggle", At(640, 320, 60, 60), true);
  engine::ui::Dropdown& dropdown = engine::ui::CreateDropdown(
      Base(), "Dropdown", At(760, 320, 300, 60), {"Low", "Medium", "High"});

  // Rects are valid only after a layout, and the script needs the widgets' centres before the
  // client's first frame.
  canvas->Layout();
  const glm::vec2 heldAt = held.GetRect().ScreenRect().Center();
  const glm::vec2 clickAt = clickMe.GetRect().ScreenRect().Center();
  const glm::vec2 dropdownAt = dropdown.GetRect().ScreenRect().Center();
  // Press and release go into separate frames. The finger never lifts, so its button is still
  // pressed in the picture, while the mouse works on other widgets.
  script.onFrame = [&](int frame) {
    if (frame == 0) PushFinger(SDL_FINGERDOWN, heldAt, kWindow);  // held to the end
    if (frame == 1) PushMouse(true, clickAt);
    if (frame == 2) PushMouse(false, clickAt);
    if (frame == 3) PushMouse(true, dropdownAt);  // opens its list over everything
    if (frame == 4) PushMouse(false, dropdownAt);
  };
  // Frames 0 to 4 push events; frame 5 pushes none, which leaves the opened dropdown a frame to be
  // drawn in.
  const FrameImage image = Run("widgets", 6);
  // FrameImage::At does not check its bounds, so the size must be right before any pixel is read.
  ASSERT_EQ(image.width, 1280);
  ASSERT_EQ(image.height, 720);

  // Difference is the largest gap of the three channels; 0.04 allows about 10 steps of 255.
  auto near = [&](glm::vec2 at, glm::vec3 expected, const char* what) {
    const glm::vec3 p = image.At(at);
    EXPECT_LT(Difference(p, expected), 0.04F)
        << what << " at " << at.x << "," << at.y << ": " << p.r << "," << p.g << "," << p.b;
  };
  auto rect = [](const engine::ui::Widget& w) { return w.GetRect().ScreenRect(); };
  near(rect(red).Center(), {1, 0, 0}, "plain image");
  const engine::ui::Rect h = rect(half);
  near({h.x + h.width * 0.25F, h.y + h.height / 2}, {0, 1, 0}, "filled half");
  // The fill colour has no red at all, so red above 0.4 proves that what lies behind shows
  // through. The pie is tested the same way.
  EXPECT_GT(image.At({h.x + h.width * 0.75F, h.y + h.height / 2}).r, 0.4F) << "unfilled half";
  const engine::ui::Rect p = rect(pie);
  near({p.x + p.width * 0.25F, p.y + p.height * 0.75F}, {0, 0, 1}, "pie quarter");
  EXPECT_GT(image.At({p.x + p.width * 0.75F, p.y + p.height * 0.25F}).r, 0.4F) << "rest of pie";
  near(rect(heart).Center(), {0xe0 / 255.0F, 0x44 / 255.0F, 0x3c / 255.0F}, "heart sprite");
  const engine::ui::Rect m = rect(missing);
  near({m.x + 4, m.y + 4}, {1, 0, 1}, "placeholder's magenta");
  // A quarter of the 64 pixel width moves the sample 16 to the right, from x = 744 to 760, into a
  // square of the other colour.
  near({m.x + m.width * 0.25F + 4, m.y + 4}, {0, 0, 0}, "placeholder's black");
  // Beside the finger's marker.
  near(held.GetRect().ScreenRect().Min() + glm::vec2(8), glm::vec3(0.78F), "pressed button");
  near(clickAt, glm::vec3(1), "released button");
  EXPECT_EQ(clicks, 1);
  const engine::ui::Rect l = list.GetRect().ScreenRect();
  near(l.Center(), {1, 1, 0}, "scroll view content");
  EXPECT_TRUE(engine.GetLog().HasContaining(engine::LogLevel::Warning, "no_such_sprite"));
  // Sampled at y = 420, 20 below the view. Yellow has no blue, so blue over 0.3 rules out spilled
  // content, and blue under 1 rules out plain white.
  EXPECT_LT(image.At({l.Center().x, l.y + l.height + 20}).b, 1.0F);
  EXPECT_GT(image.At({l.Center().x, l.y + l.height + 20}).b, 0.3F) << "clipped away";
  const engine::ui::Rect s = slider.GetRect().ScreenRect();
  // At value 0.5 the 300 wide slider is filled up to x = 450; the samples lie at 375 and 525.
  near({s.x + s.width * 0.25F, s.Center().y}, glm::vec3(1), "slider fill");
  near({s.x + s.width * 0.75F, s.Center().y}, glm::vec3(0.25F), "slider background");
  ASSERT_TRUE(dropdown.IsExpanded());
  const engine::GameObject* item = dropdown.Object().Find("Dropdown List/Item 1");
  ASSERT_NE(item, nullptr);
  const engine::ui::Rect option = item->GetComponent<engine::ui::RectTransform>()->ScreenRect();
  // Items count from 0. Sampling 4 pixels from the right end keeps clear of the option's text.
  near({option.x + option.width - 4, option.Center().y}, glm::vec3(dropdown.itemColor),
       "open dropdown's second option");

  // The label: green letters, then white ones, all inside its rect.
  const engine::ui::Rect b = rect(back);
  // If no pixel matched, these start values would satisfy the order check below by themselves; the
  // pixel counts are what prove that both words were drawn.
  float lastGreen = -1, firstWhite = 1e9F;
  int green = 0, white = 0;
  for (int y = static_cast<int>(b.y); y < static_cast<int>(b.y + b.height); ++y) {
    for (int x = static_cast<int>(b.x); x < static_cast<int>(b.x + b.width); ++x) {
      const glm::vec3 c = image.At(x, y);
      // Blended pixels at the edges of letters fail both tests, so they count for neither colour.
      if (c.g > 0.8F && c.r < 0.2F && c.b < 0.2F) {
        ++green;
        lastGreen = std::max(lastGreen, static_cast<float>(x));
      }
      if (glm::all(glm::greaterThan(c, glm::vec3(0.85F)))) {
        ++white;
        firstWhite = std::min(firstWhite, static_cast<float>(x));
      }
    }
  }
  EXPECT_GT(green, 40);
  EXPECT_GT(white, 40);
  EXPECT_LT(lastGreen, firstWhite);
  // The rect runs from x = 40 to 440, so the green word must end before 240.
  EXPECT_LT(lastGreen, b.x + b.width / 2);
}

TEST_F(ClientFrameTest, WindowEventsPauseAndFocusTheGame) {
  std::vector<bool> paused, focused;
  const engine::Subscription pause =
      engine.OnPause().Subscribe([&](bool p) { paused.push_back(p); });
  const engine::Subscription focus =
      engine.OnFocus().Subscribe([&](bool f) { focused.push_back(f); });
  int clicks = 0;
  engine::ui::Button& button = engine::ui::CreateButton(Base(), "Button", At(100, 100, 200, 100));
  const engine::Subscription counting = button.OnClick().Subscribe([&clicks] { ++clicks; });
  canvas->Layout();
  const glm::vec2 at = button.GetRect().ScreenRect().Center();
  script.onFrame = [&](int frame) {
    if (frame == 0) PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    if (frame == 1) PushWindow(SDL_WINDOWEVENT_MINIMIZED);  // told once
    if (frame == 2) PushWindow(SDL_WINDOWEVENT_RESTORED);
    if (frame == 3) PushMouse(true, at);
    // The press of frame 3 is dropped here, so the release in frame 5 finds nothing to click
    // although it lands on the button.
    if (frame == 4) PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);  // lets go of the press
    if (frame == 5) PushMouse(false, at);
    if (frame == 6) PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  };
  // The picture is not looked at; only the recorded events count. The last one is pushed in frame
  // 6 of 0 to 7.
  Run("window-events", 8);
  EXPECT_EQ(paused, (std::vector<bool>{true, false}));
  // The server's own focus events come as well; ours are the last two.
  ASSERT_GE(focused.size(), 2U);
  EXPECT_EQ(std::vector<bool>(focused.end() - 2, focused.end()), (std::vector<bool>{false, true}));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button.IsPressed());
}

}  // namespace
