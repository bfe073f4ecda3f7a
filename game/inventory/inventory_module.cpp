/*
 * Describes the inventory subsystem as an engine module: its name, the modules it needs, and a
 * setup callback that enters its model fields, component types and views in the shared registries.
 * Building the module value registers nothing; the registries are filled when the callback runs.
 */
#include "game/inventory/inventory_module.h"

#include "engine/core/type_registry.h"
#include "game/framework/models_holder.h"
#include "game/framework/views.h"
#include "game/inventory/consume_item.h"
#include "game/inventory/hotbar.h"
#include "game/inventory/inventory_types.h"
#include "game/inventory/loot_view_model.h"
#include "game/inventory/move_item_action.h"

namespace Keldara {

engine::Module InventoryModule() {
  engine::Module module;
  module.name = "game/inventory";
  module.needs = {"engine/inventory", "game/framework", "game/survival"};
  module.setup = [](engine::ModuleRegistries& registries) {
    registries.Get<ModelsHolderFields>()
        .Add("consumeItemModel", &ModelsHolder::consumeItemModel)
        .Add("moveToOtherInventoryActionModel", &ModelsHolder::moveToOtherInventoryActionModel)
        .Add("lootViewModel", &ModelsHolder::lootViewModel)
        .Add("hotbarViewModel", &ModelsHolder::hotbarViewModel);
    auto& types = registries.Get<engine::TypeRegistry>();
    RegisterInventoryTypes(types);
    // Registered here and not in `RegisterInventoryTypes`, so calling that function alone does not
    // make this type known.
    types.Register<Models::LootViewModel>("LootViewModel")
        .Property("LootObject", &Models::LootViewModel::LootObjectPath);
    RegisterInventoryViews(registries.Get<ViewsRegistry>());
  };
  return module;
}

}  // namespace Keldara
