/*
 * Connects an enemy's damage and death events to its behavior tree, its allies and its animator. A
 * hit raised by EnemyDamageable reaches three independent listeners: one informs the enemy's own
 * tree, one alerts the trees of friends nearby, and one fires the hit trigger. The listeners
 * subscribe when enabled, while the walking speed is polled each frame.
 */
#include "game/enemies/ai_glue.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/behavior/behavior_tree.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/targets.h"
#include "game/framework/models_holder.h"

namespace Keldara {

namespace {

// Accepts null and answers with an empty reference, so callers need no check of their own.
engine::Ref<engine::GameObject> ObjectOf(Target* t) {
  return t ? t->Object().Handle() : engine::Ref<engine::GameObject>();
}

}  // namespace

void BehaviorTreeEvents::OnEnabled() {
  // Dropping earlier subscriptions first keeps a repeated enable from sending each event twice.
  subscriptions.Clear();
  auto* tree = Object().GetComponent<engine::behavior::BehaviorTree>();
  auto* health = Object().GetComponent<EnemyHealth>();
  auto* damageable = Object().GetComponent<EnemyDamageable>();
  if (!tree) return;
  if (health) subscriptions += health->OnDeath().Subscribe([tree] { tree->SendEvent("Death"); });
  if (damageable) {
    subscriptions += damageable->OnTakeDamage.Subscribe([tree](float, Target* from) {
      if (!from) return;
      tree->SendEvent("TakeDamage", ObjectOf(from), TargetRef(from));
    });
  }
}

void CallForHelp::OnEnabled() {
  // Squared once here so that Call can compare distances without a square root. A new radius takes
  // effect only at the next enable.
  sqrRadius = radius * radius;
  auto* damageable = Object().GetComponent<EnemyDamageable>();
  if (damageable)
    hit_ = damageable->OnTakeDamage.Subscribe([this](float, Target* from) { Call(from); });
}

void CallForHelp::Call(Target* attacker) {
  if (!attacker) return;
  const Target* own = FindTarget(Object());
  const auto* targets = ModelsHolder::Get(&ModelsHolder::targetsModel);
  const auto* groups = ModelsHolder::Get(&ModelsHolder::aiTargetGroupsModel);
  if (!own || !targets) return;
  const glm::vec3 me = Object().GetTransform().Position();
  for (Target* other : targets->ActiveTargets()) {
    if (other == own) continue;
    // Without a groups model, an equal group id counts as friendly and a different one as
    // aggressive.
    const Relation r = groups ? groups->GetRelation(own->GetGroupID(), other->GetGroupID())
                              : (own->GetGroupID() == other->GetGroupID() ? Relation::Friendly
                                                                          : Relation::Aggressive);
    if (r != Relation::Friendly) continue;
    const glm::vec3 d = other->Object().GetTransform().Position() - me;
    // The limit is exclusive: with radius 15, a friend exactly 15 away gives 225 < 225 and is
    // skipped.
    if (!(glm::dot(d, d) < sqrRadius)) continue;
    auto* enemy = dynamic_cast<TargetEnemy*>(other);
    engine::behavior::BehaviorTree* tree = enemy ? enemy->BehaviorTree() : nullptr;
    if (!tree) continue;
    // Counts accepted events rather than hits, so one hit that three trees accept adds 3.
    if (tree->SendEvent("Help", ObjectOf(attacker), TargetRef(attacker))) ++calls;
  }
}

HitAnimation::HitAnimation() {
  ReceiveSteps(engine::kFrameStep);
}

void HitAnimation::OnEnabled() {
  auto* damageable = Object().GetComponent<EnemyDamageable>();
  if (!damageable) return;
  hit_ = damageable->OnTakeDamage.Subscribe([this](float, Target*) {
    if (auto* animator = FindBelow<engine::animation::Animator>(Object())) {
      animator->SetTrigger("GetHit");
      // OnFrame counts this down: 2 becomes 1 on the first pass and 0 on the second, where the
      // trigger is reset. Another hit in between restarts the count.
      resetIn = 2;
    }
  });
}

void HitAnimation::OnFrame() {
  if (resetIn <= 0 || --resetIn > 0) return;
  if (auto* animator = FindBelow<engine::animation::Animator>(Object()))
    animator->ResetTrigger("GetHit");
}

MoveSpeedAnimation::MoveSpeedAnimation() {
  ReceiveSteps(engine::kFrameStep);
}

void MoveSpeedAnimation::OnFrame() {
  auto* agent = Object().GetComponent<engine::navigation::NavMeshAgent>();
  const float m = agent ? glm::length(agent->Velocity()) : 0.0F;
  if (m == speed) return;
  // Clamping keeps a step from overshooting the target. At 0.1 and a velocity of 4, speed goes
  // from 0 to 0.4, then to 0.76.
  const float t = std::clamp(lerpSpeed, 0.0F, 1.0F);
  speed += (m - speed) * t;
  if (auto* animator = FindBelow<engine::animation::Animator>(Object()))
    animator->SetFloat("Speed", speed);
}

}  // namespace Keldara
