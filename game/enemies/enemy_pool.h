#pragma once
// The enemies the world's spawners take and give back. A body given back is switched off
// and kept; the next taker of its kind gets it again, activated at the new place with full
// health, a clean mind and no loot, and only when there is none is a kind built from its
// template (standing on the navigation mesh). A body's tree says when it is done with it
// (the event "Disable" after death): it goes back then. Bodies go back at the pool's next
// frame, never inside the tree or event that asked. While switched on it is the engine's
// IEnemyPool.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/enemies/enemy_spawning.h"
#include "game/world/spawners.h"

namespace Keldara {

class EnemyPool final : public engine::Component, public IEnemyPool {
 public:
  EnemyPool();

  engine::GameObject* Take(const std::string& poolName, const glm::vec3& position,
                           const glm::quat& rotation) override;
  void Return(engine::GameObject& enemy) override;
  engine::Event<>* DeathOf(engine::GameObject& enemy) override;
  // The tree's event "Disable".
  engine::Subscription OnDisable(engine::GameObject& enemy,
                                 engine::Action<engine::GameObject*> handler) override;
  void SetPatrolRadius(engine::GameObject& enemy, float radius) override;

  // Take with the reason on failure instead of a log line (the console's spawn), standing
  // the enemy no more than `maxShift` metres sideways from the point.
  engine::GameObject* Bring(const std::string& kind, const glm::vec3& position,
                            const glm::quat& rotation, std::string& error,
                            float maxShift = kSpawnShift);

  // A spawner's post may be on a rock or a steep bank: its enemy stands where the ground
  // can be walked within this many metres.
  static constexpr float kSpawnerShift = 15;

  int Taken() const { return taken_; }
  int Built() const { return built_; }
  // Bodies kept switched off for the next taker.
  int Free() const;
  // Calls `f(body, kind)` for every body out in the world (living or dead).
  template <typename F>
  void ForEachOut(F&& f) const {
    for (const Entry& e : entries_) {
      engine::GameObject* o = e.object.Get();
      if (e.out && !e.returning && o && !o->IsPendingDestroy()) f(*o, e.kind);
    }
  }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  struct Entry {
    engine::Ref<engine::GameObject> object;
    std::string kind;
    engine::Subscription disable;
    bool out = true;
    bool returning = false;
    std::uint64_t freedAt = 0;  // the pool's count of bodies put away when this one was
  };
  Entry* Reusable(const std::string& kind);
  Entry* EntryOf(const engine::GameObject& enemy);
  void ListenForDisable(Entry& entry);
  void PutAway(Entry& entry);

  std::vector<Entry> entries_;
  int taken_ = 0;
  int built_ = 0;
  std::uint64_t returns_ = 0;
  bool anyReturning_ = false;
};

}  // namespace Keldara
