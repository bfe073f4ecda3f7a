#pragma once
// The desktop client: a window onto the engine's scene.
//
// Each frame: window and input events (keyboard, mouse and gamepad become the game's named
// inputs; in pointer mode the mouse, and always a touch, becomes a finger on the interface
// layers), one engine step, then the 3D view of the scene and the layers on top, drawn
// through Dear ImGui's draw lists. The game's interface model plugs in as a `ClientLayer`.
//
// Keys of the client itself: F1 switches between looking with the mouse and pointing with
// it (the game's desktop-mode key, so both agree), Escape frees the captured cursor (a click
// captures it again), F3 shows frame times, F4 the sprite sheet, F12 saves a screenshot.

#include <glm/glm.hpp>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/client/free_camera.h"
#include "app/client/input_map.h"
#include "app/render/renderer.h"
#include "app/render/sprite_textures.h"

struct ImDrawList;

namespace engine {
class Engine;
}

namespace Keldara {

class GameSession;

namespace Client {

// A pointer on the interface: the mouse in pointer mode (id 0) or a finger (id 1 and up).
struct PointerEvent {
  enum class Phase { kDown, kMove, kUp, kScroll };
  Phase phase = Phase::kDown;
  int pointer = 0;
  glm::vec2 position{0.0F};  // window coordinates, from the top left
  glm::vec2 scroll{0.0F};    // kScroll only
};

// Times of one frame, in milliseconds, averaged over the last half second.
struct FrameTiming {
  double frame = 0;
  double update = 0;   // events, input and the engine step
  double draw = 0;     // 3D view and layers
  double present = 0;  // the swap, and with it the rest of the rendering
  Render::FrameStats scene;
};

struct LayerFrame {
  ImDrawList* drawList = nullptr;
  glm::vec2 screenSize{0.0F};  // window coordinates
  Render::SpriteTextures* sprites = nullptr;
  const FrameTiming* timing = nullptr;
};

// Something drawn over the 3D view that may take pointer events: the interface model, the
// frame-time overlay, the finger marker.
class ClientLayer {
 public:
  virtual ~ClientLayer() = default;
  // True when the layer used the event; layers under it then do not see it.
  virtual bool OnPointer(const PointerEvent& /*event*/) { return false; }
  virtual void Draw(const LayerFrame& frame) = 0;
};

}  // namespace Client

struct ClientOptions {
  int width = 1280;
  int height = 720;
  int frames = 0;                    // 0: until the window is closed
  std::filesystem::path screenshot;  // with `frames`: a PNG of the last frame
  int fps = 60;                      // frame cap; 0 runs as fast as it can
  bool vsync = true;
  bool stats = false;             // print frame timings as JSON at the end
  bool overlay = false;           // start with the frame-time overlay shown
  std::filesystem::path content;  // empty: "content", or the game session's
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
// "--stats", "--overlay" and "--content DIR" over `defaults`.
ParsedClientOptions ParseClientOptions(std::span<const std::string> args,
                                       ClientOptions defaults = {});
// "WIDTHxHEIGHT", each from 64 to 8192.
bool ParseSize(const std::string& text, int& width, int& height);
std::string ClientUsage();

// Runs the window until it is closed (or for `options.frames`), stepping `engine` once a
// frame and feeding `input`. `layers` are drawn bottom first, above the client's own
// pointer marker and below its overlays. Returns the process exit code; errors (content,
// window, shaders) are logged to the engine's log.
int RunClient(const ClientOptions& options, engine::Engine& engine, Client::InputSink& input,
              std::span<Client::ClientLayer* const> layers = {});

// The game in the window: the session's engine, its content folder (unless the options
// name one) and the engine's named inputs.
int RunClient(GameSession& game, const ClientOptions& options);

}  // namespace Keldara
