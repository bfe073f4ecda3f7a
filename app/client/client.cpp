/*
 * Turns command-line text into options and runs the window's loop around an engine. A frame goes
 * in a set order: the layers prepare, events are drained into router and mapper, the engine ticks,
 * the 3D world and then the interface over it are drawn, and the result is presented and paced.
 * Attach connects an engine to the loop and can swap it for another; until then a frame still
 * runs, without a tick and with the free camera. Frame timings collect in a log that feeds the
 * overlay and the final report.
 */
#include "app/client/client.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <thread>

#include "app/client/audio_output.h"
#include "app/client/canvas_layer.h"
#include "app/client/overlays.h"
#include "app/client/pointer_router.h"
#include "app/client/screenshot.h"
#include "app/client/ui_text.h"
#include "app/client/window.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/services/display.h"

namespace Keldara {

// ---- Options ----

namespace {

// The whole text must be one number in range: "12px", an empty string and a value too large for an
// int all fail. out changes only on success, so callers keep their old value.
bool ReadInt(const std::string& text, int min, int max, int& out) {
  int v = 0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, v);
  if (r.ec != std::errc() || r.ptr != end || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace

// Splits at the first x, so "800x600x2" leaves "600x2" for the height, which ReadInt refuses. Both
// sides are checked before either is stored; a good width with a bad height changes nothing.
bool ParseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  int w = 0;
  int h = 0;
  if (!ReadInt(text.substr(0, x), 64, 8192, w) || !ReadInt(text.substr(x + 1), 64, 8192, h)) {
    return false;
  }
  width = w;
  height = h;
  return true;
}

namespace {

// "L,T,R,B": four whole numbers of pixels from 0 to 4096.
bool ParseInsets(const std::string& text, glm::vec4& out) {
  glm::vec4 v(0.0F);
  std::size_t from = 0;
  for (int i = 0; i < 4; ++i) {
    // "0,44,0,34" is read from 0, 2, 5 and 7. The fourth piece runs to the end of the text, so a
    // fifth number stays in it with its comma and ReadInt rejects it.
    const std::size_t comma = i < 3 ? text.find(',', from) : text.size();
    if (comma == std::string::npos) return false;
    int n = 0;
    if (!ReadInt(text.substr(from, comma - from), 0, 4096, n)) return false;
    v[i] = static_cast<float>(n);
    from = comma + 1;
  }
  out = v;
  return true;
}

}  // namespace

std::string ClientUsage() {
  return "  --frames N          render N frames, then exit\n"
         "  --screenshot FILE   with --frames: save the last frame as a PNG\n"
         "  --size WxH          window size (default 1280x720)\n"
         "  --fps N             frame cap, 0 for none (default: the game's, at least the\n"
         "                      display's refresh rate)\n"
         "  --render-scale S    the 3D view's share of the resolution, 0.25 to 1 (default: the\n"
         "                      quality level's)\n"
         "  --safe-area L,T,R,B the safe area's insets from the window's edges, pixels\n"
         "  --no-vsync          do not wait for the display\n"
         "  --stats             print frame timings as JSON at the end\n"
         "  --overlay           start with the frame-time overlay (F3)\n"
         "  --content DIR       the content folder (default ./content)\n";
}

// Options are laid over the defaults from left to right, so a repeated option takes its last
// value. The first error ends the parsing; options read up to then stay changed in the result, so
// callers have to look at error first.
ParsedClientOptions ParseClientOptions(std::span<const std::string> args, ClientOptions defaults) {
  ParsedClientOptions out{std::move(defaults), {}, false};
  ClientOptions& o = out.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i on to the value, so the loop's own increment then passes over it: with --fps at
    // index 0, the value is at 1 and the next option at 2. Null means the error is already set.
    auto value = [&]() -> const std::string* {
      if (i + 1 >= args.size()) {
        out.error = a + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--no-vsync") {
      o.vsync = false;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--overlay") {
      o.overlay = true;
    } else if (a == "--frames" || a == "--fps") {
      const std::string* v = value();
      if (!v) return out;
      int n = 0;
      const bool frames = a == "--frames";
      // --frames starts at 1 because 0 frames stands for an endless run; 0 is allowed for --fps,
      // where it switches the cap off.
      if (!ReadInt(*v, frames ? 1 : 0, 1000000, n)) {
        out.error = a + ": expected " + (frames ? "a positive" : "a non-negative") +
                    " whole number, got \"" + *v + "\"";
        return out;
      }
      if (frames) {
        o.frames = n;
      } else {
        o.fps = n;
      }
    } else if (a == "--render-scale") {
      const std::string* v = value();
      if (!v) return out;
      float scale = 0;
      const char* end = v->data() + v->size();
      const auto r = std::from_chars(v->data(), end, scale);
      // Written as a negated range so that NaN, which from_chars accepts and which fails both
      // comparisons, is refused too.
      if (r.ec != std::errc() || r.ptr != end || !(scale >= 0.25F && scale <= 1.0F)) {
        out.error = "--render-scale: expected a number from 0.25 to 1, got \"" + *v + "\"";
        return out;
      }
      o.renderScale = scale;
    } else if (a == "--size") {
      const std::string* v = value();
      if (!v) return out;
      if (!ParseSize(*v, o.width, o.height)) {
        out.error = "--size: expected WIDTHxHEIGHT from 64 to 8192, got \"" + *v + "\"";
        return out;
      }
    } else if (a == "--safe-area") {
      const std::string* v = value();
      if (!v) return out;
      if (!ParseInsets(*v, o.safeInsets)) {
        out.error = "--safe-area: expected LEFT,TOP,RIGHT,BOTTOM in pixels, got \"" + *v + "\"";
        return out;
      }
    } else if (a == "--screenshot" || a == "--content") {
      const std::string* v = value();
      if (!v) return out;
      (a == "--screenshot" ? o.screenshot : o.content) = *v;
    } else {
      out.error = "unknown option \"" + a + "\"";
      return out;
    }
  }
  // Checked after the loop, so --screenshot may come before --frames, and values from the defaults
  // count as well.
  if (!o.screenshot.empty() && o.frames == 0) {
    out.error = "--screenshot needs --frames N (the frame to save)";
  }
  return out;
}

// ---- The loop ----

namespace Client {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void AddTimes(FrameTiming& to, const FrameTiming& t) {
  to.frame += t.frame;
  to.update += t.update;
  to.draw += t.draw;
  to.ui += t.ui;
  to.present += t.present;
}

// Keeps the last half second of frames for the overlay and totals for the final report:
// the frames shown per second of wall time (the frame cap's waits included) beside the work
// time of a frame (without them).
class FrameLog {
 public:
  void Add(const FrameTiming& t, Clock::time_point start, Clock::time_point end) {
    recent_.push_back(t);
    while (recent_.size() > 30) recent_.pop_front();
    ++count_;
    // The warm-up frames go into the overlay's average but not the report. The eleventh frame is
    // the first measured one, and its start begins the wall time.
    if (count_ > kWarmUp) {
      if (counted_ == 0) first_ = start;
      AddTimes(total_, t);
      ++counted_;
      last_end_ = end;
    }
    last_ = t;
  }

