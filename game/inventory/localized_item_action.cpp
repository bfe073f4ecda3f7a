/*
 * Keeps an item action's display name in the selected language and puts one common test before
 * each action's own CanUse. Initialize sets the name and subscribes to language changes; SetKey
 * and that subscription both go through SetLocalizedName, which leaves the name alone when no
 * localisation service is found.
 */
#include "game/inventory/localized_item_action.h"

#include "engine/core/engine.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/localization/localization.h"
#include "game/framework/models_holder.h"
#include "game/survival/vital_stats.h"

namespace Keldara {

// ItemAction is constructed before the members, so it receives name before baseName moves from it.
LocalizedItemAction::LocalizedItemAction(std::string name, std::string key)
    : ItemAction(name), m_localizationKey(std::move(key)), baseName(std::move(name)) {}

void LocalizedItemAction::Initialize(bool force) {
  ItemAction::Initialize(force);
  if (named && !force) return;
  named = true;
  SetLocalizedName();
  auto* localization = GetEngine().GetServices().Find<engine::localization::Localization>();
  if (!localization) return;
  // Assigning drops the earlier subscription first: never two for one action.
  localeChanged = localization->OnSelectedLocaleChanged().Subscribe(
      [this](const engine::localization::Locale&) { SetLocalizedName(); });
}

bool LocalizedItemAction::CanInvoke(const engine::inventory::ItemInfo& info,
                                    engine::inventory::ItemUser* user) {
  const ModelsHolder* holder = ModelsHolder::Instance();
  const Models::PlayerHealthModel* health = holder ? holder->playerHealthModel : nullptr;
  // Without a models holder or a health model this test is skipped and CanUse alone decides.
  if (health && health->IsEmpty()) return false;
  return CanUse(info, user);
}

void LocalizedItemAction::SetLocalizedName() {
  auto* localization = GetEngine().GetServices().Find<engine::localization::Localization>();
  if (!localization) return;
  SetName(localization->GetLocalizedString(m_localizationTableName, m_localizationKey));
}

void LocalizedItemAction::SetKey(std::string_view key) {
  // An unchanged key stops here, with no lookup and no SetName.
  if (m_localizationKey == key) return;
  m_localizationKey = std::string(key);
  SetLocalizedName();
}

void LocalizedItemAction::Warn(const std::string& text) const {
  GetEngine().GetLog().Warning(text);
}

// The collection is asked before the inventory; null comes back only when all three sources are
// missing.
engine::inventory::InventoryRegistry* LocalizedItemAction::Registry(
    const engine::inventory::ItemInfo& info) const {
  if (auto* registry = GetEngine().GetServices().Find<engine::inventory::InventoryRegistry>())
    return registry;
  if (info.collection) return &info.collection->Registry();
  if (info.inventory) return &info.inventory->Registry();
  return nullptr;
}

}  // namespace Keldara
