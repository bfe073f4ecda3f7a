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

#include "app/client/overlays.h"
#include "app/client/screenshot.h"
#include "app/client/window.h"
#include "engine/core/engine.h"

namespace Keldara {

// ---- Options ----

namespace {

bool ReadInt(const std::string& text, int min, int max, int& out) {
  int v = 0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, v);
  if (r.ec != std::errc() || r.ptr != end || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace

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

std::string ClientUsage() {
  return "  --frames N          render N frames, then exit\n"
         "  --screenshot FILE   with --frames: save the last frame as a PNG\n"
         "  --size WxH          window size (default 1280x720)\n"
         "  --fps N             frame cap, 0 for none (default 60)\n"
         "  --no-vsync          do not wait for the display\n"
         "  --stats             print frame timings as JSON at the end\n"
         "  --overlay           start with the frame-time overlay (F3)\n"
         "  --content DIR       the content folder (default ./content)\n";
}

ParsedClientOptions ParseClientOptions(std::span<const std::string> args, ClientOptions defaults) {
  ParsedClientOptions out{std::move(defaults), {}, false};
  ClientOptions& o = out.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
      if (!ReadInt(*v, frames ? 1 : 0, 1000000, n)) {
        out.error = a + ": expected " + (frames ? "a positive" : "a non-negative") +
                    " whole number, got \"" + *v + "\"";
        return out;
      }
      (frames ? o.frames : o.fps) = n;
    } else if (a == "--size") {
      const std::string* v = value();
      if (!v) return out;
      if (!ParseSize(*v, o.width, o.height)) {
        out.error = "--size: expected WIDTHxHEIGHT from 64 to 8192, got \"" + *v + "\"";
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

// Keeps the last half second of frames for the overlay and totals for the final report.
class FrameLog {
 public:
  void Add(const FrameTiming& t) {
    recent_.push_back(t);
    while (recent_.size() > 30) recent_.pop_front();
    ++count_;
    if (count_ > kWarmUp) {
      total_.frame += t.frame;
      total_.update += t.update;
      total_.draw += t.draw;
      total_.present += t.present;
      ++counted_;
    }
    last_ = t;
  }

  FrameTiming Average() const {
    FrameTiming a;
    for (const FrameTiming& t : recent_) {
      a.frame += t.frame;
      a.update += t.update;
      a.draw += t.draw;
      a.present += t.present;
    }
    const double n = recent_.empty() ? 1.0 : static_cast<double>(recent_.size());
    a.frame /= n;
    a.update /= n;
    a.draw /= n;
    a.present /= n;
    a.scene = last_.scene;
    return a;
  }

  std::string Json(glm::ivec2 size) const {
    const double n = counted_ > 0 ? static_cast<double>(counted_) : 1.0;
    const double frame = total_.frame / n;
    char text[512];
    std::snprintf(text, sizeof text,
                  "{\"frames\":%d,\"measured\":%d,\"size\":[%d,%d],\"fps\":%.1f,\"frameMs\":%.3f,"
                  "\"updateMs\":%.3f,\"drawMs\":%.3f,\"presentMs\":%.3f,\"drawCalls\":%d,"
                  "\"triangles\":%lld,\"objects\":%d}",
                  count_, counted_, size.x, size.y, frame > 0 ? 1000.0 / frame : 0.0, frame,
                  total_.update / n, total_.draw / n, total_.present / n, last_.scene.drawCalls,
                  static_cast<long long>(last_.scene.triangles), last_.scene.objects);
    return text;
  }

 private:
  static constexpr int kWarmUp = 10;  // shader compiles and first uploads
  std::deque<FrameTiming> recent_;
  FrameTiming total_, last_;
  int count_ = 0;
  int counted_ = 0;
};

std::filesystem::path ContentDir(const ClientOptions& options) {
  return options.content.empty() ? std::filesystem::path("content") : options.content;
}

class Session {
 public:
  Session(const ClientOptions& options, engine::Engine& engine, InputSink& input,
          std::span<ClientLayer* const> layers)
      : options_(options),
        engine_(engine),
        window_(options.title, glm::ivec2(options.width, options.height)),
        imgui_(window_),
        renderer_(Render::KindCatalog::Load(ContentDir(options) / "world" / "kinds.json"),
                  &engine.GetLog()),
        sprites_(Render::SpriteBook::Load(ContentDir(options) / "world" / "sprites.json"),
                 &engine.GetLog()),
        tee_(state_, input),
        mapper_(tee_),
        freeCamera_(options.freeCamera),
        layers_(layers.begin(), layers.end()) {
    overlay_.visible = options.overlay;
    mapper_.SetMouseSensitivity(options.mouseSensitivity);
    window_.SetVsync(options.vsync);
    captured_ = options.frames == 0;  // an unattended run leaves the pointer alone
    ApplyMouseMode();
  }

  int Run();

 private:
  bool PollEvents();
  void HandleEvent(const SDL_Event& e);
  bool HandleClientKey(const SDL_Event& e);
  void HandlePointerInput(const SDL_Event& e);
  void SendPointer(const PointerEvent& event);
  void ApplyMouseMode();
  void Update(double seconds);
  void DrawFrame();
  void Pace(Clock::time_point frameStart) const;

  const ClientOptions& options_;
  engine::Engine& engine_;
  SdlSession sdl_;
  GlWindow window_;
  ImGuiSession imgui_;
  Render::Renderer renderer_;
  Render::SpriteTextures sprites_;
  InputState state_;
  TeeSink tee_;
  InputMapper mapper_;
  Gamepads gamepads_;
  FreeCamera freeCamera_;
  Render::RenderWorld world_;
  std::vector<ClientLayer*> layers_;
  FrameTimeOverlay overlay_;
  PointerMarker marker_;
  SpriteSheet sheet_;
  FrameLog log_;
  FrameTiming timing_;
  bool quit_ = false;
  bool fingerMode_ = false;
  bool captured_ = false;
  bool mouseHeld_ = false;
  bool screenshotWanted_ = false;
  int frame_ = 0;
};

void Session::ApplyMouseMode() {
  const bool look = !fingerMode_ && captured_;
  SDL_SetRelativeMouseMode(look ? SDL_TRUE : SDL_FALSE);
  mapper_.SetMouseLook(look);
}

bool Session::HandleClientKey(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
  switch (e.key.keysym.scancode) {
    case SDL_SCANCODE_F1:
      fingerMode_ = !fingerMode_;
      captured_ = !fingerMode_;
      ApplyMouseMode();
      return true;
    case SDL_SCANCODE_ESCAPE:
      captured_ = false;
      ApplyMouseMode();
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

void Session::SendPointer(const PointerEvent& event) {
  marker_.OnPointer(event);
  for (std::size_t i = layers_.size(); i-- > 0;) {  // the top layer first
    if (layers_[i]->OnPointer(event)) return;
  }
}

void Session::HandlePointerInput(const SDL_Event& e) {
  using Phase = PointerEvent::Phase;
  const glm::vec2 window(window_.Size());
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Phase phase = e.type == SDL_FINGERDOWN ? Phase::kDown
                          : e.type == SDL_FINGERUP ? Phase::kUp
                                                   : Phase::kMove;
      SendPointer({phase,
                   1 + static_cast<int>(e.tfinger.fingerId & 0xFFFF),
                   glm::vec2(e.tfinger.x, e.tfinger.y) * window,
                   {}});
      return;
    }
    default:
      break;
  }
  if (!fingerMode_) return;
  // In pointer mode the mouse is one finger (touches also arrive as mouse events; those
  // were handled above).
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      mouseHeld_ = e.type == SDL_MOUSEBUTTONDOWN;
      SendPointer({mouseHeld_ ? Phase::kDown : Phase::kUp,
                   0,
                   glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                   {}});
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) return;
      SendPointer({Phase::kMove,
                   0,
                   glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                   {}});
      return;
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      SendPointer({Phase::kScroll, 0, glm::vec2(static_cast<float>(x), static_cast<float>(y)),
                   glm::vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y))});
      return;
    }
    default:
      return;
  }
}