  FrameTiming Average() const {
    FrameTiming a;
    for (const FrameTiming& t : recent_) AddTimes(a, t);
    const double n = recent_.empty() ? 1.0 : static_cast<double>(recent_.size());
    a.frame /= n;
    a.update /= n;
    a.draw /= n;
    a.ui /= n;
    a.present /= n;
    a.scene = last_.scene;
    a.uiItems = last_.uiItems;
    return a;
  }

  // 300 measured frames over 5000 ms of wall time give 60 fps and a wallMs of 16.667. A run of 10
  // frames or fewer has none measured: the divisor falls back to 1 and fps to 0. Draw calls,
  // triangles, objects and interface items are the last frame's, not averages.
  std::string Json(glm::ivec2 size, float renderScale) const {
    const double n = counted_ > 0 ? static_cast<double>(counted_) : 1.0;
    const double wall = counted_ > 0 ? Milliseconds(last_end_ - first_) : 0.0;
    char text[768];
    std::snprintf(text, sizeof text,
                  "{\"frames\":%d,\"measured\":%d,\"size\":[%d,%d],\"renderScale\":%.3f,"
                  "\"fps\":%.1f,\"wallMs\":%.3f,\"workMs\":%.3f,\"updateMs\":%.3f,"
                  "\"drawMs\":%.3f,\"uiMs\":%.3f,\"presentMs\":%.3f,\"drawCalls\":%d,"
                  "\"triangles\":%lld,\"objects\":%d,\"uiItems\":%d}",
                  count_, counted_, size.x, size.y, renderScale,
                  wall > 0 ? 1000.0 * counted_ / wall : 0.0, wall / n, total_.frame / n,
                  total_.update / n, total_.draw / n, total_.ui / n, total_.present / n,
                  last_.scene.drawCalls, static_cast<long long>(last_.scene.triangles),
                  last_.scene.objects, last_.uiItems);
    return text;
  }

