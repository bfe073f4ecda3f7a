/*
 * Opens a container item into random loot inside the inventory that holds it. The action asks the
 * scene's model for a roll; the model maps the item's definition name to a table name, finds that
 * table through the engine's services and rolls it with the engine's random source. The whole roll
 * is checked for room before the item is removed, and removal and additions share one batch, so an
 * opening either completes or leaves the item closed with a message to the player.
 */
#include "game/world/loot_items.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/inventory/inventory.h"
#include "engine/localization/localization.h"
#include "game/framework/models_holder.h"
#include "game/framework/provider.h"
#include "game/inventory/item_names.h"
#include "game/framework/messages_model.h"
#include "game/world/loot.h"

namespace Keldara {

namespace inv = engine::inventory;

namespace Models {

const LootTables* ItemsWithLootModel::Tables() const {
  return GetEngine().GetServices().Find<const LootTables>();
}

bool ItemsWithLootModel::HasLoot(const inv::ItemDefinition& definition) const {
  return itemsWithLoot.ContainsKey(definition.Name());
}

std::vector<inv::DefinitionAmount> ItemsWithLootModel::GetRandomLootFromItem(
    const inv::ItemDefinition& definition) {
  const std::string* tableName = itemsWithLoot.Find(definition.Name());
  if (!tableName) return {};
  const LootTables* tables = Tables();
  const RandomLootSettings* table = tables ? tables->Find(*tableName) : nullptr;
  if (!table) {
    // The list holds table names, not item names: two items that point to the same missing table
    // give one error between them.
    if (std::find(reported.begin(), reported.end(), *tableName) == reported.end()) {
      reported.push_back(*tableName);
      GetEngine().GetLog().Error("\"" + definition.Name() + "\" opens into the loot table \"" +
                                 *tableName + "\", which does not exist");
    }
    return {};
  }
  return table->GetRandomLoot(GetEngine().GetRandom());
}

}  // namespace Models

namespace {
Models::ItemsWithLootModel* LootModel() {
  return ModelsHolder::Get(&ModelsHolder::itemsWithLootModel);
}
}  // namespace

// The item must lie in the main collection, because Invoke removes it from there and puts the loot
// in the same place.
bool OpenItemActions::CanUse(const inv::ItemInfo& info, inv::ItemUser* /*user*/) {
  return !info.IsEmpty() && info.inventory &&
         info.inventory->MainCollection().HasItem(1, *info.item);
}

void OpenItemActions::Invoke(const inv::ItemInfo& info, inv::ItemUser* user) {
  if (!CanInvoke(info, user)) return;
  inv::ItemCollection& main = info.inventory->MainCollection();
  Models::ItemsWithLootModel* model = LootModel();
  // The roll comes first because the room check needs the actual stacks. A refused opening does
  // not keep its roll: the next try draws again.
  const std::vector<inv::DefinitionAmount> loot =
      model && info.item->Definition() ? model->GetRandomLootFromItem(*info.item->Definition())
                                       : std::vector<inv::DefinitionAmount>{};
  // The item that goes away is passed along so that the check can count the room it leaves, as
  // when the last one of a stack gives up its slot.
  const inv::DefinitionAmount opened{info.item->Definition(), 1};
  if (!main.CanAddAll(loot, std::span(&opened, 1))) {
    NoRoom(*info.item);
    return;
  }
  // The batch has to start before the removal, so that Rollback brings back the item as well as
  // the loot added so far.
  inv::CollectionBatch batch{&main};
  if (main.RemoveItem(*info.item, 1).amount != 1) return;
  for (const auto& entry : loot) {
    if (main.AddItem(*entry.definition, entry.amount).amount != entry.amount) {
      batch.Rollback();  // cannot happen after the check above; nothing is lost if it does
      NoRoom(*info.item);
      return;
    }
  }
}

// The container stays closed, and the player is told why.
void OpenItemActions::NoRoom(const inv::Item& container) {
  const std::string why = "there is no room for what \"" + container.Name() + "\" holds";
  Warn("There is no room for what \"" + container.Name() + "\" holds; it stays closed.");
  Refuse(why);
  const ModelsHolder* holder = ModelsHolder::Instance();
  Models::MessageViewModel* messages = holder ? holder->messageViewModel : nullptr;
  if (!messages) return;
  auto* localization = GetEngine().GetServices().Find<engine::localization::Localization>();
  if (!localization) {
    messages->ShowMessage(why, MessageColor::Red);
    return;
  }
  // An item without a localization key appears under its own name inside the translated sentence.
  const std::optional<std::string> key = container.GetString(ItemAttributes::LocName);
  const std::string name =
      key ? localization->GetLocalizedString("Items Table", *key) : container.Name();
  messages->ShowMessage(localization->GetLocalizedString("UI Table", "Key_No_Room_To_Open", name),
                        MessageColor::Red);
}

void RegisterLootTypes(engine::TypeRegistry& types) {
  types.Register<Models::ItemsWithLootModel>("ItemsWithLootModel")
      .Field("itemsWithLoot", &Models::ItemsWithLootModel::itemsWithLoot);
  types.Register<OpenItemActions>("OpenItemActions")
      .Field("m_localizationTableName", &LocalizedItemAction::m_localizationTableName)
      .Field("m_localizationKey", &LocalizedItemAction::m_localizationKey)
      .Property("Name", &inv::ItemAction::Name)
      .Property("BaseName", &LocalizedItemAction::BaseName);
}

}  // namespace Keldara
