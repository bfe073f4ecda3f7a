/*
 * Plugs the economy into the engine in two steps. Setup fills the registries with holder fields,
 * types, views and commands; start then loads the content and publishes it as a service, together
 * with the local advert network. The item registry must already be among the services when start
 * runs.
 */
#include "game/economy/economy_module.h"

#include <memory>

#include "engine/core/console_commands.h"
#include "engine/core/engine.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/services/ads.h"
#include "game/economy/advert_placeholder.h"
#include "game/economy/economy_commands.h"
#include "game/economy/economy_content.h"
#include "game/economy/economy_types.h"
#include "game/world/loot.h"

namespace Keldara {

namespace {

// The local advert stand-in, delivering its reports before every frame (the subscription
// lets go by itself once the engine has gone).
struct LocalAds {
  engine::LocalAdNetwork network;
  // Declared after the network so that it is destroyed first, while the network its callback uses
  // still exists.
  engine::Subscription delivery;
};

}  // namespace

engine::Module EconomyModule() {
  engine::Module module;
  module.name = "game/economy";
  module.needs = {"engine/inventory", "game/framework", "game/inventory", "game/world",
                  "game/progression", "game/combat",    "game/shell"};
  module.setup = [](engine::ModuleRegistries& registries) {
    RegisterEconomyHolderFields(registries.Get<ModelsHolderFields>());
    RegisterEconomyTypes(registries.Get<engine::TypeRegistry>());
    RegisterEconomyViews(registries.Get<ViewsRegistry>());
    RegisterEconomyCommands(registries.Get<engine::ConsoleCommands>());
  };
  module.start = [](engine::ModuleStart& start) {
    engine::Engine& engine = start.GetEngine();
    auto& services = engine.GetServices();
    const auto* items = services.Find<engine::inventory::InventoryRegistry>();
    // Reward items are looked up in this registry, so loading cannot go on without it. Loot tables
    // are passed on even when there are none, and then only purchases that name a table fail.
    if (!items) throw std::logic_error("the economy needs the item content");
    auto& content = start.Keep(std::make_unique<EconomyContent>(
        EconomyContent::Load(start.ContentDir(), *items, services.Find<const LootTables>())));
    services.Add<const EconomyContent>(content);

    // Kept until after the engine: the ads controller still speaks to it on its way out.
    auto& ads = start.Keep(std::make_unique<LocalAds>());
    ads.delivery = engine.OnBeforeFrame().Subscribe([&ads] { ads.network.Deliver(); });
    ads.network.SetPresenter(&Views::PresentAdvertPlaceholder);
    services.Add<engine::LocalAdNetwork>(ads.network);
    // The same local network is offered under both advert interfaces, so code asking for either
    // need not know which network stands behind it.
    services.Add<engine::IAdNetwork>(ads.network.First());
    services.Add<engine::IPlacementAdNetwork>(ads.network.Second());
  };
  return module;
}

}  // namespace Keldara