 private:
  static constexpr int kWarmUp = 10;  // shader compiles and first uploads
  std::deque<FrameTiming> recent_;
  FrameTiming total_, last_;
  Clock::time_point first_, last_end_;
  int count_ = 0;
  int counted_ = 0;
};

std::filesystem::path ContentDir(const ClientOptions& options) {
  return options.content.empty() ? std::filesystem::path("content") : options.content;
}

// Passes input on to the attached engine's sink; drops it while there is none.
class SwitchSink final : public InputSink {
 public:
  void SetTarget(InputSink* target) { target_ = target; }
  void SetButton(std::string_view name, bool down) override {
    if (target_) target_->SetButton(name, down);
  }
  void SetAxis(std::string_view name, float value) override {
    if (target_) target_->SetAxis(name, value);
  }
  void SetKey(std::string_view name, bool down) override {
    if (target_) target_->SetKey(name, down);
  }

 private:
  InputSink* target_ = nullptr;
};

}  // namespace

// The members are built in the order they are declared, whatever the initializer list says, and
// destroyed in reverse. SDL comes before the window, the window before ImGui, and ImGui before the
// fonts, which go into its font atlas. canvases_ comes after the fonts and sprite source it refers
// to, so it is gone before they are.
class ClientLoop::Impl final : PointerTarget {
 public:
  Impl(const ClientOptions& options, std::span<ClientLayer* const> layers)
      : options_(options),
        window_(options.title, glm::ivec2(options.width, options.height)),
        imgui_(window_),
        fonts_(*ImGui::GetIO().Fonts, FindUiFont(ContentDir(options))),
        renderer_(Render::KindCatalog::Load(ContentDir(options) / "world" / "kinds.json"), nullptr),
        sprites_(Render::SpriteBook::Load(ContentDir(options) / "world" / "sprites.json"), nullptr),
        spriteSource_(sprites_),
        tee_(state_, input_),
        mapper_(tee_),
        // An unattended run leaves the pointer alone.
        router_(*this, options.frames == 0 && options.script.empty()),
        freeCamera_(options.freeCamera) {
    layers_.push_back(nullptr);  // the engine's interface, once an engine is attached
    layers_.insert(layers_.end(), layers.begin(), layers.end());
    overlay_.visible = options.overlay;
    mapper_.SetMouseSensitivity(options.mouseSensitivity);
    window_.SetVsync(options.vsync);
    ApplyMouseMode();
  }

  void Attach(engine::Engine& engine, InputSink& input);
  bool Frame(double seconds, bool counted);
  std::string Screenshot(const std::filesystem::path& path);
  int Run();
  bool Closed() const { return quit_; }
  std::string StatsJson() const { return log_.Json(window_.DrawableSize(), RenderScale()); }

 private:
  bool Covers(const glm::vec2& position) override;
  void Send(const PointerEvent& event) override;
  bool PollEvents();
  void HandleEvent(const SDL_Event& e);
  void HandleWindowEvent(const SDL_WindowEvent& e);
  bool HandleClientKey(const SDL_Event& e);
  void ApplyMouseMode();
  void SetPaused(bool paused);
  void Update(double seconds);
  void DrawFrame();
  float RenderScale() const;
  int FrameCap() const;
  void Pace(Clock::time_point frameStart) const;
  void ReportNativeSize() const;
  engine::Display* FindDisplay() const;

