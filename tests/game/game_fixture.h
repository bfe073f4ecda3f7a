#pragma once
// A main scene built in code: the models holder with the models a test asks for, stepped
// at a chosen rate.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/framework/models_holder.h"

namespace Keldara::Testing {

class GameFixture : public ::testing::Test {
 protected:
  GameFixture() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(1, "Main", [](engine::Scene&) {});
    scene = &engine.LoadScene(1);
    holder = scene->CreateObject("Models")->AddComponent<ModelsHolder>();
  }

  // Adds a model component on a child of the holder's object.
  template <typename T>
  T* AddModel(const char* name) {
    return scene->CreateObject(name, &holder->Object())->AddComponent<T>();
  }

  void PhysicsSteps(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(engine::Time::kFixedDeltaTime);
  }
  void Seconds(double s, double frame = 1.0 / 60.0) {
    const auto frames = static_cast<long long>(s / frame + 0.5);
    for (long long i = 0; i < frames; ++i) engine.Tick(frame);
  }
  const engine::Log& Log() { return engine.GetLog(); }

  engine::Engine engine;
  engine::Scene* scene = nullptr;
  ModelsHolder* holder = nullptr;
};

}  // namespace Keldara::Testing
