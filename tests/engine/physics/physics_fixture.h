/*
 * Gives each test a live engine, one empty scene and a physics world bound to that engine.
 * Builders put an object into the scene, place it and add a shape, so a test can query the world
 * straight away. Time moves only when a test asks for steps.
 */
#pragma once
// A live engine with a physics world and an empty scene, plus builders for colliders.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace physics_test {

using engine::GameObject;
using engine::physics::BoxCollider;
using engine::physics::Collider;
using engine::physics::PhysicsWorld;
using engine::physics::RigidBody;
using engine::physics::SphereCollider;

class PhysicsFixture : public ::testing::Test {
 protected:
  // The body runs once engine and world are both built, so the world exists before any collider is
  // added.
  PhysicsFixture() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(0, "test", [](engine::Scene&) {});
    scene = &engine.LoadScene(0);
  }

  GameObject* Object(const std::string& name, const glm::vec3& position, int layer = 0) {
    GameObject* o = scene->CreateObject(name);
    o->GetTransform().SetPosition(position);
    o->SetLayer(layer);
    return o;
  }
  BoxCollider* Box(const std::string& name, const glm::vec3& position,
                   const glm::vec3& size = glm::vec3(1.0F), int layer = 0, bool trigger = false) {
    auto* box = Object(name, position, layer)->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return box;
  }
  SphereCollider* Ball(const std::string& name, const glm::vec3& position, float radius = 0.5F) {
    auto* ball = Object(name, position)->AddComponent<SphereCollider>();
    ball->SetRadius(radius);
    return ball;
  }
  // Runs `count` engine frames of one physics step each.
  void Steps(int count) {
    // One tick covers 0.02 s, so Steps(25) is half a second.
    for (int i = 0; i < count; ++i) engine.Tick(0.02);
  }
  // Takes null so that a miss can be compared by name, as "(none)".
  static std::string NameOf(const Collider* c) { return c ? c->Object().Name() : "(none)"; }

  engine::Engine engine;
  PhysicsWorld world{engine};  // after the engine: it must go first
  engine::Scene* scene = nullptr;
};

}  // namespace physics_test
