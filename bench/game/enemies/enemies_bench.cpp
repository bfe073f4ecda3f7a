// One frame of a hundred enemies of the shipped content: wolves on the predator tree and
// boars on the prey tree, each with its navigation agent, body, hit box and target, on a
// flat 120 m field. Wolves hunt boars, boars flee, the rest patrol. Every allocation of the
// program is counted (bench/support/allocations.cpp replaces the global operator new);
// "allocations" is the count of one steady frame.

#include <benchmark/benchmark.h>

#include "bench/support/allocations.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/behavior/behavior_tree.h"
#include "engine/behavior/task_registry.h"
#include "engine/behavior/tree_definition.h"
#include "engine/core/engine.h"
#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_service.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/terrain/height_field.h"
#include "game/combat/damage.h"
#include "game/enemies/ai_glue.h"
#include "game/enemies/enemy_attacks.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/enemy_tasks.h"
#include "game/enemies/targets.h"
#include "game/framework/models_holder.h"

namespace {

using namespace Keldara;  // NOLINT(google-build-using-namespace): a benchmark's own file

// A fixed step rather than the measured time, so each frame simulates the same span however long
// it takes to run.
constexpr float kFrame = 1.0F / 60.0F;

// Sets up engine, navigation, models and enemies so that Frame can run the whole game loop. The
// order in the constructor matters: tasks before trees, models and navigation before the enemies
// that work with them.
struct Field {
  explicit Field(int count) {
    engine.GetLog().SetEcho(false);
    // The library is built on this registry, so both sets of tasks are registered before any tree
    // is loaded.
    engine::behavior::RegisterStockTasks(registry);
    RegisterEnemyTasks(registry);
    library.LoadDirectory(KELDARA_SOURCE_DIR "/content/behavior");
    engine.GetServices().Add<engine::behavior::TreeLibrary>(library);
    engine.RegisterScene(1, "Main", [](engine::Scene&) {});
    scene = &engine.LoadScene(1);
    // The holder has to come first, since Model makes each model a child of its object.
    holder = scene->CreateObject("Models")->AddComponent<ModelsHolder>();
    holder->targetsModel = Model<Models::TargetsModel>("TargetsModel");
    holder->aiTargetGroupsModel = Model<Models::AITargetGroupsModel>("Groups");
    holder->enemiesModel = Model<Models::EnemiesModel>("EnemiesModel");
    holder->armorModel = Model<Models::ArmorModel>("ArmorModel");
    // Set before the geometry is handed over, so that the mesh is made with this tile size.
    navigation.settings.tileSize = 48;
    engine::navigation::NavGeometry geometry;
    geometry.SetTerrain(engine::HeightField::Square(121, 120));
    navigation.UseGeometry(std::move(geometry), "");
    for (int i = 0; i < count; ++i) {
      // One enemy in four is a wolf: 25 wolves and 75 boars out of 100.
      const bool wolf = i % 4 == 0;
      const float x = -50.0F + 10.0F * static_cast<float>(i % 10);
      // Enemies stand in a 10 by 10 grid, 10 m apart, and each further hundred is shifted 1 m
      // along x. Number 37 starts at (20, -20) and number 137 at (21, -20).
      const float z = -50.0F + 10.0F * static_cast<float>(i / 10 % 10);
      Enemy(wolf, {x + static_cast<float>(i / 100), 0, z});
    }
  }
  // Creates the object and its component in one go. The scene keeps the object; the caller gets
  // only a pointer.
  template <typename T>
  T* Model(const char* name) {
    return scene->CreateObject(name, &holder->Object())->AddComponent<T>();
  }
  void Enemy(bool wolf, const glm::vec3& at) {
    engine::GameObject* o = scene->CreateObject(wolf ? "Wolf" : "Boar");
    o->GetTransform().SetPosition(at);
    // The object stays inactive until all components, their settings and the hit box are in place,
    // and is switched on at the end. Components added later belong before that call, so that none
    // starts on a half-built enemy.
    o->SetActive(false);
    trees.push_back(o->AddComponent<engine::behavior::BehaviorTree>(wolf ? "predator" : "prey"));
    auto* body = o->AddComponent<engine::physics::RigidBody>();
    // Kinematic and without gravity, so forces do not push the body about.
    body->SetKinematic(true);
    body->SetUseGravity(false);
    auto* agent = o->AddComponent<engine::navigation::NavMeshAgent>();
    agent->speed = 2;
    agent->acceleration = 20;
    agent->radius = 0.4F;
    o->AddComponent<AgentMover>();
    // Huge health against a wolf's attack of 0.01 keeps the boars alive, so the number of enemies,
    // and with it the load, does not shrink during the run.
    o->AddComponent<EnemyHealth>()->fullHealth = 1e9F;
    auto* target = o->AddComponent<TargetEnemy>();
    target->groupID = wolf ? GroupID::Wolves : GroupID::Boars;
    target->targetID = wolf ? TargetID::Wolf : TargetID::Boar;
    o->AddComponent<EnemyDamageable>();
    o->AddComponent<EnemyRunSpeedModificator>();
    o->AddComponent<BehaviorTreeEvents>();
    o->AddComponent<MoveSpeedAnimation>();
    o->AddComponent<EnemyBody>();
    // Only wolves can bite and call for help; boars get the shared components alone.
    if (wolf) {
      o->AddComponent<EnemyMeleeAttack>()->attack = 0.01F;
      o->AddComponent<CallForHelp>();
    }
    // The collider and the damage mediator sit on a child object, apart from the enemy's own body
    // and health.
    engine::GameObject* hitBox = scene->CreateObject("HitBox", o);
    auto* box = hitBox->AddComponent<engine::physics::BoxCollider>();
    box->SetSize({0.8F, 0.9F, 0.8F});
    hitBox->AddComponent<DamageMediator>();
    o->SetActive(true);
  }
  void Frame() { engine.Tick(kFrame); }