  static constexpr int kDefaultFps = 60;
  // A reference, so the caller's options must live as long as the loop.
  const ClientOptions& options_;
  engine::Engine* engine_ = nullptr;
  SdlSession sdl_;
  GlWindow window_;
  ImGuiSession imgui_;
  UiFonts fonts_;
  Render::Renderer renderer_;
  Render::SpriteTextures sprites_;
  TextureSpriteSource spriteSource_;
  std::unique_ptr<CanvasLayer> canvases_;
  AudioOutput audio_;
  InputState state_;
  SwitchSink input_;
  TeeSink tee_;
  InputMapper mapper_;
  PointerRouter router_;
  Gamepads gamepads_;
  FreeCamera freeCamera_;
  Render::RenderWorld world_;
  std::vector<ClientLayer*> layers_;  // the engine's interface first
  FrameTimeOverlay overlay_;
  PointerMarker marker_;
  SpriteSheet sheet_;
  FrameLog log_;
  FrameTiming timing_;
  Clock::time_point last_ = Clock::now();
  bool quit_ = false;
  bool paused_ = false;
  bool screenshotWanted_ = false;
  int shown_ = 0;  // counted frames
  int exitCode_ = 0;
};

void ClientLoop::Impl::Attach(engine::Engine& engine, InputSink& input) {
  // Set before the early return, so attaching the same engine again can change its sink without
  // rebuilding the interface.
  input_.SetTarget(&input);
  if (engine_ == &engine) return;
  engine_ = &engine;
  renderer_.SetLog(&engine.GetLog());
  sprites_.SetLog(&engine.GetLog());
  // The new layer is built before the old one goes. Its constructor touches no canvas, so the old
  // layer's clean-up cannot remove a text measure the new one has set.
  canvases_ = std::make_unique<CanvasLayer>(engine, fonts_, spriteSource_);
  canvases_->SetSafeInsets(options_.safeInsets);
  layers_[0] = canvases_.get();
  if (!fonts_.Error().empty()) {
    engine.GetLog().Warning("Client: " + fonts_.Error() + "; texts use ImGui's own font");
  }
  if (!audio_.IsOpen()) engine.GetLog().Info("Client: no sound (" + audio_.Error() + ")");
  ReportNativeSize();
}

engine::Display* ClientLoop::Impl::FindDisplay() const {
  return engine_ ? engine_->GetServices().Find<engine::Display>() : nullptr;
}

// The game's graphics settings start from the screen the window is on.
void ClientLoop::Impl::ReportNativeSize() const {
  engine::Display* display = FindDisplay();
  SDL_DisplayMode mode;
  if (display &&
      SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_.Handle()), &mode) == 0) {
    display->SetNativeSize({mode.w, mode.h});
  }
}

void ClientLoop::Impl::ApplyMouseMode() {
  const bool look = router_.MouseLook();
  // SDL's state is compared as well as the mapper's, so a mode that SDL dropped or failed to enter
  // is tried again at the next event.
  if (look == mapper_.MouseLook() && look == (SDL_GetRelativeMouseMode() == SDL_TRUE)) return;
  SDL_SetRelativeMouseMode(look ? SDL_TRUE : SDL_FALSE);
  mapper_.SetMouseLook(look);
}

bool ClientLoop::Impl::Covers(const glm::vec2& position) {
  return std::any_of(layers_.begin(), layers_.end(),
                     [&](ClientLayer* layer) { return layer && layer->Covers(position); });
}

void ClientLoop::Impl::Send(const PointerEvent& event) {
  // The marker sees every event, even one a layer then takes. The engine's interface, in slot 0,
  // comes last because the other layers are drawn over it.
  marker_.OnPointer(event);
  for (std::size_t i = layers_.size(); i-- > 0;) {  // the top layer first
    if (layers_[i] && layers_[i]->OnPointer(event)) return;
  }
}

bool ClientLoop::Impl::HandleClientKey(const SDL_Event& e) {
  // Key repeats are left out, so holding F3 toggles the overlay once.
  if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
  switch (e.key.keysym.scancode) {
    case SDL_SCANCODE_F1:
      router_.TogglePointing();
      return true;
    case SDL_SCANCODE_ESCAPE:
      router_.FreeCursor();
      return true;
    case SDL_SCANCODE_F3:
      overlay_.visible = !overlay_.visible;
      return true;
    case SDL_SCANCODE_F4:
      sheet_.visible = !sheet_.visible;
      return true;
    case SDL_SCANCODE_F12:
      screenshotWanted_ = true;
      return true;
    default:
      return false;
  }
}

void ClientLoop::Impl::SetPaused(bool paused) {
  // One change of the window can bring several events, such as minimized and hidden; the engine
  // hears of the change once.
  if (paused == paused_) return;
  paused_ = paused;
  if (engine_) engine_->NotifyPause(paused);
}

void ClientLoop::Impl::HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (engine_) engine_->NotifyFocus(true);
      return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The releases of keys and buttons can go to another window once focus is lost, so what is
      // held is let go here, before the engine is told.
      router_.FreeCursor();
      router_.CancelAll();
      mapper_.ReleaseAll();
      if (engine_) engine_->NotifyFocus(false);
      return;
    // A window out of sight is a phone's app in the background: the game pauses (and saves).
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      SetPaused(true);
      return;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      SetPaused(false);
      return;
    default:
      return;
  }
}

