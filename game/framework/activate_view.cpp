/*
 * Shows the configured view when enabled and keeps the returned pointer, so that disabling hides
 * that same view.
 */
#include "game/framework/activate_view.h"

#include "engine/core/engine.h"
#include "game/framework/views_system.h"

namespace Keldara::Controllers {

void ActivateViewController::OnEnabled() {
  ViewsSystem* views = ViewsSystem::Instance();
  if (!views) {
    GetEngine().GetLog().Error("There is no views system to show " + engine::EnumName(viewConfig));
    return;
  }
  view = views->Show(viewConfig);
}

void ActivateViewController::OnDisabled() {
  if (ViewsSystem* views = ViewsSystem::Instance(); views && view) views->Hide(view);
  // Cleared even when no views system is left to hide it.
  view = nullptr;
}

}  // namespace Keldara::Controllers
