#include "game/framework/models_holder.h"

#include "engine/core/engine.h"

namespace Keldara {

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
  GetEngine().KeepAcrossLoads(&Object());
}

void ModelsHolder::OnDestroyed() {
  // Only when the game itself goes away (the holder survives scene loads).
  engine::Services& services = GetEngine().GetServices();
  if (services.Find<ModelsHolder>() == this) services.Remove<ModelsHolder>();
}

}  // namespace Keldara
