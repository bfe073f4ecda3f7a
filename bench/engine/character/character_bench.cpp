// One physics step of the player among 100 dynamic bodies: the engine's step (the
// character's move, then the simulation), against the same step without the player; the
// player walking the island's terrain alone; and 100 characters on the island, standing and
// walking, with the time per character.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/character/abilities.h"
#include "engine/character/character_locomotion.h"
#include "engine/character/island_ground.h"
#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace {

using engine::character::CharacterLocomotion;
using engine::physics::BoxCollider;
using engine::physics::PhysicsWorld;
using engine::physics::RigidBody;

class World {
 public:
  World() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(0, "bench", [](engine::Scene&) {});
    scene = &engine.LoadScene(0);
  }

  void Floor() {
    engine::GameObject* floor = scene->CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5F, 0});
    floor->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
  }
  // 100 crates in a 5 x 5 x 4 stack a few metres from the middle.
  void Crates() {
    for (int i = 0; i < 100; ++i) {
      engine::GameObject* o = scene->CreateObject("Crate");
      o->AddComponent<BoxCollider>();
      bodies.push_back(o->AddComponent<RigidBody>());
    }
    ResetCrates();
  }
  void ResetCrates() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      const auto n = static_cast<float>(i);
      bodies[i]->GetTransform().SetPosition({std::fmod(n, 5.0F) * 1.6F + 4,
                                             1 + std::floor(n / 25) * 1.3F,
                                             std::fmod(std::floor(n / 5), 5.0F) * 1.6F - 4});
      bodies[i]->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
      bodies[i]->SetVelocity(glm::vec3(0.0F));
      bodies[i]->SetAngularVelocity(glm::vec3(0.0F));
    }
  }
  // The player as the game has it: a capsule, a kinematic body and nine abilities, walking.
  CharacterLocomotion* Player(const glm::vec3& feet) {
    engine::GameObject* o = scene->CreateObject("Player");
    o->SetTag("Player");
    o->SetLayer(8);  // a layer of its own, as in the game
    o->GetTransform().SetPosition(feet);
    player = o->AddComponent<CharacterLocomotion>();
    using namespace engine::character;  // NOLINT(google-build-using-namespace): the list below
    player->AddAbility<JumpAbility>();
    player->AddAbility<FallAbility>();
    player->AddAbility<ItemUseAbility>();
    player->AddAbility<SpeedChangeAbility>();
    player->AddAbility<SwimAbility>();
    for (int i = 0; i < 4; ++i) player->AddAbility<SpeedChangeAbility>();
    player->SetMoveInput({0, 1});
    return player;
  }
  // Turns the walker a little every step, so it walks circles through the crates.
  void Step() {
    if (player) player->SetYaw(player->Yaw() + 3);
    engine.Tick(engine::Time::kFixedDeltaTime);
  }

  engine::Engine engine;
  PhysicsWorld world{engine};
  engine::Scene* scene = nullptr;
  std::vector<RigidBody*> bodies;
  CharacterLocomotion* player = nullptr;
};

void StepWithCrates(benchmark::State& state, bool withPlayer) {
  World w;
  w.Floor();
  w.Crates();
  if (withPlayer) w.Player({3, 0.05F, 0});
  int steps = 0;
  for (auto _ : state) {
    if (++steps % 200 == 0) {
      state.PauseTiming();
      w.ResetCrates();
      state.ResumeTiming();
    }
    w.Step();
  }
  state.counters["bodies"] = static_cast<double>(w.world.SimulatedBodyCount());
  if (w.player) state.counters["grounded"] = w.player->IsGrounded() ? 1 : 0;
}

void Step100Bodies(benchmark::State& state) {
  StepWithCrates(state, false);
}
BENCHMARK(Step100Bodies)->Unit(benchmark::kMicrosecond);

void Step100BodiesAndThePlayer(benchmark::State& state) {
  StepWithCrates(state, true);
}
BENCHMARK(Step100BodiesAndThePlayer)->Unit(benchmark::kMicrosecond);

