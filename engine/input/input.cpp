/*
 * Keeps button and axis state by name for setters to write and getters to read. A button has a
 * lasting held state plus down and up marks, and an axis reading adds a lasting value to a
 * one-frame delta. Marks and deltas build up until the engine's after-frame event runs EndFrame,
 * so input meant for a frame must be set before that event.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

Input::Input(Engine& engine) {
  endOfFrame_ = engine.OnAfterFrame().Subscribe([this] { EndFrame(); });
}

void Input::SetButton(std::string_view name, bool pressed) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
  Button& b = it->second;
  // A repeat of the current state sets no mark, so a held key reported again does not count as a
  // new press.
  if (b.held == pressed) return;
  b.held = pressed;
  (pressed ? b.down : b.up) = true;
}

bool Input::GetButton(std::string_view name) const {
  const auto it = buttons_.find(name);
  // Counting down as well lets a press and release within one frame still read as pressed.
  return it != buttons_.end() && (it->second.held || it->second.down);
}

bool Input::GetButtonDown(std::string_view name) const {
  const auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.down;
}

bool Input::GetButtonUp(std::string_view name) const {
  const auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.up;
}

void Input::SetAxis(std::string_view name, float value) {
  const float v = std::clamp(value, -1.0F, 1.0F);
  const auto it = axes_.find(name);
  if (it == axes_.end()) {
    axes_.emplace(std::string(name), v);
  } else {
    it->second = v;
  }
}

void Input::AddAxisDelta(std::string_view name, float delta) {
  const auto it = deltas_.find(name);
  if (it == deltas_.end()) {
    deltas_.emplace(std::string(name), delta);
  } else {
    it->second += delta;
  }
}

float Input::GetAxis(std::string_view name) const {
  float v = 0;
  if (const auto it = axes_.find(name); it != axes_.end()) v += it->second;
  // The sum is not clamped: an axis at 1 with a delta of 3 reads 4.
  if (const auto it = deltas_.find(name); it != deltas_.end()) v += it->second;
  return v;
}

void Input::ReleaseAll() {
  // Going through SetButton gives buttons that were held their up mark. The names already exist,
  // so the map does not grow during the loop.
  for (auto& [name, b] : buttons_) SetButton(name, false);
  for (auto& [name, v] : axes_) v = 0;
}

void Input::EndFrame() {
  for (auto& [name, b] : buttons_) b.down = b.up = false;
  for (auto& [name, v] : deltas_) v = 0;
}

}  // namespace engine
