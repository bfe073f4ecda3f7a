/*
 * The first holder created becomes an engine service, has its empty fields filled from its own
 * object tree and is found through Instance() until its destruction withdraws it.
 */
#include "game/framework/models_holder.h"

#include "engine/core/engine.h"

namespace Keldara {

ModelsHolderFields::ModelsHolderFields(engine::TypeRegistry& types)
    : builder_(types.Register<ModelsHolder>("ModelsHolder")) {}

void ModelsHolderFields::FillFromTree(ModelsHolder& holder) const {
  // Each filler skips a field that is already set, so a second run replaces nothing.
  for (const auto& fill : fillers_) fill(holder);
}

ModelsHolder* ModelsHolder::Instance() {
  return engine::FindCurrent<ModelsHolder>();
}

void ModelsHolder::OnCreated() {
  engine::Services& services = GetEngine().GetServices();
  if (const ModelsHolder* other = services.Find<ModelsHolder>(); other && other != this) {
    Object().GetScene().Destroy(&Object());  // exactly one registry per engine
    return;
  }
  services.Add<ModelsHolder>(*this);
  if (const auto* fields = services.Find<const ModelsHolderFields>()) fields->FillFromTree(*this);
  GetEngine().KeepAcrossLoads(&Object());
}

void ModelsHolder::OnDestroyed() {
  // Only when the game itself goes away (the holder survives scene loads).
  engine::Services& services = GetEngine().GetServices();
  // Without the identity check, destroying a rejected duplicate would withdraw the registered
  // holder.
  if (services.Find<ModelsHolder>() == this) services.Remove<ModelsHolder>();
}

}  // namespace Keldara
