#pragma once
// Debris shown for a while after something is destroyed: the staves of a broken barrel, the
// shards of a box. Both components place content templates and remove them again after a
// delay of game time, or at once when they are disabled (the object goes away, a load
// rebuilds the scene), so debris never outlives what made it. On an object with a
// destroyable they place their debris when it breaks.

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"

namespace Keldara {

struct DestroyedPartSettings {
  std::string templateName;                         // saved as "template"
  std::array<float, 3> position{0.0F, 0.0F, 0.0F};  // local to the parts' parent
  std::array<float, 3> rotation{0.0F, 0.0F, 0.0F};  // local Euler angles in degrees
};
void to_json(nlohmann::json& j, const DestroyedPartSettings& s);
void from_json(const nlohmann::json& j, DestroyedPartSettings& s);

// Several parts, each from its own template at its own local place.
class DestroyedObjectParts : public engine::Component {
 public:
  std::vector<DestroyedPartSettings> partsSettings;
  engine::GameObject* partsParent = nullptr;  // null: this object
  float disablePartsDelay = 5;                // seconds of game time

  // Places every part (the parts of an earlier call go first) and starts their removal.
  void PlaceParts();
  std::vector<engine::GameObject*> Parts() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Routine RemoveLater(double seconds);
  void RemoveParts();

  std::vector<engine::Ref<engine::GameObject>> parts_;
  engine::RoutineHandle removal_;
  engine::Subscription destroyed_;
};

// One template placed at this object, as its child, for `partsLifetime` seconds.
class PartsSpawner : public engine::Component {
 public:
  std::string partsTemplate;
  float partsLifetime = 5;  // seconds of game time

  void SpawnParts();
  engine::GameObject* Parts() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Routine RemoveLater(double seconds);
  void RemoveParts();

  engine::Ref<engine::GameObject> parts_;
  engine::RoutineHandle removal_;
  engine::Subscription destroyed_;
};

void RegisterDebrisTypes(engine::TypeRegistry& types);

}  // namespace Keldara
