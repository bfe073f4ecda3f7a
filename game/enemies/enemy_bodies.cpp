/*
 * Writes the dead bodies that still hold loot into the save and lays them out again from the enemy
 * pool. Recording walks the bodies the pool has out and keeps those LootOf accepts. Applying a
 * record first gives back what the previous one laid out, then brings each body, kills it, fills
 * its inventory and opens it for looting, in that order.
 */
#include "game/enemies/enemy_bodies.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/inventory/inventory_saver.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/enemy_pool.h"
#include "game/inventory/my_inventory.h"

namespace Keldara {

namespace {

// The inventory of a body that is dead and still holds a stack, else null. Recording and PutBack
// share this test.
engine::inventory::Inventory* LootOf(const engine::GameObject& body) {
  const auto* state = body.GetComponent<EnemyBody>();
  if (!state || !state->Dead()) return nullptr;
  engine::inventory::Inventory* inventory = FindInventory(body);
  return inventory && inventory->MainCollection().StackCount() > 0 ? inventory : nullptr;
}

Vec3Data PointOf(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}

glm::vec3 VectorOf(const Vec3Data& p) {
  return {p.x, p.y, p.z};
}

}  // namespace

EnemyPool* EnemyBodiesSaver::Pool() const {
  return GetEngine().GetServices().Find<EnemyPool>();
}

std::string EnemyBodiesSaver::RecordData() const {
  EnemyBodiesData data;
  if (EnemyPool* pool = Pool()) {
    pool->ForEachOut([&](engine::GameObject& body, const std::string& kind) {
      engine::inventory::Inventory* loot = LootOf(body);
      if (!loot) return;
      const engine::Transform& t = body.GetTransform();
      data.bodies.push_back(
          {kind, PointOf(t.Position()), PointOf(glm::degrees(glm::eulerAngles(t.Rotation()))),
           engine::inventory::InventorySaver(*loot, GetEngine().GetLog(), Key()).Record()});
    });
  }
  return engine::RecordText(data);
}

void EnemyBodiesSaver::OnDataApplied() {
  // Comes before the pool check and the new bodies, so applying the same record twice leaves one
  // set lying.
  PutBack();
  EnemyPool* pool = Pool();
  if (!pool) {
    if (!data_.bodies.empty()) {
      GetEngine().GetLog().Error("Saved record \"" + Key() +
                                 "\": there is no enemy pool to lay its bodies out");
    }
    return;
  }
  for (const EnemyBodySaveData& body : data_.bodies) {
    // One body that fails is logged and the rest are still laid out.
    if (!Restore(*pool, body)) {
      GetEngine().GetLog().Error("Saved record \"" + Key() + "\": a body of \"" + body.kind +
                                 "\" could not be laid out again; its loot is gone");
    }
  }
}

bool EnemyBodiesSaver::Restore(EnemyPool& pool, const EnemyBodySaveData& body) {
  const glm::vec3 position = VectorOf(body.position);
  // The record holds degrees, the quaternion takes radians: a saved 90 becomes about 1.571.
  const glm::quat rotation(glm::radians(VectorOf(body.rotation)));
  std::string error;
  engine::GameObject* enemy = pool.Bring(body.kind, position, rotation, error);
  if (!enemy) {
    GetEngine().GetLog().Error("Saved record \"" + Key() + "\": " + error);
    return false;
  }
  // Remembered before the checks below, so PutBack knows of the body from the moment it leaves the
  // pool.
  restored_.push_back(enemy->Handle());
  // Where it fell, not where the mesh would stand it.
  enemy->GetTransform().SetPosition(position);
  auto* health = enemy->GetComponent<EnemyHealth>();
  engine::inventory::Inventory* inventory = FindInventory(*enemy);
  if (!health || !inventory) {
    pool.Return(*enemy);
    return false;
  }
  // Going through SetHealth still raises the death events, which EnemyLoot answers by emptying the
  // body. The items must therefore go in after this line.
  health->SetHealth(0);  // dead without a killer: nothing rolled, nothing paid
  inventory->MainCollection().RemoveAll();
  engine::inventory::InventorySaver(*inventory, GetEngine().GetLog(), Key())
      .Restore(body.inventory);
  // Last, because HoldLoot opens the loot collider only when it finds stacks in the inventory.
  if (auto* loot = enemy->GetComponent<EnemyLoot>()) loot->HoldLoot();
  return true;
}

void EnemyBodiesSaver::PutBack() {
  EnemyPool* pool = Pool();
  for (const auto& handle : restored_) {
    engine::GameObject* body = handle.Get();
    // A body that was looted or lives again since is no longer this saver's to return; LootOf
    // filters it out.
    if (pool && body && LootOf(*body)) pool->Return(*body);
  }
  restored_.clear();
}

}  // namespace Keldara
