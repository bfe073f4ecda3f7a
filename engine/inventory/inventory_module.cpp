/*
 * Builds a module whose start step creates the item registry, fills it from the items directory
 * and only then adds it to the services, so users of the service find it loaded.
 */
#include "engine/inventory/inventory_module.h"

#include "engine/core/engine.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_content.h"

namespace engine::inventory {

Module InventoryModule() {
  Module module;
  module.name = "engine/inventory";
  module.start = [](ModuleStart& start) {
    auto& items = start.Keep(std::make_unique<InventoryRegistry>());
    LoadItemContentDirectory(items, start.ContentDir() / "items");
    start.GetEngine().GetServices().Add<InventoryRegistry>(items);
  };
  return module;
}

}  // namespace engine::inventory
