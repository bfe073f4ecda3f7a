/*
 * Consumes one unit of an item, applies its four restore values to the vital stats and starts the
 * shared cooldown. ConsumeItemActions does the work and then tells ConsumeItemModel, which records
 * the time and raises OnItemConsumed. Each enabled cooldown view that found the model listens to
 * that event and restarts its fill animation, reading progress from the model every frame. The
 * model is fetched from ModelsHolder at each use, and code here copes with its absence.
 */
#include "game/inventory/consume_item.h"

#include "engine/core/engine.h"
#include "engine/inventory/inventory.h"
#include "engine/ui/graphics.h"
#include "game/framework/general_sounds.h"
#include "game/framework/models_holder.h"
#include "game/inventory/item_names.h"
#include "game/survival/vital_stats.h"

namespace Keldara {

namespace inv = engine::inventory;

namespace {
Models::ConsumeItemModel* ConsumeModel() {
  return ModelsHolder::Get(&ModelsHolder::consumeItemModel);
}
}  // namespace

namespace Models {

float ConsumeItemModel::Elapsed() const {
  return static_cast<float>(GetTime().unscaledTime) - lastItemConsumeTime;
}

float ConsumeItemModel::CooldownProgression() const {
  // Without this, the initial time of 0 would read as a consumption at the start of the game.
  if (!consumedOnce) return 1;
  // Not clamped: with a cooldown of 1, 0.25 seconds give 0.25 and 3 seconds give 3.
  return Elapsed() / cooldownTime;
}

void ConsumeItemModel::ItemConsumed(const inv::ItemDefinition* definition) {
  lastItemConsumeTime = static_cast<float>(GetTime().unscaledTime);
  consumedOnce = true;
  // Raised last, because the views' handler asks IsInCooldown at once and needs the new time and
  // flag.
  OnItemConsumed.Invoke(definition);
}

}  // namespace Models

// Values are written as they are read, in the order of the table. If health is 20 and mana is
// missing, out.health is already 20 when this returns false, so out is meaningful only on true.
bool ReadConsumableRestores(const inv::Item& item, ConsumableRestores& out, std::string& missing) {
  const std::pair<std::string_view, int*> fields[] = {{ItemAttributes::Health, &out.health},
                                                      {ItemAttributes::Mana, &out.mana},
                                                      {ItemAttributes::Food, &out.food},
                                                      {ItemAttributes::Water, &out.water}};
  for (const auto& [name, value] : fields) {
    const auto read = item.GetInt(name);
    if (!read) {
      missing = std::string(name);
      return false;
    }
    *value = *read;
  }
  return true;
}

bool ConsumeItemActions::Restores(const inv::Item& item, ConsumableRestores& out) {
  std::string missing;
  if (ReadConsumableRestores(item, out, missing)) return true;
  // The insert succeeds just the first time for a definition, which limits the warning to one even
  // though CanUse may be called often.
  if (warned.insert(item.Definition()).second) {
    Warn("The consumable \"" + item.Name() + "\" has no int attribute \"" + missing +
         "\"; it cannot be consumed.");
  }
  return false;
}

bool ConsumeItemActions::CanUse(const inv::ItemInfo& info, inv::ItemUser* /*user*/) {
  const Models::ConsumeItemModel* model = ConsumeModel();
  if (!model || model->IsInCooldown()) return false;
  if (info.IsEmpty() || !info.inventory) return false;
  // Asks the main collection, not info.collection, because that is where Invoke takes the unit
  // from.
  if (!info.inventory->MainCollection().HasItem(1, *info.item)) return false;
  ConsumableRestores restores;
  return Restores(*info.item, restores);
}

void ConsumeItemActions::Invoke(const inv::ItemInfo& info, inv::ItemUser* user) {
  if (!CanInvoke(info, user)) return;
  // Read everything before the item goes: a bad definition must not cost the item.
  ConsumableRestores restores;
  if (!Restores(*info.item, restores)) return;
  const std::shared_ptr<inv::Item> item = info.item;  // the stack may go with the removal
  const inv::ItemInfo removed = info.inventory->MainCollection().RemoveItem(*item, 1);
  // If no unit came out, the stats stay as they are and no cooldown starts.
  if (removed.amount != 1) return;

  // Each stat is applied on its own, so a missing model skips that stat alone; the unit is already
  // spent. The plain sum goes to the setter: health 90 with a restore of 20 passes 110.
  if (auto* health = ModelsHolder::Get(&ModelsHolder::playerHealthModel))
    health->SetHealth(health->Health() + static_cast<float>(restores.health));
  if (auto* mana = ModelsHolder::Get(&ModelsHolder::playerManaModel))
    mana->SetMana(mana->Mana() + static_cast<float>(restores.mana));
  if (auto* food = ModelsHolder::Get(&ModelsHolder::playerFoodModel))
    food->SetFood(food->Food() + static_cast<float>(restores.food));
  if (auto* water = ModelsHolder::Get(&ModelsHolder::playerWaterModel))
    water->SetWater(water->Water() + static_cast<float>(restores.water));
  if (Models::ConsumeItemModel* model = ConsumeModel()) model->ItemConsumed(item->Definition());
  if (auto* sounds = ModelsHolder::Get(&ModelsHolder::generalSoundsModel))
    sounds->PlaySound(sounds->Clips().consume);
}

namespace Views {

void ConsumableCooldownItemView::OnEnabled() {
  if (Models::ConsumeItemModel* model = ConsumeModel()) {
    consumed = model->OnItemConsumed.Subscribe(
        [this](const inv::ItemDefinition*) { UpdateCooldownProcess(); });
  }
  // A cooldown may already be running when the view is enabled, and no event will announce it.
  UpdateCooldownProcess();
}

void ConsumableCooldownItemView::OnDisabled() {
  // The handler captures this, so the subscription must not outlast the enabled state.
  consumed.Reset();
  StopRoutine(routine);
  animating = false;
}

void ConsumableCooldownItemView::SetValue(const inv::ItemInfo& info) {
  if (!info.item || !info.item->IsInitialized()) {
    Clear();
    return;
  }
  shown = info;
  UpdateCooldownProcess();
}

void ConsumableCooldownItemView::Clear() {
  shown = {};
  StopRoutine(routine);
  animating = false;
  ShowFill(false);
}

void ConsumableCooldownItemView::UpdateCooldownProcess() {
  // The old routine is stopped first, so two animations never drive the same image.
  StopRoutine(routine);
  animating = false;
  const Models::ConsumeItemModel* model = ConsumeModel();
  ConsumableRestores restores;
  std::string missing;
  // Uses the plain reader instead of ConsumeItemActions::Restores, so merely showing an item never
  // logs a warning.
  const bool consumable = shown.item && ReadConsumableRestores(*shown.item, restores, missing);
  if (!model || !consumable || !model->IsInCooldown()) {
    ShowFill(false);
    return;
  }
  routine = StartRoutine(Animate());
}

engine::Routine ConsumableCooldownItemView::Animate() {
  animating = true;
  ShowFill(true);
  // The model is fetched again after each frame, since it may have gone while the routine waited.
  for (const Models::ConsumeItemModel* model = ConsumeModel(); model && model->IsInCooldown();
       model = ConsumeModel()) {
    // A quarter of the way through the cooldown the image is filled to 0.75.
    if (fillImage) fillImage->fillAmount = 1.0F - model->CooldownProgression();
    co_await engine::NextFrame{};
  }
  ShowFill(false);
  // Reached only when the loop ends by itself; code that stops the routine earlier clears the flag
  // too.
  animating = false;
}

void ConsumableCooldownItemView::ShowFill(bool visible) const {
  if (fillImage) fillImage->Object().SetActive(visible);
}

}  // namespace Views

}  // namespace Keldara
