#pragma once
// The SDL window with its OpenGL 3.3 core context, and Dear ImGui on top of it. Each owner
// undoes its set-up when it goes.

#include <SDL.h>
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Keldara::Client {

class SdlSession {
 public:
  SdlSession();  // throws std::runtime_error with SDL's reason
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  ~SdlSession();
};

class GlWindow {
 public:
  GlWindow(const std::string& title, glm::ivec2 size);  // throws std::runtime_error
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
  ~GlWindow();

  SDL_Window* Handle() const { return window_; }
  SDL_GLContext Context() const { return context_; }
  glm::ivec2 Size() const;          // in window coordinates (mouse, interface)
  glm::ivec2 DrawableSize() const;  // in pixels
  // Asks for synchronised swaps; false when the driver has none.
  bool SetVsync(bool on);
  void Swap() const { SDL_GL_SwapWindow(window_); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

// Gamepads, opened as they are plugged in.
class Gamepads {
 public:
  Gamepads() = default;
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;
  ~Gamepads();
  void Handle(const SDL_Event& event);

 private:
  std::vector<SDL_GameController*> open_;
};

class ImGuiSession {
 public:
  explicit ImGuiSession(const GlWindow& window);
  ImGuiSession(const ImGuiSession&) = delete;
  ImGuiSession& operator=(const ImGuiSession&) = delete;
  ~ImGuiSession();

  void BeginFrame();
  void EndFrame();  // renders the frame's draw lists into the current framebuffer
};

}  // namespace Keldara::Client
