/*
 * Tells the type registry which components the inventory subsystem has, and the views registry how
 * its windows are built and controlled. Each registration ties a string name to a C++ type, and
 * chained calls tie further names to its fields, properties and methods. `RegisterInventoryTypes`
 * covers the components and hands pickups, actions and the hotbar to helpers;
 * `RegisterInventoryViews` does the same for templates and controllers. The strings are separate
 * from the C++ identifiers, so renaming a member leaves its registered name as it was.
 */
#include "game/inventory/inventory_types.h"

#include "engine/inventory/interaction.h"
#include "engine/inventory/item_pickups.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/framework/views.h"
#include "game/inventory/character_inventory_bridge.h"
#include "game/inventory/consume_item.h"
#include "game/inventory/drop_item_action.h"
#include "game/inventory/equip_item_actions.h"
#include "game/inventory/hotbar.h"
#include "game/inventory/item_action_panel.h"
#include "game/inventory/item_cells.h"
#include "game/inventory/item_user.h"
#include "game/inventory/loot_object_settings.h"
#include "game/inventory/loot_window.h"
#include "game/inventory/move_item_action.h"
#include "game/inventory/my_inventory.h"
#include "game/inventory/my_inventory_saver.h"
#include "game/inventory/player_inventory_view.h"
#include "game/inventory/quantity_picker.h"
#include "game/inventory/world_pickup.h"

