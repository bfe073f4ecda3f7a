#pragma once
// A live engine and an object with an animator whose events are written to a journal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"

namespace animation_test {

using engine::animation::AnimationEvent;
using engine::animation::Animator;
using engine::animation::AnimatorController;
using Json = nlohmann::json;

// A held axe: idle until "Attack", a 0.8 s swing with its impact at 0.4 s, then idle again.
// A second layer "Water" (weight 0) loops a swim stroke.
inline const char* kAxeController = R"({
  "parameters": [{"name": "Attack", "type": "trigger"},
                 {"name": "AttackSpeed", "type": "float", "default": 1}],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true, "events": [{"name": "Breathe", "time": 0.1}]},
    {"name": "Swing", "length": 0.8,
     "events": [{"name": "OnAnimatorItemUse", "time": 0.4},
                {"name": "SwingDone", "normalizedTime": 1}]},
    {"name": "Stroke", "length": 0.5, "loop": true, "events": [{"name": "Swim", "time": 0.25}]}
  ],
  "layers": [
    {"name": "Base", "defaultState": "Idle",
     "states": [{"name": "Idle", "clip": "Idle"},
                {"name": "Swing", "clip": "Swing", "speedParameter": "AttackSpeed"}],
     "transitions": [{"from": "Idle", "to": "Swing", "conditions": [{"parameter": "Attack"}]},
                     {"from": "Swing", "to": "Idle", "exitTime": 1}]},
    {"name": "Water", "weight": 0, "states": [{"name": "Swimming", "clip": "Stroke"}]}
  ]
})";

class AnimatorFixture : public ::testing::Test {
 protected:
  AnimatorFixture() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(0, "test", [](engine::Scene&) {});
    scene = &engine.LoadScene(0);
    animator = scene->CreateObject("Hands")->AddComponent<Animator>();
    animator->SetController(AnimatorController::FromJson(Json::parse(kAxeController), "Axe"));
    subscription = animator->OnAnimationEvent().Subscribe([this](const AnimationEvent& e) {
      events.emplace_back(e.name);
      times.push_back(engine.GetTime().time);
    });
    engine.Tick(0);  // starts the animator (first frame of the scene)
    Clear();
  }
  void Frames(int count, double dt) {
    for (int i = 0; i < count; ++i) engine.Tick(dt);
  }
  void Clear() {
    events.clear();
    times.clear();
  }
  int Count(const std::string& name) const {
    return static_cast<int>(std::count(events.begin(), events.end(), name));
  }

  engine::Engine engine;
  engine::Scene* scene = nullptr;
  Animator* animator = nullptr;
  std::vector<std::string> events;
  std::vector<double> times;
  engine::Subscription subscription;
};

}  // namespace animation_test
