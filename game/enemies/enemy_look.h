#pragma once
// How an enemy's body shows what it does, for the client to draw: a bob that follows its
// walking speed, a lunge when it strikes, a flash when hit, burn and frost tints, and the
// fall when it dies. Written into the body's Visual each frame.

#include "engine/core/object.h"

namespace engine {
class Visual;
}

namespace Keldara {

class EnemyLook : public engine::Component {
 public:
  float bobHeight = 0.06F;  // metres at a walk
  float fallSeconds = 0.6F;

  EnemyLook();

 protected:
  void OnFrame() override;

 private:
  float phase = 0;
  int strikesSeen = 0;
  float swing = 0;  // seconds left of the lunge
};

}  // namespace Keldara