void ClientLoop::Impl::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      return;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e.window);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      SetPaused(true);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(false);
      return;
    default:
      break;
  }
  gamepads_.Handle(e);
  HandleClientKey(e);
  // The pointer's events are the interface's or the cursor's; the rest are game input. Client
  // keys still reach the game as keys: F1 is its desktop-mode switch too.
  if (!router_.Handle(e, glm::vec2(window_.Size()))) mapper_.Handle(e);
  ApplyMouseMode();
}

bool ClientLoop::Impl::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  return !quit_;
}

void ClientLoop::Impl::Update(double seconds) {
  // Before the tick, so the engine steps with this frame's input. The audio follows the tick to
  // pick up voices it started; a null audio system plays as silence.
  mapper_.EndFrame(static_cast<float>(seconds));
  if (!engine_) return;
  engine_->Tick(seconds);
  audio_.Update(engine_->GetServices().Find<engine::audio::AudioSystem>());
}

float ClientLoop::Impl::RenderScale() const {
  if (options_.renderScale) return *options_.renderScale;
  const engine::Display* display = FindDisplay();
  return display ? Render::RenderScaleFor(display->QualityLevel()) : 1.0F;
}

void ClientLoop::Impl::DrawFrame() {
  world_.Clear();
  if (engine_) {
    if (engine::Scene* active = engine_->ActiveScene()) Render::GatherScene(*active, world_);
    Render::GatherScene(engine_->PersistentScene(), world_);
  }
  // The free camera steps in when no gathered scene supplied a camera. It runs on unscaled time,
  // so slowing or stopping game time does not hold it; without an engine dt is 0.
  if (!world_.hasCamera) {
    const float dt = engine_ ? static_cast<float>(engine_->GetTime().unscaledDeltaTime) : 0.0F;
    freeCamera_.Update(state_, dt);
    world_.view = freeCamera_.View(engine::CameraLens{});
  }
  world_.time = engine_ ? engine_->GetTime().unscaledTime : 0.0;
  timing_.scene = renderer_.Draw(world_, window_.DrawableSize(), RenderScale());
  imgui_.BeginFrame();
  // The layers get a pointer to timing_, which at this point holds the recent average from the
  // last Frame with this frame's scene counts put in. The ui time and item count are replaced once
  // the engine's interface is drawn, ahead of the other layers.
  const LayerFrame frame{ImGui::GetBackgroundDrawList(), glm::vec2(window_.Size()), &sprites_,
                         &timing_};
  const Clock::time_point uiStart = Clock::now();
  if (canvases_) canvases_->Draw(frame);
  timing_.ui = Milliseconds(Clock::now() - uiStart);
  timing_.uiItems = canvases_ ? canvases_->DrawItemCount() : 0;
  // Slot 0 was drawn and timed above. The caller's layers are used here without a null test, so
  // none may be null.
  for (std::size_t i = 1; i < layers_.size(); ++i) layers_[i]->Draw(frame);
  marker_.Draw(frame);
  overlay_.Draw(frame);
  sheet_.Draw(frame);
  imgui_.EndFrame();
}

int ClientLoop::Impl::FrameCap() const {
  // Tests that an option is present, not its value: --fps 0 returns 0, which Pace takes as no cap.
  if (options_.fps) return *options_.fps;
  SDL_DisplayMode mode;
  const int refresh =
      SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_.Handle()), &mode) == 0 &&
              mode.refresh_rate > 0
          ? mode.refresh_rate
          : kDefaultFps;
  const engine::Display* display = FindDisplay();
  const int target = display ? display->TargetFrameRate() : 0;
  // A game target of 60 on a 144 Hz display gives 144, and a target of 120 on a 60 Hz display
  // gives 120.
  return std::max(target, refresh);
}

void ClientLoop::Impl::Pace(Clock::time_point frameStart) const {
  const int fps = FrameCap();
  if (fps <= 0) return;
  const auto budget =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  // At 60 fps a frame that took 10 ms sleeps about 6.7 ms more. One that overran returns at once,
  // and the next counts from its own start, so lost time is not caught up.
  std::this_thread::sleep_until(frameStart + budget);
}