void Session::HandleEvent(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    quit_ = true;
    return;
  }
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    captured_ = false;
    ApplyMouseMode();
    mapper_.ReleaseAll();
    return;
  }
  gamepads_.Handle(e);
  // A click into the window takes the cursor back for looking; the click itself is not a
  // shot.
  if (e.type == SDL_MOUSEBUTTONDOWN && !fingerMode_ && !captured_ &&
      e.button.which != SDL_TOUCH_MOUSEID) {
    captured_ = true;
    ApplyMouseMode();
    return;
  }
  HandleClientKey(e);
  // Client keys still reach the game as keys: F1 is its desktop-mode switch too.
  mapper_.Handle(e);
  HandlePointerInput(e);
}

bool Session::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  return !quit_;
}

void Session::Update(double seconds) {
  mapper_.EndFrame(static_cast<float>(seconds));
  engine_.Tick(seconds);
  world_.Clear();
  if (engine::Scene* active = engine_.ActiveScene()) Render::GatherScene(*active, world_);
  Render::GatherScene(engine_.PersistentScene(), world_);
  if (!world_.hasCamera) {
    freeCamera_.Update(state_, static_cast<float>(seconds));
    world_.view = freeCamera_.View(engine::CameraLens{});
  }
  world_.time = engine_.GetTime().unscaledTime;
}

