#pragma once
// Item actions: what a player can do with a selected item (consume, equip, drop, ...).
//
// The game derives its actions from ItemAction. Action sets group actions per item
// category in the order a panel shows them; ItemActionSets answers which actions apply to a
// selected item information. Drawing the panel is the game's view.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/inventory/item_definitions.h"
#include "engine/inventory/item_info.h"

namespace engine::inventory {

class Inventory;

// The one who uses items (the player's component that does so). Actions receive it as is.
class ItemUser {
 public:
  virtual ~ItemUser() = default;
  // The user's own inventory, if it has one.
  virtual Inventory* GetInventory() const { return nullptr; }
};

class ItemAction {
 public:
  explicit ItemAction(std::string name) : name_(std::move(name)) {}
  virtual ~ItemAction() = default;
  ItemAction(const ItemAction&) = delete;
  ItemAction& operator=(const ItemAction&) = delete;

  const std::string& Name() const { return name_; }
  // Raises OnNameChanged when the name differs.
  void SetName(std::string name);
  Event<>& OnNameChanged() { return onNameChanged_; }

  bool IsInitialized() const { return initialized_; }
  // Runs once, or again when forced; subclasses extend it and call the base.
  virtual void Initialize(bool force);

  // May update the action's own state (a name that reads "Equip" or "Unequip").
  virtual bool CanInvoke(const ItemInfo& info, ItemUser* user) = 0;
  virtual void Invoke(const ItemInfo& info, ItemUser* user) = 0;
  // Invokes when CanInvoke allows; returns whether it did: false too when Invoke found it
  // could not go through after all (a container with no room for its content).
  bool TryInvoke(const ItemInfo& info, ItemUser* user);
  // Why the last TryInvoke that ran Invoke refused; empty when it went through.
  const std::string& RefusedReason() const { return refused_; }

 protected:
  // Called by Invoke when it does nothing after all.
  void Refuse(std::string why) { refused_ = std::move(why); }

 private:
  std::string name_;
  std::string refused_;
  bool initialized_ = false;
  Event<> onNameChanged_;
};

class ItemActionSet {
 public:
  explicit ItemActionSet(std::string name = {}) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  void Add(std::shared_ptr<ItemAction> action);
  const std::vector<std::shared_ptr<ItemAction>>& Actions() const { return actions_; }
  // Initialises every action once (the framework's step before first use).
  void Initialize(bool force = false);
  // The actions that can be invoked on the item now, in set order.
  std::vector<ItemAction*> InvokableActions(const ItemInfo& info, ItemUser* user) const;

 private:
  std::string name_;
  std::vector<std::shared_ptr<ItemAction>> actions_;
};

// Which action set serves which category. An item takes the set of its own category, else
// of its nearest parent category (breadth first), else the default set.
class ItemActionSets {
 public:
  void Assign(const ItemCategory& category, std::shared_ptr<ItemActionSet> set);
  void SetDefault(std::shared_ptr<ItemActionSet> set) { default_ = std::move(set); }

  const ItemActionSet* FindSet(const ItemCategory* category) const;
  const ItemActionSet* FindSet(const Item& item) const { return FindSet(item.Category()); }
  // Empty for an empty information.
  std::vector<ItemAction*> InvokableActions(const ItemInfo& info, ItemUser* user) const;

 private:
  std::vector<std::pair<const ItemCategory*, std::shared_ptr<ItemActionSet>>> sets_;
  std::shared_ptr<ItemActionSet> default_;
};

}  // namespace engine::inventory
