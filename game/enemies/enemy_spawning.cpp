/*
 * Turns a request for an enemy kind at a point into a live body on walkable ground, below one
 * shared root in the active scene. Placements go through BringEnemy when the component starts: a
 * registered pool supplies the body, otherwise SpawnEnemy builds it from its template. The kind,
 * position, template file and ground are tested before anything is instantiated, so a request
 * refused there leaves no body behind. Failure comes back as false or null with a text in `error`,
 * which the placements write to the log before going on to the next entry.
 */
#include "game/enemies/enemy_spawning.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/behavior/behavior_tree.h"
#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/navigation_service.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/enemy_pool.h"
#include "game/framework/models_holder.h"

namespace Keldara {

namespace {

constexpr const char* kEnemiesRootName = "Enemies";
constexpr float kGroundSearch = 60;  // metres up and down

std::string Coordinates(const glm::vec3& p) {
  char text[96];
  std::snprintf(text, sizeof text, "%.1f, %.1f, %.1f", double(p.x), double(p.y), double(p.z));
  return text;
}

// Ranges are compared by hand, so the result doesn't depend on the locale. "Wolf2" passes; "",
// "../Wolf" and "dire wolf" do not.
bool ValidKind(const std::string& kind) {
  if (kind.empty() || kind.size() > 64) return false;
  for (char c : kind) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// Looked up by name on each call rather than cached, so a change of active scene can't leave a
// stale root.
engine::GameObject* EnemiesRoot(engine::Engine& engine) {
  engine::Scene* scene = engine.ActiveScene();
  if (!scene) return nullptr;
  if (engine::GameObject* root = scene->Find(kEnemiesRootName)) return root;
  return scene->CreateObject(kEnemiesRootName);
}

bool GroundPoint(engine::Engine& engine, const glm::vec3& position, glm::vec3& at,
                 std::string& error, float maxShift) {
  // Set first, so a scene without a mesh accepts the asked point; after a failure `at` still holds
  // it too.
  at = position;
  auto* service = engine::navigation::NavigationService::Find(engine);
  engine::navigation::NavMesh* mesh = service ? service->Mesh() : nullptr;
  if (!mesh) return true;
  const auto ground = mesh->NearestPoint(position, kGroundSearch);
  // Only x and z count towards the shift. Ground 10 m below and 3 m aside passes a limit of 4;
  // ground at the same height but 5 m aside does not.
  const glm::vec2 off =
      ground ? glm::vec2(ground->x - position.x, ground->z - position.z) : glm::vec2(kGroundSearch);
  if (!ground || glm::length(off) > maxShift) {
    error = "no walkable ground within " + std::to_string(int(maxShift)) + " m of (" +
            Coordinates(position) + ")";
    return false;
  }
  at = *ground;
  return true;
}

engine::GameObject* SpawnEnemy(engine::Engine& engine, const std::string& kind,
                               const glm::vec3& position, std::string& error, float maxShift) {
  // The kind names a template file: only plain names, never a path.
  if (!ValidKind(kind)) {
    error = "\"" + kind + "\" is not an enemy kind (letters and digits only)";
    return nullptr;
  }
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
    error = "the position is not finite";
    return nullptr;
  }
  const auto* content = engine.GetServices().Find<engine::ContentLibrary>();
  engine::GameObject* root = EnemiesRoot(engine);
  if (!content || !root) {
    error = "there is no scene to spawn into";
    return nullptr;
  }
  // With the error_code overload a missing folder gives false here instead of throwing.
  std::error_code missing;
  if (!std::filesystem::is_regular_file(content->Root() / "templates" / (kind + ".json"),
                                        missing)) {
    error = "no enemy kind \"" + kind + "\" (there is no templates/" + kind + ".json)";
    return nullptr;
  }
  // Stood on walkable ground, found before anything is built.
  glm::vec3 at = position;
  if (!GroundPoint(engine, position, at, error, maxShift)) return nullptr;
  engine::GameObject* enemy = nullptr;
  try {
    enemy = content->Instantiate(kind, *engine.ActiveScene(), root);
  } catch (const engine::ContentError& e) {
    error = "enemy kind \"" + kind + "\" does not build: " + std::string(e.what());
    return nullptr;
  }
  // Whether a template is an enemy shows only once it is built, so a wrong one is destroyed again
  // before returning.
  if (!enemy->GetComponent<EnemyDamageable>()) {
    engine.ActiveScene()->DestroyImmediate(enemy);
    error = "\"" + kind + "\" is not an enemy";
    return nullptr;
  }
  auto* model = ModelsHolder::Get(&ModelsHolder::enemiesModel);
  // Without the enemies model the number comes from how many children the root has.
  const int n = model ? model->NextNumber() : static_cast<int>(root->Children().size());
  enemy->SetName(kind + "-" + std::to_string(n));
  // The position is set before SetActive, so whatever activation starts finds the body already on
  // its ground.
  enemy->GetTransform().SetPosition(at);
  enemy->SetActive(true);
  return enemy;
}

engine::GameObject* BringEnemy(engine::Engine& engine, const std::string& kind,
                               const glm::vec3& position, std::string& error) {
  auto* pool = engine.GetServices().Find<EnemyPool>();
  if (!pool) return SpawnEnemy(engine, kind, position, error);
  // glm::quat takes w first, so this is the identity: no rotation.
  return pool->Bring(kind, position, glm::quat(1, 0, 0, 0), error);
}

void SetPatrolRadius(engine::GameObject& enemy, float radius) {
  auto* tree = enemy.GetComponent<engine::behavior::BehaviorTree>();
  engine::behavior::Tree* built = tree ? tree->FindTree() : nullptr;
  // A missing component, tree or variable leaves the radius unset without an error.
  if (auto* variable = built ? built->Variables().Find<float>("PatrolRadius") : nullptr) {
    variable->SetValue(radius);
  }
}

void EnemyPlacements::OnStarted() {
  for (const EnemyPlacement& p : enemies) {
    std::string error;
    engine::GameObject* enemy = BringEnemy(GetEngine(), p.kind, p.position, error);
    if (!enemy) {
      GetEngine().GetLog().Error("EnemyPlacements: " + error);
      continue;
    }
    ++placed;
    if (p.patrolRadius > 0) SetPatrolRadius(*enemy, p.patrolRadius);
  }
}

}  // namespace Keldara
