#pragma once
// How an enemy's body shows what it does, for the client to draw: a bob that follows its
// walking speed, a swing of its own for each way of attacking (a melee strike rears up and
// pitches forward, an archer leans back to draw and lets go, a mage rises while casting and
// thrusts the spell out), a flash when hit, burn and frost tints, and the fall onto its side
// when it dies. Written into the body's Visual each frame, in the body's own axes.

#include <cstddef>

#include "engine/core/object.h"

namespace engine {
class Visual;
namespace animation {
class Animator;
}
}  // namespace engine

namespace Keldara {

class EnemyBody;
class MoveSpeedAnimation;
class EnemyAttackBase;
class BurnDamage;
class FrostSlowDown;

// The swing an attack component shows: melee strikes, bows draw, spells are cast.
enum class SwingStyle { Strike, Draw, Cast };

// A body's pose on top of its transform (see engine::VisualData for the axes).
struct BodyPose {
  float forward = 0;  // metres along its front (-Z)
  float rise = 0;     // metres up
  float pitch = 0;    // degrees, positive dips the front
};

// The pose of a swing: `windup` (0..1) how far the draw or wind-up has come, `release`
// (0..1) how far the follow-through after the moment of impact has run (0: none).
BodyPose SwingPose(SwingStyle style, float windup, float release);

class EnemyLook : public engine::Component {
 public:
  float bobHeight = 0.06F;  // metres at a walk
  float fallSeconds = 0.6F;

  EnemyLook();

 protected:
  void OnEnabled() override;
  void OnFrame() override;

 private:
  // The wind-up so far: from the animator's attack state, held from the impact on.
  float Windup(float dt);

  // The parts of the body it reads, found once (every enemy's look runs every frame). The
  // spells' effects are added to a body when first cast on it: looked for again whenever the
  // body's parts change.
  void FindParts();
  void FindEffects();

  engine::Ref<engine::Visual> visual;
  engine::Ref<EnemyBody> body;
  engine::Ref<MoveSpeedAnimation> moving;
  engine::Ref<EnemyAttackBase> attack;
  engine::Ref<engine::animation::Animator> animator;
  engine::Ref<BurnDamage> burn;
  engine::Ref<FrostSlowDown> frost;
  std::size_t partsSeen = 0;

  SwingStyle style = SwingStyle::Strike;
  float phase = 0;
  int strikesSeen = 0;
  bool struck = false;    // the strike of the attack under way has landed
  float windup = 0;       // 0..1
  float releaseLeft = 0;  // seconds left of the follow-through
};

}  // namespace Keldara
