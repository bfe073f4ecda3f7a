#pragma once
// A live engine with a physics world, a scene, and builders for ground and a player-sized
// character (a 1.8 m capsule of radius 0.4 with its feet at its object's origin).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/character/abilities.h"
#include "engine/character/character_locomotion.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/height_field_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace character_test {

using engine::GameObject;
using engine::character::CharacterLocomotion;
using engine::physics::BoxCollider;

class CharacterFixture : public ::testing::Test {
 protected:
  static constexpr int kPlayerLayer = 8;

  CharacterFixture() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(0, "test", [](engine::Scene&) {});
    scene = &engine.LoadScene(0);
  }

  BoxCollider* Box(const std::string& name, const glm::vec3& centre, const glm::vec3& size,
                   int layer = 0) {
    GameObject* o = scene->CreateObject(name);
    o->SetLayer(layer);
    o->GetTransform().SetPosition(centre);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }
  // A floor whose top is at `top`.
  BoxCollider* Floor(float top = 0, float size = 60) {
    return Box("Floor", {0, top - 0.5F, 0}, {size, 1, size});
  }

  // A character on the player's layer whose feet stand at `feet`.
  CharacterLocomotion* Character(const glm::vec3& feet, const std::string& name = "Player",
                                 int layer = kPlayerLayer) {
    GameObject* o = scene->CreateObject(name);
    o->SetTag("Player");
    o->SetLayer(layer);
    o->GetTransform().SetPosition(feet);
    auto* capsule = o->AddComponent<engine::physics::CapsuleCollider>();
    capsule->SetRadius(0.4F);
    capsule->SetHeight(1.8F);
    capsule->SetCenter({0, 0.9F, 0});
    o->AddComponent<engine::physics::RigidBody>()->SetKinematic(true);
    auto* locomotion = o->AddComponent<CharacterLocomotion>();
    landings.clear();
    landed = locomotion->OnLanded.Subscribe([this](float h) { landings.push_back(h); });
    return locomotion;
  }

  // Engine frames of one physics step each.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine.Tick(engine::Time::kFixedDeltaTime);
  }
  // Steps until the character stands on the ground (at most `limit` steps); false if never.
  bool StepsUntilGrounded(const CharacterLocomotion& c, int limit = 500) {
    for (int i = 0; i < limit; ++i) {
      Steps(1);
      if (c.IsGrounded()) return true;
    }
    return false;
  }

  engine::Engine engine;
  engine::physics::PhysicsWorld world{engine};  // after the engine: it must go first
  engine::Scene* scene = nullptr;
  std::vector<float> landings;
  engine::Subscription landed;
};

}  // namespace character_test
