#pragma once
// A standard canvas in a fresh scene, at the reference resolution unless a test says other.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"
#include "engine/ui/view_builder.h"

namespace ui_test {

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(0, "test", [](engine::Scene&) {});
    scene = &engine.LoadScene(0);
    canvas = &engine::ui::BuildStandardCanvas(*scene);
    input = canvas->Object().GetComponent<engine::ui::PointerInput>();
    engine.Tick(0.0);  // starts the pointer input
  }
  engine::GameObject& Layer(engine::ui::LayerID id) { return *canvas->Layer(id); }
  engine::GameObject& Base() { return Layer(engine::ui::LayerID::Base); }
  void Tap(const glm::vec2& at) {
    input->Press(1, at);
    input->Release(1, at);
  }

  engine::Engine engine;
  engine::Scene* scene = nullptr;
  engine::ui::Canvas* canvas = nullptr;
  engine::ui::PointerInput* input = nullptr;
};

}  // namespace ui_test
