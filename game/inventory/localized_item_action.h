#pragma once
// The base of the game's item actions: a scene component that is also an item action of the
// framework, whose display name is a localised string kept up to date when the language
// changes. Action sets (item_action_panel.h) refer to actions by their objects.

#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/inventory/item_actions.h"

namespace engine::inventory {
class InventoryRegistry;
}

namespace Keldara {

class LocalizedItemAction : public engine::Component, public engine::inventory::ItemAction {
 public:
  std::string m_localizationTableName = "UI Table";
  std::string m_localizationKey;

  // The framework's step, then, the first time or when forced, the localised name and one
  // subscription to the language change (an earlier one is removed first).
  void Initialize(bool force) override;
  // Replaces the display name with the string of (table, key) when the localisation is
  // there.
  virtual void SetLocalizedName();

  // No item action runs while the player is dead (a dead player must not eat back to life);
  // otherwise the action's own CanUse decides.
  bool CanInvoke(const engine::inventory::ItemInfo& info, engine::inventory::ItemUser* user) final;

  // The name the action was made with ("Consume"), the same in every language.
  const std::string& BaseName() const { return baseName; }
  bool FollowsLanguage() const { return localeChanged.Active(); }

 protected:
  LocalizedItemAction(std::string name, std::string key);

  void OnCreated() override { Initialize(false); }
  virtual bool CanUse(const engine::inventory::ItemInfo& info,
                      engine::inventory::ItemUser* user) = 0;
  // Sets the key and, when it changed, the name.
  void SetKey(std::string_view key);
  void Warn(const std::string& text) const;
  // The item register: the services', else the one of the information's collection.
  engine::inventory::InventoryRegistry* Registry(const engine::inventory::ItemInfo& info) const;

 private:
  std::string baseName;
  engine::Subscription localeChanged;
  bool named = false;
};

}  // namespace Keldara
