/*
 * Ties SDL, an OpenGL window, game controllers and ImGui to objects whose destructors release what
 * was set up. SdlSession has to come first and go last, and ImGuiSession has to end before the
 * GlWindow it was given. Per frame, BeginFrame precedes the ImGui calls, EndFrame draws them, and
 * Swap then shows the result.
 */
#include "app/client/window.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <stdexcept>

namespace Keldara::Client {

SdlSession::SdlSession() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("SDL cannot start: ") + SDL_GetError());
  }
}

SdlSession::~SdlSession() {
  SDL_Quit();
}

GlWindow::GlWindow(const std::string& title, glm::ivec2 size) {
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  window_ =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                       size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) throw std::runtime_error(std::string("no window: ") + SDL_GetError());
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    // The reason is copied before the clean-up, since a later SDL call may replace it. The
    // destructor does not run when a constructor throws, so the window is destroyed by hand.
    const std::string reason = SDL_GetError();
    SDL_DestroyWindow(window_);
    throw std::runtime_error("no OpenGL 3.3 core context: " + reason);
  }
  SDL_GL_MakeCurrent(window_, context_);
}

GlWindow::~GlWindow() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
}

glm::ivec2 GlWindow::Size() const {
  glm::ivec2 s;
  SDL_GetWindowSize(window_, &s.x, &s.y);
  return s;
}

glm::ivec2 GlWindow::DrawableSize() const {
  glm::ivec2 s;
  SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
  // A zero dimension becomes 1, so callers can divide by the size.
  return glm::max(s, glm::ivec2(1));
}

bool GlWindow::SetVsync(bool on) {
  if (!on) return SDL_GL_SetSwapInterval(0) == 0;
  // Adaptive first (a late frame tears rather than waiting a whole refresh).
  return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

Gamepads::~Gamepads() {
  for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
}

// The added event carries a device index and the removed event an instance id, hence the two
// different lookups. Only pads found in open_ are closed, and erasing them keeps the destructor
// from closing them again.
void Gamepads::Handle(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) open_.push_back(pad);
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cdevice.which);
    auto it = std::find(open_.begin(), open_.end(), pad);
    if (it != open_.end()) {
      SDL_GameControllerClose(*it);
      open_.erase(it);
    }
  }
}

ImGuiSession::ImGuiSession(const GlWindow& window) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  // The client decides about the cursor (captured for looking, shown for pointing).
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  // Both backends need the ImGui context created above, and the shader version matches the 3.3
  // core context GlWindow asks for.
  ImGui_ImplSDL2_InitForOpenGL(window.Handle(), window.Context());
  ImGui_ImplOpenGL3_Init("#version 330 core");
}

ImGuiSession::~ImGuiSession() {
  // The backends go before the context because they keep their state in it.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

void ImGuiSession::BeginFrame() {
  // The backends go first: ImGui::NewFrame uses the display size, time and input the SDL one
  // supplies.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void ImGuiSession::EndFrame() {
  // Render finishes the draw lists; GetDrawData has nothing for this frame before it.
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace Keldara::Client
