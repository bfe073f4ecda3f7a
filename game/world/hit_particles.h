#pragma once
// A burst of small chips flying from the point of a blow for a moment (wood from a trunk,
// stone from a rock). The chips are child objects with a look of `kind`, made once and
// reused, so a hit allocates nothing; one burst serves many nodes, moved to each blow.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/type_registry.h"

namespace Keldara {

class HitParticles : public engine::Component {
 public:
  std::string kind = "chip_wood";  // the chips' Visual kind
  int count = 6;
  float lifetime = 0.45F;  // seconds of game time
  float speed = 2.5F;      // metres per second, at most
  float gravity = 9.8F;

  HitParticles() { ReceiveSteps(engine::kFrameStep); }

  // Stops a burst still flying, moves to the point and throws the chips from it, mostly
  // toward `away` (out of the struck surface, toward the one who struck it; zero: all round).
  void Play(const glm::vec3& position, const glm::vec3& away = glm::vec3(0.0F));
  void Stop();
  bool IsPlaying() const { return left_ > 0; }
  int FlyingChips() const;

 protected:
  void OnCreated() override;
  void OnFrame() override;
  void OnDisabled() override { Stop(); }

 private:
  struct Chip {
    engine::Ref<engine::GameObject> object;
    glm::vec3 velocity{0.0F};
  };
  std::vector<Chip> chips_;
  // Its own numbers: a burst never shifts the game's rolls.
  engine::Random random_{0x5eedU};
  float left_ = 0;
};

void RegisterHitParticlesTypes(engine::TypeRegistry& types);

}  // namespace Keldara