  // The order of these members matters: the library needs the registry, and physics and navigation
  // need the engine. Destruction runs backwards, so the engine is gone before the library its
  // services refer to.
  engine::behavior::TaskRegistry registry;
  engine::behavior::TreeLibrary library{registry};
  engine::Engine engine;
  engine::physics::PhysicsWorld physics{engine};
  engine::navigation::NavigationService navigation{engine, ""};
  engine::Scene* scene = nullptr;
  ModelsHolder* holder = nullptr;
  std::vector<engine::behavior::BehaviorTree*> trees;
};

void BM_EnemiesFrame(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)));
  // Ten simulated seconds at 60 frames per second, run before the timing.
  for (int i = 0; i < 600; ++i) field.Frame();  // hunts, flights and patrols have all run
  std::size_t counted = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    // Reading the count right around the frame keeps the benchmark library's own allocations out
    // of the sum.
    const std::size_t before = bench::Allocations();
    field.Frame();
    counted += bench::Allocations() - before;
    ++frames;
  }
  int busy = 0;
  // Looks at the trees once, after the last frame, so the counter is a snapshot and not an
  // average. It shows whether the measured crowd was really hunting and fleeing.
  for (auto* tree : field.trees) busy += tree->RunningTaskName() != "Patrol" ? 1 : 0;
  // Already divided by the frames, so the counter carries no averaging flag: 30 allocations in 10
  // frames show as 3.
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(counted) / static_cast<double>(frames));
  state.counters["notPatrolling"] = benchmark::Counter(busy);
  // Any error logged since the engine was set up, warm-up included, marks the result as failed, so
  // timings of a broken set-up are not taken for real ones.
  if (field.engine.GetLog().Count(engine::LogLevel::Error) != 0) {
    state.SkipWithError(field.engine.GetLog().Entries().back().text.c_str());
  }
}
BENCHMARK(BM_EnemiesFrame)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
