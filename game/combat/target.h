#pragma once
// Whoever the AI can attack and who can attack: the player and every enemy or animal. A
// target tells its kind, its group, its health, its damageable and where others aim at it.
// The attacker of every hit is a target, which is how experience and quests tell the
// player's kills from the others.

#include <cstdint>

#include "engine/core/enum_names.h"
#include "engine/core/object.h"
#include "game/combat/damage.h"
#include "game/framework/health.h"

namespace Keldara {

// The kind of a target; also the name of an enemy's template and of kill quests' keys.
#define KELDARA_TARGET_IDS(X) \
  X(None, 0)                  \
  X(Player, 1)                \
  X(Boar, 2)                  \
  X(BoarGiant, 3)             \
  X(Rabbit, 4)                \
  X(Wolf, 5)                  \
  X(WolfGiant, 6)             \
  X(Panther, 7)               \
  X(SkeletonSimple, 8)        \
  X(SkeletonArcher, 9)        \
  X(SkeletonMage, 10)         \
  X(SkeletonFighter, 11)      \
  X(SkeletonWarrior, 12)      \
  X(GoblinSimple, 13)         \
  X(GoblinFighter, 14)        \
  X(GoblinWarrior, 15)        \
  X(GoblinArcher, 16)         \
  X(GoblinMage, 17)           \
  X(Turtle, 18)               \
  X(TurtleGiant, 19)          \
  X(Crab, 20)                 \
  X(CrabGiant, 21)            \
  X(Crocodile, 22)            \
  X(Troll, 23)
ENGINE_NAMED_ENUM(TargetID, std::int32_t, KELDARA_TARGET_IDS);

#define KELDARA_GROUP_IDS(X) \
  X(None, 0)                 \
  X(Player, 1)               \
  X(Boars, 2)                \
  X(Wolves, 3)               \
  X(PassiveAnimals, 4)       \
  X(Panthers, 5)             \
  X(Skeletons, 6)            \
  X(Goblins, 7)              \
  X(Turtles, 8)              \
  X(Crabs, 9)                \
  X(Crocodiles, 10)          \
  X(Trolls, 11)
ENGINE_NAMED_ENUM(GroupID, std::int32_t, KELDARA_GROUP_IDS);
inline constexpr int kGroupCount = 12;

#define KELDARA_RELATIONS(X) \
  X(Friendly, 0)             \
  X(Neutral, 1)              \
  X(Aggressive, 2)
ENGINE_NAMED_ENUM(Relation, std::int32_t, KELDARA_RELATIONS);

class Target : public engine::Component {
 public:
  // Height above the target's origin at which attackers aim, metres.
  virtual float TargetOffsetY() const { return 1; }
  virtual TargetID GetTargetID() const = 0;
  virtual GroupID GetGroupID() const = 0;
  // Null when the target has none (yet).
  virtual IHealth* Health() const = 0;
  virtual IDamageable* Damageable() const = 0;
  bool IsPlayer() const { return GetTargetID() == TargetID::Player; }
};

// The target on the object or the nearest above it (a held item below the player), or null.
inline Target* FindTarget(engine::GameObject& object) {
  return object.GetComponentInParent<Target>();
}

// The attacker of a hit as a handle, empty when there is none.
inline engine::Ref<Target> TargetRef(Target* target) {
  return target ? target->Handle<Target>() : engine::Ref<Target>();
}

}  // namespace Keldara
