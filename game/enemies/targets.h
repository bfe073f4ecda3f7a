#pragma once
// The targets the AI sees: enemies and the player, the set of living ones, and the
// attitude of every group toward every other.

#include <array>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/combat/target.h"

namespace engine::behavior {
class BehaviorTree;
}

namespace Keldara {

namespace Models {

// The enabled targets with health above zero.
class TargetsModel : public engine::Component {
 public:
  // Both raise OnActiveTargetsChanged, also when the set did not change.
  void AddTarget(Target* target);
  void RemoveTarget(Target* target);
  const std::vector<Target*>& ActiveTargets() const { return activeTargets; }
  int ActiveCount() const { return static_cast<int>(activeTargets.size()); }
  bool Contains(const Target* target) const;

  engine::Event<> OnActiveTargetsChanged;

 private:
  std::vector<Target*> activeTargets;  // a set: no order is promised
};

struct GroupRelation {
  GroupID groupID = GroupID::None;  // the other group
  Relation relation = Relation::Aggressive;
};

struct GroupRelations {
  GroupID groupID = GroupID::None;  // whose attitudes these are
  std::vector<GroupRelation> groupRelations;
};

class AITargetGroupsModel : public engine::Component {
 public:
  std::vector<GroupRelations> allGroupsRelations;

  // Every group friendly to itself and aggressive to the others unless the table says
  // otherwise; the first row of a group and its first entry for another group count.
  void CreateRelationsMatrix();
  // The attitude of group1 toward group2; Neutral for identifiers outside the enumeration.
  Relation GetRelation(GroupID group1, GroupID group2) const;

 protected:
  void OnCreated() override { CreateRelationsMatrix(); }

 private:
  std::array<std::array<Relation, kGroupCount>, kGroupCount> relations{};
};

}  // namespace Models

// Joins the living set while enabled and alive.
class TargetMembership {
 public:
  void Join(Target& target, IHealth* health);
  void Leave();
  ~TargetMembership() { Leave(); }

 private:
  void Refresh();
  Target* target_ = nullptr;
  IHealth* health_ = nullptr;
  engine::Subscription changed_;
};

class TargetEnemy : public Target {
 public:
  TargetID targetID = TargetID::None;
  GroupID groupID = GroupID::None;
  float targetOffsetY = 1;

  float TargetOffsetY() const override { return targetOffsetY; }
  TargetID GetTargetID() const override { return targetID; }
  GroupID GetGroupID() const override { return groupID; }
  IHealth* Health() const override { return health; }
  IDamageable* Damageable() const override { return damageable; }
  engine::behavior::BehaviorTree* BehaviorTree() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  IHealth* health = nullptr;
  IDamageable* damageable = nullptr;
  TargetMembership membership_;
};

class TargetPlayer : public Target {
 public:
  TargetID targetID = TargetID::Player;
  GroupID groupID = GroupID::Player;
  float targetOffsetAdjusment = 0;

  float TargetOffsetY() const override { return targetOffsetAdjusment + 1; }
  float TargetOffsetAdjusment() const { return targetOffsetAdjusment; }
  void SetTargetOffsetAdjusment(float v) { targetOffsetAdjusment = v; }
  TargetID GetTargetID() const override { return targetID; }
  GroupID GetGroupID() const override { return groupID; }
  IHealth* Health() const override;
  IDamageable* Damageable() const override { return damageable; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  IDamageable* damageable = nullptr;
  TargetMembership membership_;
};

// The first component of type T on the object or below it.
template <typename T>
T* FindBelow(const engine::GameObject& object) {
  T* found = nullptr;
  object.ForEachComponent([&found](engine::Component& c) {
    if (!found) found = dynamic_cast<T*>(&c);
  });
  if (found) return found;
  for (engine::GameObject* child : object.Children()) {
    if ((found = FindBelow<T>(*child))) return found;
  }
  return nullptr;
}

}  // namespace Keldara
