#pragma once
// What ties an enemy's body to its tree: death and hits as tree events, calls for help to
// friends nearby, the hit animation and the walking speed fed to the animator.

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/combat/target.h"

namespace Keldara {

class EnemyDamageable;

// "Death" on death; "TakeDamage" (attacker's object, attacker) on a hit with a known attacker.
class BehaviorTreeEvents : public engine::Component {
 protected:
  void OnEnabled() override;
  void OnDisabled() override { subscriptions.Clear(); }

 private:
  engine::Subscriptions subscriptions;
};

// Sends "Help" (attacker's object, attacker) to friendly enemies within `radius`.
class CallForHelp : public engine::Component {
 public:
  float radius = 15;
  int Calls() const { return calls; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override { hit_.Reset(); }

 private:
  void Call(Target* attacker);
  engine::Subscription hit_;
  float sqrRadius = 225;
  int calls = 0;
};

// Sets the animator's "GetHit" on each hit and resets it a frame later.
class HitAnimation : public engine::Component {
 public:
  HitAnimation();

 protected:
  void OnEnabled() override;
  void OnDisabled() override { hit_.Reset(); }
  void OnFrame() override;

 private:
  engine::Subscription hit_;
  int resetIn = 0;
};

// Feeds the agent's speed, smoothed, to the animator's "Speed" (and to the client's bob).
class MoveSpeedAnimation : public engine::Component {
 public:
  float lerpSpeed = 0.1F;
  MoveSpeedAnimation();
  float Speed() const { return speed; }

 protected:
  void OnFrame() override;

 private:
  float speed = 0;
};

}  // namespace Keldara