namespace Keldara {

namespace {

// The fields and the name every localised action shares.
template <typename T>
engine::TypeBuilder<T> RegisterAction(engine::TypeRegistry& types, std::string name) {
  // The member pointers below name base classes, so the same four entries serve each action type
  // derived from `LocalizedItemAction`. `Name` comes from the framework's action and `BaseName`
  // from the localised one.
  auto builder = types.Register<T>(std::move(name));
  builder.Field("m_localizationTableName", &LocalizedItemAction::m_localizationTableName)
      .Field("m_localizationKey", &LocalizedItemAction::m_localizationKey)
      .Property("Name", &engine::inventory::ItemAction::Name)
      .Property("BaseName", &LocalizedItemAction::BaseName);
  // Handing the builder back lets a caller chain the action's own fields after the shared entries.
  // `ConsumeItemActions` and `MoveToOtherInventoryItemAction` add none.
  return builder;
}

// The names given here have a second use: `ItemActionSetsConfig::FindAction` compares the
// requested name with an action's registered type name as well as with its own two names. Renaming
// a type here therefore changes what that lookup finds.
void RegisterActions(engine::TypeRegistry& types) {
  RegisterAction<ConsumeItemActions>(types, "ConsumeItemActions");
  RegisterAction<ArmorEquipUnequipItemAction>(types, "ArmorEquipUnequipItemAction")
      .Field("equipKey", &ArmorEquipUnequipItemAction::equipKey)
      .Field("unequipKey", &ArmorEquipUnequipItemAction::unequipKey)
      .Field("defaultCollectionName", &ArmorEquipUnequipItemAction::defaultCollectionName)
      .Field("equippedCollectionName", &ArmorEquipUnequipItemAction::equippedCollectionName);
  // The two equip actions spell their key fields differently, `equipKey` on the armour action and
  // `m_equipKey` here, so data written for one type does not name the fields of the other.
  RegisterAction<LocalizedCharacterEquipUnequipItemAction>(
      types, "LocalizedCharacterEquipUnequipItemAction")
      .Field("m_equipKey", &LocalizedCharacterEquipUnequipItemAction::m_equipKey)
      .Field("m_unequipKey", &LocalizedCharacterEquipUnequipItemAction::m_unequipKey)
      .Property("Equips", &LocalizedCharacterEquipUnequipItemAction::Equips);
  RegisterAction<DropAtPositionItemAction>(types, "DropAtPositionItemAction")
      .Field("m_RemoveOnDrop", &DropAtPositionItemAction::m_RemoveOnDrop)
      .Field("m_useQuantityPicker", &DropAtPositionItemAction::m_useQuantityPicker)
      .Field("dropPosition", &DropAtPositionItemAction::dropPosition)
      .Field("pickupTemplate", &DropAtPositionItemAction::pickupTemplate);
  RegisterAction<MoveToOtherInventoryItemAction>(types, "MoveToOtherInventoryItemAction");
}

}  // namespace

// Registers the components in one pass, with `RegisterWorldPickupTypes`, `RegisterActions` and
// `RegisterHotbarTypes` called along the way for their own groups. A new localised action belongs
// in `RegisterActions`, where it also receives the shared localisation fields.
void RegisterInventoryTypes(engine::TypeRegistry& types) {
  // The framework's own world pieces, so content templates can build pickups.
  types.Register<engine::inventory::Interactable>("Interactable");
  types.Register<engine::inventory::Interactor>("Interactor");
  // `Amount` is declared on the base `ItemObject`, so the pickup exposes the amount of the item
  // object it is.
  types.Register<engine::inventory::ItemPickup>("ItemPickup")
      .Property("Amount", &engine::inventory::ItemObject::Amount);
  RegisterWorldPickupTypes(types);
  types.Register<MyInventory>("MyInventory")
      .Field("inventoryName", &MyInventory::inventoryName)
      .Field("maxStacks", &MyInventory::maxStacks)
      .Field("defaultMaxStackSize", &MyInventory::defaultMaxStackSize)
      .Field("collections", &MyInventory::collections);
  // `Key` is entered twice: as a field it reaches the stored `keyField` directly, as a property it
  // goes through `GetKey` and `SetSaveKey`. A change of that name has to be made in both entries.
  types.Register<MyInventorySaver>("MyInventorySaver")
      .Field("Key", &MyInventorySaver::keyField)
      .Field("inventory", &MyInventorySaver::inventory)
      .Property("Key", &MyInventorySaver::GetKey, &MyInventorySaver::SetSaveKey);
  types.Register<LootObjectSettings>("LootObjectSettings")
      .Field("blockDropToLootInventory", &LootObjectSettings::blockDropToLootInventory)
      .Field("lootObjectName", &LootObjectSettings::lootObjectName);
  types.Register<ItemUserComponent>("ItemUserComponent");
  types.Register<CharacterInventoryBridge>("CharacterInventoryBridge")
      .Field("equippableCollectionNames", &CharacterInventoryBridge::equippableCollectionNames)
      .Field("defaultCollectionName", &CharacterInventoryBridge::defaultCollectionName)
      .Property("IsCharacterAlive", &CharacterInventoryBridge::IsCharacterAlive);

  // `cooldownTime` is the setting, bound as a field. The state of a cooldown is offered through
  // accessors, so it is read from the model and not set as data.
  types.Register<Models::ConsumeItemModel>("ConsumeItemModel")
      .Field("cooldownTime", &Models::ConsumeItemModel::cooldownTime)
      .Property("IsInCooldown", &Models::ConsumeItemModel::IsInCooldown)
      .Property("CooldownProgression", &Models::ConsumeItemModel::CooldownProgression)
      .Property("LastItemConsumeTime", &Models::ConsumeItemModel::LastItemConsumeTime);
  types.Register<Models::MoveToOtherInventoryActionModel>("MoveToOtherInventoryActionModel");
  RegisterActions(types);

  // The name `actionSets` means two things in the next two registrations. Here it is the list of
  // configured sets, each read and written by the `FieldCodec` for `ItemActionSetConfig`; on the
  // panel model it is a pointer to this config component.
  types.Register<ItemActionSetsConfig>("ItemActionSetsConfig")
      .Field("actionSets", &ItemActionSetsConfig::actionSets);
  types.Register<Models::ItemActionPanelModel>("ItemActionPanelModel")
      .Field("actionSets", &Models::ItemActionPanelModel::actionSets);
  // `BuildItemActionPanel` sets `model` itself and leaves `buttonHeight` and `spacing` at their
  // defaults of 90 and 10.
  types.Register<Views::ItemActionPanelView>("ItemActionPanelView")
      .Field("model", &Views::ItemActionPanelView::model)
      .Field("buttonHeight", &Views::ItemActionPanelView::buttonHeight)
      .Field("spacing", &Views::ItemActionPanelView::spacing);
  types.Register<Views::MyActionButton>("MyActionButton")
      .Field("button", &Views::MyActionButton::button);
  types.Register<Views::ConsumableCooldownItemView>("ConsumableCooldownItemView")
      .Field("fillImage", &Views::ConsumableCooldownItemView::fillImage)
      .Property("IsAnimating", &Views::ConsumableCooldownItemView::IsAnimating);
  types.Register<Views::DurabilityItemView>("DurabilityItemView")
      .Field("bar", &Views::DurabilityItemView::bar)
      .Field("fillImage", &Views::DurabilityItemView::fillImage)
      .Property("IsShown", &Views::DurabilityItemView::IsShown)
      .Property("Fill", &Views::DurabilityItemView::Fill);
  types.Register<Views::MyEquippedSelectItemView>("MyEquippedSelectItemView")
      .Field("selectedOutline", &Views::MyEquippedSelectItemView::selectedOutline)
      .Field("equippedAttributeName", &Views::MyEquippedSelectItemView::equippedAttributeName)
      .Field("equipmentCollections", &Views::MyEquippedSelectItemView::equipmentCollections)
      .Property("IsEquipped", &Views::MyEquippedSelectItemView::IsEquipped)
      .Property("IsSelected", &Views::MyEquippedSelectItemView::IsSelected);
  RegisterHotbarTypes(types);
  // `Ok` and `Cancel` are entered as methods beside the button fields, which lets them be reached
  // by name as well as through the buttons.
  types.Register<Views::QuantityPickerPopupView>("QuantityPickerPopupView")
      .Field("slider", &Views::QuantityPickerPopupView::slider)
      .Field("amountText", &Views::QuantityPickerPopupView::amountText)
      .Field("okButton", &Views::QuantityPickerPopupView::okButton)
      .Field("cancelButton", &Views::QuantityPickerPopupView::cancelButton)
      .Method("Ok", &Views::QuantityPickerPopupView::Ok)
      .Method("Cancel", &Views::QuantityPickerPopupView::Cancel);
  types.Register<Views::ItemStacksGrid>("ItemStacksGrid");
  // `TakeAll` and `Close` are registered on this view and again on its controller. They are
  // separate functions on separate types, so a signature change on one side does not carry over to
  // the other.
  types.Register<Views::LootInventoryView>("LootInventoryView")
      .Method("Close", &Views::LootInventoryView::Close)
      .Method("TakeAll", &Views::LootInventoryView::TakeAll);
  types.Register<Controllers::LootInventoryViewController>("LootInventoryViewController")
      .Method("TakeAll", &Controllers::LootInventoryViewController::TakeAll)
      .Method("Close", &Controllers::LootInventoryViewController::Close);
  types.Register<Controllers::ActivateLootViewController>("ActivateLootViewController");
}

// The quantity picker and the loot window each get two entries: a template name bound to the
// function that builds the view, and a controller name bound to the controller type. The hotbar
// and the player's inventory add theirs through their own functions.
void RegisterInventoryViews(ViewsRegistry& views) {
  views.AddTemplate("QuantityPickerPopup", Views::BuildQuantityPickerPopup);
  views.AddController<Controllers::QuantityPickerPopupViewController>(
      "QuantityPickerPopupViewController");
  views.AddTemplate("LootInventory", Views::BuildLootInventoryView);
  views.AddController<Controllers::LootInventoryViewController>("LootInventoryViewController");
  RegisterHotbarViews(views);
  RegisterPlayerInventoryViews(views);
}

}  // namespace Keldara
