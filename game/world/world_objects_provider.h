#pragma once
// The kinds of world objects and the provider of their templates.

#include <cstdint>
#include <string>

#include "engine/core/enum_names.h"
#include "game/framework/provider.h"

namespace Keldara {

// Stored as its integer value in saves; `Workbanch`, `Ceilinig` and `Bad` (the bed) are
// the saved names.
#define KELDARA_WORLD_OBJECT_IDS(X) \
  X(PickupBag, 0)                   \
  X(Furnace, 1)                     \
  X(Campfire, 2)                    \
  X(TanningRack, 3)                 \
  X(DryingRack, 4)                  \
  X(Workbanch, 5)                   \
  X(WaterCollector, 6)              \
  X(Chest, 7)                       \
  X(Loom, 8)                        \
  X(Fire, 9)                        \
  X(AlchemyTable, 10)               \
  X(Foundation, 11)                 \
  X(Stairs, 12)                     \
  X(Wall, 13)                       \
  X(WallDoor, 14)                   \
  X(WallWindow, 15)                 \
  X(SlopedWallL, 16)                \
  X(SlopedWallR, 17)                \
  X(Floor, 18)                      \
  X(Ceilinig, 19)                   \
  X(Railing, 20)                    \
  X(Roof, 21)                       \
  X(SleepingBag, 22)                \
  X(Bad, 23)
ENGINE_NAMED_ENUM(WorldObjectID, std::int32_t, KELDARA_WORLD_OBJECT_IDS);

// World-object kind -> the content template that carries its `WorldObject`.
using WorldObjectsProvider = ProviderSOBase<WorldObjectID, std::string>;

}  // namespace Keldara

template <>
struct engine::IsAssetType<Keldara::WorldObjectsProvider> : std::true_type {};

// Saved records hold the number of a world object's kind.
template <>
struct engine::EnumJsonAsNumber<Keldara::WorldObjectID> : std::true_type {};
