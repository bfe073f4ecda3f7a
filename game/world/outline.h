#pragma once
// Outlines: what the player aims at, within reach, is drawn with a highlight. Anything that
// can be outlined is an `IOutlineTarget` (interactables, enemies, mineable resources); the
// outline model carries the requests and the outline controller switches the highlight of
// the target's renderers on and off, and takes it off a target that stops being available.

#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/framework/controllers.h"
#include "game/framework/models_holder.h"

namespace engine {
class Visual;
}

namespace Keldara {

class IOutlineTarget {
 public:
  virtual ~IOutlineTarget() = default;
  virtual int GetColor() = 0;  // index into the outline palette
  // The target's own list, kept while it lives (outlining copies nothing).
  virtual const std::vector<engine::Visual*>& GetRenderers() = 0;
  // Raised when the target stops being available (switched off, depleted).
  virtual engine::Event<IOutlineTarget*>& OnDeactivate() = 0;
};

namespace Models {

class OutlineModel : public engine::Component {
 public:
  void AddOutline(IOutlineTarget* target) { OnAddOutline.Invoke(target); }
  void RemoveOutline(IOutlineTarget* target) { OnRemoveOutline.Invoke(target); }

  engine::Event<IOutlineTarget*> OnAddOutline;
  engine::Event<IOutlineTarget*> OnRemoveOutline;
};

}  // namespace Models

namespace Controllers {

class OutlineController : public ControllerBase {
 public:
  bool IsOutlined(const IOutlineTarget* target) const;
  std::size_t OutlinedCount() const { return activeOutlineTargets.size(); }

 protected:
  void OnEnabled() override;
  // Stops listening and takes every outline it made off again.
  void OnDisabled() override;

 private:
  struct Entry {
    IOutlineTarget* target = nullptr;
    engine::Ref<engine::Component> component;  // the target's component, to see it go
    engine::Subscription deactivate;
  };

  void Add(IOutlineTarget* target);
  void Remove(IOutlineTarget* target);
  static void SetOutline(IOutlineTarget& target, bool on);

  std::vector<Entry> activeOutlineTargets;
  engine::Subscriptions subscriptions;
};

}  // namespace Controllers

void RegisterOutlineTypes(engine::TypeRegistry& types);
// The holder field "outlineModel".
void RegisterOutlineHolderFields(ModelsHolderFields& holder);

}  // namespace Keldara
