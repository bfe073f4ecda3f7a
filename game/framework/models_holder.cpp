#include "game/framework/models_holder.h"

#include "engine/core/engine.h"

namespace Keldara {

void ModelsHolder::OnCreated() {
  if (instance && instance != this) {
    Object().GetScene().Destroy(&Object());  // exactly one registry exists
    return;
  }
  instance = this;
  GetEngine().KeepAcrossLoads(&Object());
}

void ModelsHolder::OnDestroyed() {
  // Only when the game itself goes away (the holder survives scene loads).
  if (instance == this) instance = nullptr;
}

}  // namespace Keldara