// The player alone on the island's terrain and water, walking circles on a gentle slope.
void StepThePlayerOnTheIsland(benchmark::State& state) {
  World w;
  engine::TypeRegistry types;
  engine::ContentLibrary content(KELDARA_SOURCE_DIR "/content", types);
  w.engine.GetServices().Add<engine::ContentLibrary>(content);
  w.scene->CreateObject("Island")->AddComponent<engine::character::IslandGround>();
  w.Player({50, 17, -25});
  for (int i = 0; i < 100; ++i) w.Step();  // landed and walking
  for (auto _ : state) w.Step();
  state.counters["grounded"] = w.player->IsGrounded() ? 1 : 0;
  w.engine.GetServices().Remove<engine::ContentLibrary>();
}
BENCHMARK(StepThePlayerOnTheIsland)->Unit(benchmark::kMicrosecond);

// 100 characters on the default layer (they meet one another, and each leaves its own
// capsule out of its queries), 5 m apart on the island's slope, landed. Walkers turn a
// little every step, walking circles of about 1.5 m.
void StepCharactersOnTheIsland(benchmark::State& state, bool walking) {
  World w;
  engine::TypeRegistry types;
  engine::ContentLibrary content(KELDARA_SOURCE_DIR "/content", types);
  w.engine.GetServices().Add<engine::ContentLibrary>(content);
  auto* island = w.scene->CreateObject("Island")->AddComponent<engine::character::IslandGround>();
  constexpr int kCount = 100;
  std::vector<CharacterLocomotion*> characters;
  for (int i = 0; i < kCount; ++i) {
    const int column = i % 10;
    const int row = i / 10;
    const float x = 30 + static_cast<float>(column) * 5;
    const float z = -45 + static_cast<float>(row) * 5;
    const float ground = island->GroundHeight(x, z).value_or(0);
    engine::GameObject* o = w.scene->CreateObject("Character");
    o->GetTransform().SetPosition({x, ground + 0.5F, z});
    auto* c = o->AddComponent<CharacterLocomotion>();
    using namespace engine::character;  // NOLINT(google-build-using-namespace): the list below
    c->AddAbility<JumpAbility>();
    c->AddAbility<FallAbility>();
    c->AddAbility<SwimAbility>();
    c->AddAbility<SpeedChangeAbility>();
    c->SetYaw(static_cast<float>(i) * 37);
    characters.push_back(c);
  }
  auto step = [&] {
    if (walking) {
      for (CharacterLocomotion* c : characters) {
        c->SetMoveInput({0, 1});
        c->SetYaw(c->Yaw() + 3);
      }
    }
    w.engine.Tick(engine::Time::kFixedDeltaTime);
  };
  for (int i = 0; i < 100; ++i) w.engine.Tick(engine::Time::kFixedDeltaTime);  // landed
  for (int i = 0; i < 50; ++i) step();
  for (auto _ : state) step();
  int grounded = 0;
  int moving = 0;
  int resting = 0;
  for (const CharacterLocomotion* c : characters) {
    grounded += c->IsGrounded() ? 1 : 0;
    moving += c->IsMoving() ? 1 : 0;
    resting += c->IsAtRest() ? 1 : 0;
  }
  state.counters["grounded"] = grounded;
  state.counters["moving"] = moving;
  state.counters["resting"] = resting;
  // Seconds per character and step.
  state.counters["per_character"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  w.engine.GetServices().Remove<engine::ContentLibrary>();
}

void Step100StandingCharactersOnTheIsland(benchmark::State& state) {
  StepCharactersOnTheIsland(state, false);
}
BENCHMARK(Step100StandingCharactersOnTheIsland)->Unit(benchmark::kMicrosecond);

void Step100WalkingCharactersOnTheIsland(benchmark::State& state) {
  StepCharactersOnTheIsland(state, true);
}
BENCHMARK(Step100WalkingCharactersOnTheIsland)->Unit(benchmark::kMicrosecond);

}  // namespace