void Session::DrawFrame() {
  timing_.scene = renderer_.Draw(world_, window_.DrawableSize());
  imgui_.BeginFrame();
  const LayerFrame frame{ImGui::GetBackgroundDrawList(), glm::vec2(window_.Size()), &sprites_,
                         &timing_};
  for (ClientLayer* layer : layers_) layer->Draw(frame);
  marker_.Draw(frame);
  overlay_.Draw(frame);
  sheet_.Draw(frame);
  imgui_.EndFrame();
}

void Session::Pace(Clock::time_point frameStart) const {
  if (options_.fps <= 0) return;
  const auto budget = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / options_.fps));
  std::this_thread::sleep_until(frameStart + budget);
}

int Session::Run() {
  // An unattended run steps a fixed time per frame, so its pictures can be reproduced.
  const bool fixedStep = options_.frames > 0;
  Clock::time_point last = Clock::now();
  int exitCode = 0;
  for (frame_ = 0; options_.frames == 0 || frame_ < options_.frames; ++frame_) {
    const Clock::time_point start = Clock::now();
    const double measured = std::min(std::chrono::duration<double>(start - last).count(), 0.25);
    last = start;
    if (!PollEvents()) break;
    Update(fixedStep ? 1.0 / 60.0 : measured);
    const Clock::time_point updated = Clock::now();
    DrawFrame();
    // With timings asked for, wait for the rendering so the split is honest.
    if (options_.stats) glFinish();
    const Clock::time_point drawn = Clock::now();
    const bool finalFrame = options_.frames > 0 && frame_ == options_.frames - 1;
    if ((finalFrame && !options_.screenshot.empty()) || screenshotWanted_) {
      const std::filesystem::path path =
          screenshotWanted_
              ? std::filesystem::path("keldara-screenshot-" + std::to_string(frame_) + ".png")
              : options_.screenshot;
      screenshotWanted_ = false;
      const std::string error = SaveScreenshot(path, window_.DrawableSize());
      if (!error.empty()) {
        engine_.GetLog().Error("Screenshot: " + error);
        exitCode = 1;
      }
    }
    window_.Swap();
    const Clock::time_point presented = Clock::now();
    FrameTiming t;
    t.update = Milliseconds(updated - start);
    t.draw = Milliseconds(drawn - updated);
    t.present = Milliseconds(presented - drawn);
    t.frame = Milliseconds(presented - start);
    t.scene = timing_.scene;
    log_.Add(t);
    const Render::FrameStats scene = timing_.scene;
    timing_ = log_.Average();
    timing_.scene = scene;
    Pace(start);
  }
  if (options_.stats) std::printf("%s\n", log_.Json(window_.DrawableSize()).c_str());
  return exitCode;
}

}  // namespace
}  // namespace Client

int RunClient(const ClientOptions& options, engine::Engine& engine, Client::InputSink& input,
              std::span<Client::ClientLayer* const> layers) {
  try {
    Client::Session session(options, engine, input, layers);
    return session.Run();
  } catch (const std::exception& e) {
    engine.GetLog().Error(std::string("Client: ") + e.what());
    return 1;
  }
}

}  // namespace Keldara
