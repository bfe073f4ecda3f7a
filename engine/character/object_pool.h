#pragma once
// A pool of scene objects that come and go often (arrows, hit effects, dropped items): an
// object given back is switched off and kept under the pool's object, and the next spawn of
// the same kind takes it again instead of building a new one. Kinds are content templates
// (content/templates/<kind>.json) or objects built by a factory given at the spawn. While
// switched on, a pool is an engine service, so that what flies finds it without a search.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine::character {

class ObjectPool final : public Component {
 public:
  using Factory = std::function<GameObject*(Scene& scene, GameObject* parent)>;

  // A live object of the kind at the pose, under `parent` (null: a root of the pool's
  // scene); null (after logging) when the kind cannot be built.
  GameObject* Spawn(const std::string& kind, const glm::vec3& position,
                    const glm::quat& rotation = glm::quat(1.0F, 0.0F, 0.0F, 0.0F),
                    GameObject* parent = nullptr);
  GameObject* Spawn(const std::string& kind, const Factory& factory, const glm::vec3& position,
                    const glm::quat& rotation = glm::quat(1.0F, 0.0F, 0.0F, 0.0F),
                    GameObject* parent = nullptr);
  // Takes the object back; false for one the pool did not spawn or holds already.
  bool Return(GameObject* object);

  std::size_t Pooled(std::string_view kind) const;
  std::size_t Spawned() const;  // out of the pool now

  // The pool of the engine's scenes while one is switched on (the first one switched on).
  static ObjectPool* Find(Engine& engine);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  GameObject* Build(const std::string& kind, const Factory* factory, GameObject* parent);
  GameObject* Take(const std::string& kind);
  GameObject* Place(GameObject* object, const std::string& kind, const glm::vec3& position,
                    const glm::quat& rotation, GameObject* parent);

  std::map<std::string, std::vector<Ref<GameObject>>, std::less<>> free_;
  std::vector<std::pair<Ref<GameObject>, std::string>> out_;
};

}  // namespace engine::character
