#include "game/framework/models_holder.h"

#include "engine/core/engine.h"

namespace Keldara {

ModelsHolderFields::ModelsHolderFields(engine::TypeRegistry& types)
    : builder_(types.Register<ModelsHolder>("ModelsHolder")) {}

void ModelsHolderFields::FillFromTree(ModelsHolder& holder) const {
  for (const auto& fill : fillers_) fill(holder);
}

void ModelsHolder::OnCreated() {
  if (instance && instance != this) {
    Object().GetScene().Destroy(&Object());  // exactly one registry exists
    return;
  }
  instance = this;
  if (const auto* fields = GetEngine().GetServices().Find<const ModelsHolderFields>()) {
    fields->FillFromTree(*this);
  }
  GetEngine().KeepAcrossLoads(&Object());
}

void ModelsHolder::OnDestroyed() {
  // Only when the game itself goes away (the holder survives scene loads).
  if (instance == this) instance = nullptr;
}

}  // namespace Keldara
