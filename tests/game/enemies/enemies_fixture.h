/*
 * Builds the world that the enemy tests run in. The constructor gives the holder its models,
 * registers the tasks and offers the tree library as a service, so a test adds its trees first,
 * then turns navigation on if it wants it, and only then creates enemies. The order counts because
 * an enemy names its tree and checks for navigation once, while it is being built.
 */
#pragma once
// A scene with the enemies' models, a tree library of the game's tasks and (on demand) the
// small navigation world of the engine's tests; enemies and targets built in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/behavior/behavior_tree.h"
#include "engine/behavior/task_registry.h"
#include "engine/behavior/tree_definition.h"
#include "engine/content/content_json.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_service.h"
#include "engine/physics/physics_world.h"
#include "game/combat/damage.h"
#include "game/enemies/enemy_attacks.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/enemy_tasks.h"
#include "game/enemies/targets.h"
#include "game/progression/leveling.h"
#include "tests/engine/navigation/nav_fixture.h"
#include "tests/game/game_fixture.h"

namespace Keldara::Testing {

class EnemiesFixture : public GameFixture {
 protected:
  EnemiesFixture() {
    holder->targetsModel = AddModel<Models::TargetsModel>("TargetsModel");
    holder->aiTargetGroupsModel = AddModel<Models::AITargetGroupsModel>("Groups");
    holder->enemiesModel = AddModel<Models::EnemiesModel>("EnemiesModel");
    holder->armorModel = AddModel<Models::ArmorModel>("ArmorModel");
    engine::behavior::RegisterStockTasks(registry);
    RegisterEnemyTasks(registry);
    engine.GetServices().Add<engine::behavior::TreeLibrary>(library);
  }

  // Enemies created before this call get no agent and no mover, since Enemy tests the pointer at
  // that moment.
  void UseNavigation() {
    navigation = std::make_unique<engine::navigation::NavigationService>(engine, "");
    navigation->settings = navigation_test::FixtureSettings();
    navigation->UseGeometry(navigation_test::FixtureGeometry(), "");
  }

  void AddTree(const std::string& name, const std::string& json) {
    library.Add(name, engine::ParseContentJson(json, "behavior/" + name + ".json"),
                "behavior/" + name + ".json");
  }

  // An enemy of the group with its health, target and damageable; a tree when named.
  engine::GameObject* Enemy(const char* name, GroupID group, const glm::vec3& at,
                            const std::string& tree = "", float health = 100) {
    engine::GameObject* o = scene->CreateObject(name);
    o->GetTransform().SetPosition(at);
    // Kept inactive while parts are added and filled in, so that activation at the end finds
    // health, group and target already set.
    o->SetActive(false);
    if (!tree.empty()) o->AddComponent<engine::behavior::BehaviorTree>(tree);
    if (navigation) {
      o->AddComponent<engine::navigation::NavMeshAgent>();
      o->AddComponent<AgentMover>();
    }
    o->AddComponent<EnemyHealth>()->fullHealth = health;
    auto* target = o->AddComponent<TargetEnemy>();
    target->groupID = group;
    // Any group other than Wolves gets the Boar id, trolls and rabbits included, so tests should
    // tell enemies apart by group.
    target->targetID = group == GroupID::Wolves ? TargetID::Wolf : TargetID::Boar;
    o->AddComponent<EnemyDamageable>();
    o->SetActive(true);
    return o;
  }

  engine::behavior::TaskRegistry registry;
  // Takes the registry by reference in its initializer, so the registry must stay declared above
  // it.
  engine::behavior::TreeLibrary library{registry};
  engine::physics::PhysicsWorld physics{engine};
  std::unique_ptr<engine::navigation::NavigationService> navigation;
};

}  // namespace Keldara::Testing
