/*
 * Describes the world features to the engine as one module: a name, the modules it depends on and
 * two callbacks. The setup callback only fills registries, with model fields, component types,
 * views and console commands. The start callback works with the engine itself: it reads the loot
 * tables from the content directory, using the item registry, and publishes them as a service.
 */
#include "game/world/world_module.h"

#include "engine/core/console_commands.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/inventory/inventory_registry.h"
#include "game/framework/models_holder.h"
#include "game/framework/views.h"
#include "game/world/aiming.h"
#include "game/world/debris.h"
#include "game/world/hit_particles.h"
#include "game/world/interaction_cursors.h"
#include "game/world/item_commands.h"
#include "game/world/loot.h"
#include "game/world/loot_items.h"
#include "game/world/mining.h"
#include "game/world/outline.h"
#include "game/world/place_commands.h"
#include "game/world/player_commands.h"
#include "game/world/spawners.h"
#include "game/world/world_commands.h"
#include "game/world/world_objects_controller.h"

namespace Keldara {

engine::Module WorldModule() {
  engine::Module module;
  module.name = "game/world";
  // Its pickups are passable to navigation (NavigationPassable in their templates).
  module.needs = {"engine/physics", "engine/character", "engine/navigation", "engine/inventory",
                  "game/framework", "game/inventory",   "game/progression"};
  module.setup = [](engine::ModuleRegistries& registries) {
    auto& types = registries.Get<engine::TypeRegistry>();
    auto& holder = registries.Get<ModelsHolderFields>();
    // Pairs a string with a pointer to a ModelsHolder member. WorldObjectsController reads
    // worldObjectsModel, added the same way further down, through ModelsHolder::Get.
    holder.Add("itemsWithLootModel", &ModelsHolder::itemsWithLootModel);
    RegisterAimingHolderFields(holder);
    RegisterOutlineHolderFields(holder);
    RegisterInteractionCursorsHolderFields(holder);
    RegisterLootTypes(types);
    RegisterAimingTypes(types);
    RegisterOutlineTypes(types);
    RegisterInteractionCursorsTypes(types);
    RegisterInteractionCursorViews(registries.Get<ViewsRegistry>());
    holder.Add("worldObjectsModel", &ModelsHolder::worldObjectsModel);
    holder.Add("miningResourcesModel", &ModelsHolder::miningResourcesModel);
    RegisterWorldObjectTypes(types);
    RegisterWorldObjectsControllerTypes(types);
    RegisterSpawnerTypes(types);
    RegisterMiningTypes(types);
    RegisterDebrisTypes(types);
    RegisterHitParticlesTypes(types);
    auto& commands = registries.Get<engine::ConsoleCommands>();
    RegisterItemCommands(commands);
    RegisterPlayerCommands(commands);
    RegisterPlaceCommands(commands);
    RegisterWorldCommands(commands);
  };
  module.start = [](engine::ModuleStart& start) {
    engine::Engine& engine = start.GetEngine();
    const auto* items = engine.GetServices().Find<engine::inventory::InventoryRegistry>();
    // The loader takes the registry by reference, so a null service cannot go further. The
    // exception leaves the callback before a LootTables service is added.
    if (!items) throw std::logic_error("the loot tables need the item content");
    // Keep takes the tables over from the unique_ptr and returns a reference, which is then
    // registered as const LootTables, for reading only.
    auto& loot = start.Keep(
        std::make_unique<LootTables>(LoadLootTablesDirectory(*items, start.ContentDir() / "loot")));
    engine.GetServices().Add<const LootTables>(loot);
  };
  return module;
}

}  // namespace Keldara
