/*
 * Moves a stack between the two inventories held by the model. The action takes the side the
 * selection did not come from as the target, checks that it will accept the item, then moves a
 * single item at once or asks the picker how many. Both routes end in RunMove, which checks again
 * before calling MoveItem.
 */
#include "game/inventory/move_item_action.h"

#include "engine/inventory/inventory.h"
#include "game/framework/models_holder.h"
#include "game/inventory/item_transfer.h"
#include "game/inventory/loot_object_settings.h"

namespace Keldara {

namespace inv = engine::inventory;

namespace Models {

// An inventory that was set with an object is given out only while that object's handle still
// resolves; one set without an object is returned as it is.
inv::Inventory* MoveToOtherInventoryActionModel::Held::Get() const {
  return onObject && !object ? nullptr : inventory;
}

void MoveToOtherInventoryActionModel::Held::Set(inv::Inventory* value) {
  inventory = value;
  engine::GameObject* owner = value ? value->Object() : nullptr;
  object = owner ? owner->Handle() : engine::Ref<engine::GameObject>();
  onObject = owner != nullptr;
}

}  // namespace Models

inv::Inventory* MoveToOtherInventoryItemAction::TargetOf(const inv::ItemInfo& info) {
  const Models::MoveToOtherInventoryActionModel* model =
      ModelsHolder::Get(&ModelsHolder::moveToOtherInventoryActionModel);
  if (!model) return nullptr;
  inv::Inventory* first = model->Inventory1();
  inv::Inventory* second = model->Inventory2();
  if (!first || !second) return nullptr;  // the loot window is closed
  return info.inventory == first ? second : first;
}

bool MoveToOtherInventoryItemAction::CanUse(const inv::ItemInfo& info, inv::ItemUser* /*user*/) {
  inv::Inventory* target = TargetOf(info);
  // The target equals the source when both sides hold the same inventory.
  if (info.IsEmpty() || !info.collection || !target || target == info.inventory) return false;
  if (engine::GameObject* object = target->Object()) {
    const auto* settings = object->GetComponent<LootObjectSettings>();
    if (settings && settings->blockDropToLootInventory) return false;
  }
  return !target->CanAdd(info).IsEmpty();
}

void MoveToOtherInventoryItemAction::Invoke(const inv::ItemInfo& info, inv::ItemUser* user) {
  if (!CanInvoke(info, user)) return;
  // The picker answers after Invoke has returned, so the selection and user are kept for RunMove.
  remembered = info;
  rememberedUser = user;
  if (info.amount == 1) {
    RunMove(1);
    return;
  }
  if (!picker.Open(info.amount, [this](int amount) { RunMove(amount); }))
    Warn("There is no quantity picker to ask how many to move.");
}

void MoveToOtherInventoryItemAction::RunMove(int amount) {
  // The slider goes down to 0, so OK can arrive with nothing to move.
  if (amount <= 0) return;
  const inv::ItemInfo chosen(amount, remembered);
  // The window may have closed, or the target filled up, while the picker was open.
  if (!CanInvoke(chosen, rememberedUser)) return;
  inv::Inventory* target = TargetOf(chosen);
  MoveItem(chosen, amount, target->MainCollection());
}

}  // namespace Keldara
