#pragma once
// Saving and restoring an inventory as a JSON record.
//
// The record lists every collection by name with its stacks; each stack names its index,
// amount and item: the item's instance id, its definition's id and the values written on
// that item (a weapon's "Durability" among them). Restoring rebuilds the items through the
// registry. A stack whose definition is unknown (removed from the content, a mod taken out)
// is reported in the log and left out of the inventory, but its record is carried through
// unchanged into every later save, so the item comes back once the content has it again. A
// stack that no longer has a place (a collection or slot that is gone) goes to the main
// collection. A record that cannot be read changes nothing.
//
//   {"collections": [{"name": "Default", "stacks": [{"index": 0, "amount": 3,
//     "item": {"id": 17, "definition": 2001,
//              "overrides": [{"name": "Durability", "type": "float", "value": 57.5}]}}]}]}

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/inventory/inventory.h"

namespace engine::inventory {

class InventoryRegistry;

// One item as a record, and back. The restore logs what it skips, naming `where`.
nlohmann::json ItemRecord(const Item& item);
std::shared_ptr<Item> RestoreItemRecord(const nlohmann::json& record, InventoryRegistry& registry,
                                        Log& log, std::string_view where);

// A typed value as {"type", "value"} members, and back (nullopt for a malformed value).
nlohmann::json AttributeValueRecord(const AttributeValue& value);
std::optional<AttributeValue> AttributeValueFromRecord(const nlohmann::json& record);

struct RestoreReport {
  bool applied = false;  // false when the record was empty or unreadable
  int stacks = 0;        // stacks restored
  int skipped = 0;       // stacks left out (unknown definition, malformed entry)
  int carried = 0;       // of those, stacks of unknown definitions kept for later saves
  int moved = 0;         // stacks placed in the main collection instead of their own
};

class InventorySaver {
 public:
  InventorySaver(Inventory& inventory, Log& log, std::string key);

  const std::string& Key() const { return key_; }
  void SetKey(std::string key) { key_ = std::move(key); }
  Inventory& GetInventory() const { return inventory_; }

  nlohmann::json Record() const;
  // The record as JSON text.
  std::string RecordData() const;
  // Does nothing for empty text; logs an error and changes nothing for text that is not a
  // record; otherwise replaces the content of every collection the record names.
  RestoreReport ApplyData(std::string_view text);
  RestoreReport Restore(const nlohmann::json& record);

 private:
  Inventory& inventory_;
  Log& log_;
  std::string key_;
  // Stacks of unknown definitions as they were stored, by collection name.
  std::vector<std::pair<std::string, nlohmann::json>> carried_;
};

}  // namespace engine::inventory
