#pragma once
// The desktop client: a window onto the engine's scene.
//
// Each frame: window and input events (keyboard, mouse and gamepad become the game's named
// inputs; touches, the mouse in pointer mode, and clicks on the interface while the cursor
// is free become pointers on the layers), one engine step, then the 3D view of the scene
// and the layers on top, drawn through Dear ImGui's draw lists: first the engine's
// interface (every canvas of its scenes, `CanvasLayer`), then the caller's layers.
// Minimising the window pauses the game, and its focus is the game's focus.
//
// The 3D view is drawn at the display quality level's share of the window's resolution and
// scaled up (`Render::RenderScaleFor`); the interface is always drawn at full resolution.
// The engine's voices are mixed to the audio device, when there is one.
//
// Keys of the client itself: F1 switches between looking with the mouse and pointing with
// it (the game's desktop-mode key, so both agree), Escape frees the captured cursor (a click
// beside the interface captures it again), F3 shows frame times, F4 the sprite sheet, F12
// saves a screenshot.

#include <glm/glm.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/client/client_layer.h"
#include "app/client/free_camera.h"
#include "app/client/input_map.h"

namespace engine {
class Engine;
}

namespace Keldara {

class GameSession;

struct ClientOptions {
  int width = 1280;
  int height = 720;
  int frames = 0;                    // 0: until the window is closed
  std::filesystem::path screenshot;  // with `frames`: a PNG of the last frame
  // Frame cap, 0 for none; unset: the game's target frame rate (engine::Display), raised to
  // the display's refresh rate (60 when it reports none): a desktop is no phone saving its
  // battery.
  std::optional<int> fps;
  // The 3D view's share of the window's resolution, 0.25 to 1; unset: the quality level's.
  std::optional<float> renderScale;
  // Console commands run between frames (the game only): a file, or "-" for standard input.
  std::string script;
  bool keepGoing = false;  // a failed command does not stop the script (it still fails)
  bool vsync = true;
  bool stats = false;             // print frame timings as JSON at the end
  bool overlay = false;           // start with the frame-time overlay shown
  std::filesystem::path content;  // empty: "content", or the game session's
  // The screen's safe area as insets from the window's edges (left, top, right, bottom,
  // window pixels), to try a phone's notch and rounded corners on the desktop.
  glm::vec4 safeInsets{0.0F};
  std::string title = "Keldara";
  float mouseSensitivity = 0.1F;      // "Mouse X"/"Mouse Y" per pixel of movement
  Client::FreeCameraPose freeCamera;  // where the free camera starts
};

struct ParsedClientOptions {
  ClientOptions options;
  std::string error;  // empty when the arguments were understood
  bool help = false;
};

// Reads "--frames N", "--screenshot FILE", "--size WxH", "--fps N", "--render-scale S",
// "--no-vsync", "--stats", "--overlay", "--safe-area L,T,R,B" and "--content DIR" over
// `defaults`.
ParsedClientOptions ParseClientOptions(std::span<const std::string> args,
                                       ClientOptions defaults = {});
// "WIDTHxHEIGHT", each from 64 to 8192.
bool ParseSize(const std::string& text, int& width, int& height);
std::string ClientUsage();

namespace Client {

// The window, its renderer, sound and layers, over one engine at a time (a game that
// restarts from its slot brings a new engine).
class ClientLoop {
 public:
  // Opens the window; throws std::runtime_error when it cannot (no display, no GL 3.3,
  // content the renderer cannot read).
  ClientLoop(const ClientOptions& options, std::span<ClientLayer* const> layers = {});
  ClientLoop(const ClientLoop&) = delete;
  ClientLoop& operator=(const ClientLoop&) = delete;
  ~ClientLoop();

  // Draws `engine` from the next frame on and feeds it `input`; taking a new engine moves
  // the interface, the sound and the display's report over to it.
  void Attach(engine::Engine& engine, InputSink& input);
  // One frame: events, a step of `seconds`, drawing, the swap and the frame cap. `counted`
  // frames count towards `options.frames` and the timings; the loading scene's do not.
  // False once the window has been closed.
  bool Frame(double seconds, bool counted = true);
  // Draws what the engine shows now, without a step, and saves it as a PNG. Returns an
  // empty string, or what went wrong.
  std::string Screenshot(const std::filesystem::path& path);
  // Frames until the window is closed, or until `options.frames` counted frames were shown
  // (the last one saved when `options.screenshot` is set). Returns the exit code.
  int Run();
  bool Closed() const;
  // The frame timings as one line of JSON (`--stats`).
  std::string StatsJson() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Client

// Runs the window until it is closed (or for `options.frames`), stepping `engine` once a
// frame and feeding `input`. `layers` are drawn bottom first, above the engine's interface
// and below the client's pointer marker and overlays. Returns the process exit code; errors
// (content, window, shaders) are logged to the engine's log.
int RunClient(const ClientOptions& options, engine::Engine& engine, Client::InputSink& input,
              std::span<Client::ClientLayer* const> layers = {});

// The game in the window: boots the session (the loading scene drawn), runs the options'
// script, then plays until the window is closed. The session's content folder is used
// unless the options name one; the engine's named inputs take the player's controls.
int RunClient(GameSession& game, const ClientOptions& options);

}  // namespace Keldara
