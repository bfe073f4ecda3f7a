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
// Keys of the client itself: F1 switches between looking with the mouse and pointing with
// it (the game's desktop-mode key, so both agree), Escape frees the captured cursor (a click
// beside the interface captures it again), F3 shows frame times, F4 the sprite sheet, F12
// saves a screenshot.

#include <glm/glm.hpp>

#include <filesystem>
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
  // Frame cap, 0 for none; unset: the game's target frame rate (engine::Display), else 60.
  std::optional<int> fps;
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

// Reads "--frames N", "--screenshot FILE", "--size WxH", "--fps N", "--no-vsync",
// "--stats", "--overlay", "--safe-area L,T,R,B" and "--content DIR" over `defaults`.
ParsedClientOptions ParseClientOptions(std::span<const std::string> args,
                                       ClientOptions defaults = {});
// "WIDTHxHEIGHT", each from 64 to 8192.
bool ParseSize(const std::string& text, int& width, int& height);
std::string ClientUsage();

// Runs the window until it is closed (or for `options.frames`), stepping `engine` once a
// frame and feeding `input`. `layers` are drawn bottom first, above the engine's interface
// and below the client's pointer marker and overlays. Returns the process exit code; errors
// (content, window, shaders) are logged to the engine's log.
int RunClient(const ClientOptions& options, engine::Engine& engine, Client::InputSink& input,
              std::span<Client::ClientLayer* const> layers = {});

// The game in the window: the session's engine, its content folder (unless the options
// name one) and the engine's named inputs.
int RunClient(GameSession& game, const ClientOptions& options);

}  // namespace Keldara
