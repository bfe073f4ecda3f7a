/*
 * Readies a pickup object by filling it when it is empty and giving it a body to hit. Content
 * comes first, and a failure there returns before a collider is added. An object without
 * WorldPickup settings keeps what it holds and can still get the default collider.
 */
#include "game/inventory/world_pickup.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_pickups.h"
#include "engine/physics/collider.h"

namespace Keldara {

namespace inv = engine::inventory;

bool PreparePickupObject(engine::GameObject& object) {
  engine::Log& log = object.GetEngine().GetLog();
  auto* pickup = object.GetComponent<inv::ItemPickup>();
  if (!pickup) {
    log.Error("\"" + object.Path() + "\" is no pickup (it has no ItemPickup)");
    return false;
  }
  const auto* settings = object.GetComponent<WorldPickup>();
  // An item already in the pickup takes precedence over the definition, which is then not even
  // looked up.
  if (settings && !settings->definition.empty() && pickup->IsEmpty()) {
    auto* registry = object.GetEngine().GetServices().Find<inv::InventoryRegistry>();
    const inv::ItemDefinition* definition =
        registry ? registry->FindDefinition(settings->definition) : nullptr;
    // A missing register ends here too, so the registry pointer is known to be set when the item
    // is created below.
    if (!definition) {
      log.Error("\"" + object.Path() + "\": unknown item definition \"" + settings->definition +
                "\"");
      return false;
    }
    if (settings->amount < 1) {
      log.Error("\"" + object.Path() + "\": a pickup holds at least 1 item, not " +
                std::to_string(settings->amount));
      return false;
    }
    pickup->SetItem(registry->CreateItem(*definition), settings->amount);
  }
  if (!object.GetComponent<engine::physics::Collider>()) {
    auto* body = object.AddComponent<engine::physics::SphereCollider>();
    // The fallback radius comes from a fresh WorldPickup, so the default is kept in one place.
    body->SetRadius(settings ? settings->radius : WorldPickup().radius);
  }
  return true;
}

void RegisterWorldPickupTypes(engine::TypeRegistry& types) {
  types.Register<WorldPickup>("WorldPickup")
      .Field("definition", &WorldPickup::definition)
      .Field("amount", &WorldPickup::amount)
      .Field("radius", &WorldPickup::radius);
}

}  // namespace Keldara