bool ClientLoop::Impl::Frame(double seconds, bool counted) {
  const Clock::time_point start = Clock::now();
  last_ = start;
  const glm::vec2 screen(window_.Size());
  // Before the events, so pointer hits are tested against canvases gathered for this frame.
  for (ClientLayer* layer : layers_) {
    if (layer) layer->BeginFrame(screen);
  }
  if (!PollEvents()) return false;
  Update(seconds);
  const Clock::time_point updated = Clock::now();
  DrawFrame();
  // With timings asked for, wait for the rendering so the split is honest.
  if (options_.stats) glFinish();
  const Clock::time_point drawn = Clock::now();
  // shown_ goes up further down, so the last of 60 frames is drawn while it is 59.
  const bool finalFrame = counted && options_.frames > 0 && shown_ == options_.frames - 1;
  if ((finalFrame && !options_.screenshot.empty()) || screenshotWanted_) {
    const std::filesystem::path path =
        screenshotWanted_
            ? std::filesystem::path("keldara-screenshot-" + std::to_string(shown_) + ".png")
            : options_.screenshot;
    screenshotWanted_ = false;
    // Taken before the swap, after which the back buffer's content is undefined. A failed save
    // makes the exit code 1, but the run goes on.
    const std::string error = SaveScreenshot(path, window_.DrawableSize());
    if (!error.empty()) {
      if (engine_) engine_->GetLog().Error("Screenshot: " + error);
      exitCode_ = 1;
    }
  }
  window_.Swap();
  const Clock::time_point presented = Clock::now();
  FrameTiming t;
  t.update = Milliseconds(updated - start);
  t.draw = Milliseconds(drawn - updated);
  t.ui = timing_.ui;
  t.present = Milliseconds(presented - drawn);
  // Taken before Pace, so the cap's sleep is left out; the log gets a fresh end time after Pace
  // for the wall time.
  t.frame = Milliseconds(presented - start);
  t.scene = timing_.scene;
  t.uiItems = timing_.uiItems;
  Pace(start);
  if (counted) {
    ++shown_;
    log_.Add(t, start, Clock::now());
  }
  timing_ = log_.Average();
  return !quit_;
}

std::string ClientLoop::Impl::Screenshot(const std::filesystem::path& path) {
  // Draws the current state afresh without events, a tick or a swap. An empty result means the
  // picture was saved.
  DrawFrame();
  return SaveScreenshot(path, window_.DrawableSize());
}

int ClientLoop::Impl::Run() {
  // An unattended run steps a fixed time per frame, so its pictures can be reproduced.
  const bool fixedStep = options_.frames > 0;
  last_ = Clock::now();
  while (!quit_ && (options_.frames == 0 || shown_ < options_.frames)) {
    // After a stall of 2 seconds the game steps 0.25, not 2. In a fixed run 60 frames make one
    // second of game time, however long they take.
    const double measured =
        std::min(std::chrono::duration<double>(Clock::now() - last_).count(), 0.25);
    if (!Frame(fixedStep ? 1.0 / 60.0 : measured, true)) break;
  }
  if (options_.stats) std::printf("%s\n", StatsJson().c_str());
  return exitCode_;
}

ClientLoop::ClientLoop(const ClientOptions& options, std::span<ClientLayer* const> layers)
    : impl_(std::make_unique<Impl>(options, layers)) {}
ClientLoop::~ClientLoop() = default;
void ClientLoop::Attach(engine::Engine& engine, InputSink& input) {
  impl_->Attach(engine, input);
}
bool ClientLoop::Frame(double seconds, bool counted) {
  return impl_->Frame(seconds, counted);
}
std::string ClientLoop::Screenshot(const std::filesystem::path& path) {
  return impl_->Screenshot(path);
}
int ClientLoop::Run() {
  return impl_->Run();
}
bool ClientLoop::Closed() const {
  return impl_->Closed();
}
std::string ClientLoop::StatsJson() const {
  return impl_->StatsJson();
}

}  // namespace Client

int RunClient(const ClientOptions& options, engine::Engine& engine, Client::InputSink& input,
              std::span<Client::ClientLayer* const> layers) {
  try {
    // Built inside the try, so a window or catalog that fails by throwing is logged and gives exit
    // code 1. The engine belongs to the caller and has to outlive the loop.
    Client::ClientLoop loop(options, layers);
    loop.Attach(engine, input);
    return loop.Run();
  } catch (const std::exception& e) {
    engine.GetLog().Error(std::string("Client: ") + e.what());
    return 1;
  }
}

}  // namespace Keldara
