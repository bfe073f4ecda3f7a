#pragma once
// Settings of a lootable object, beside its inventory: whether the player may put items into
// it, and the key ("Other Table") of the name its loot window shows.

#include <string>

#include "engine/core/object.h"

namespace Keldara {

class LootObjectSettings : public engine::Component {
 public:
  bool blockDropToLootInventory = false;
  std::string lootObjectName = "Loot";

  bool BlockDropToLootInventory() const { return blockDropToLootInventory; }
  const std::string& LootObjectName() const { return lootObjectName; }
};

}  // namespace Keldara
