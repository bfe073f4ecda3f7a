/*
 * Keeps the set of living targets and the table of attitudes between groups. When a target is
 * enabled it looks up its health and joins through its TargetMembership, which then follows health
 * changes to add or remove it, until disabling makes it leave. The relations matrix is filled from
 * the content table first, so that GetRelation is a plain lookup.
 */
#include "game/enemies/targets.h"

#include <algorithm>

#include "engine/behavior/behavior_tree.h"
#include "game/framework/models_holder.h"
#include "game/survival/vital_stats.h"

namespace Keldara {

namespace Models {

void TargetsModel::AddTarget(Target* target) {
  if (target && !Contains(target)) activeTargets.push_back(target);
  OnActiveTargetsChanged.Invoke();
}

void TargetsModel::RemoveTarget(Target* target) {
  auto it = std::find(activeTargets.begin(), activeTargets.end(), target);
  // Order does not matter, so the last entry fills the gap: removing A from [A, B, C] leaves [C,
  // B].
  if (it != activeTargets.end()) {
    *it = activeTargets.back();
    activeTargets.pop_back();
  }
  OnActiveTargetsChanged.Invoke();
}

bool TargetsModel::Contains(const Target* target) const {
  return std::find(activeTargets.begin(), activeTargets.end(), target) != activeTargets.end();
}

void AITargetGroupsModel::CreateRelationsMatrix() {
  for (int i = 0; i < kGroupCount; ++i) {
    const GroupRelations* entry = nullptr;
    for (const auto& row : allGroupsRelations) {
      if (static_cast<int>(row.groupID) == i) {
        entry = &row;
        break;
      }
    }
    for (int j = 0; j < kGroupCount; ++j) {
      // The default stands unless a cell names the pair; a row for group 1 that lists only group 2
      // changes relations[1][2] and leaves relations[2][1] alone.
      Relation r = i == j ? Relation::Friendly : Relation::Aggressive;
      if (entry) {
        for (const auto& cell : entry->groupRelations) {
          if (static_cast<int>(cell.groupID) == j) {
            r = cell.relation;
            break;
          }
        }
      }
      relations[i][j] = r;
    }
  }
}

Relation AITargetGroupsModel::GetRelation(GroupID group1, GroupID group2) const {
  const int a = static_cast<int>(group1);
  const int b = static_cast<int>(group2);
  if (a < 0 || a >= kGroupCount || b < 0 || b >= kGroupCount) return Relation::Neutral;
  return relations[a][b];
}

}  // namespace Models

void TargetMembership::Join(Target& target, IHealth* health) {
  target_ = &target;
  health_ = health;
  // Sets the starting state at once, since the subscription reports only later changes.
  Refresh();
  if (health_) changed_ = health_->OnChanged().Subscribe([this] { Refresh(); });
}

void TargetMembership::Refresh() {
  auto* model = ModelsHolder::Get(&ModelsHolder::targetsModel);
  if (!model || !target_) return;
  // A target without health counts as not living and stays out of the set.
  if (health_ && !health_->IsEmpty()) {
    model->AddTarget(target_);
  } else {
    model->RemoveTarget(target_);
  }
}

void TargetMembership::Leave() {
  // Dropped first, so a later health change cannot put the target back.
  changed_.Reset();
  if (!target_) return;
  if (auto* model = ModelsHolder::Get(&ModelsHolder::targetsModel)) model->RemoveTarget(target_);
  target_ = nullptr;
  health_ = nullptr;
}

engine::behavior::BehaviorTree* TargetEnemy::BehaviorTree() const {
  return Object().GetComponent<engine::behavior::BehaviorTree>();
}

void TargetEnemy::OnEnabled() {
  health = FindBelow<IHealth>(Object());
  damageable = FindBelow<IDamageable>(Object());
  membership_.Join(*this, health);
}

void TargetEnemy::OnDisabled() {
  membership_.Leave();
}

IHealth* TargetPlayer::Health() const {
  // The player's health comes from the shared models, not from a component below this object as
  // with enemies.
  return ModelsHolder::Get(&ModelsHolder::playerHealthModel);
}

void TargetPlayer::OnEnabled() {
  damageable = FindBelow<IDamageable>(Object());
  membership_.Join(*this, Health());
}

void TargetPlayer::OnDisabled() {
  membership_.Leave();
}

}  // namespace Keldara
