#pragma once
// The kinds of world objects and the provider of their templates.

#include <cstdint>
#include <string>

#include "engine/core/enum_names.h"
#include "game/framework/provider.h"

namespace Keldara {

// Stored as its integer value in saves; `Workbanch`, `Ceilinig` and `Bad` (the bed) are
// the saved names.
enum class WorldObjectID : std::int32_t {
  PickupBag = 0,
  Furnace = 1,
  Campfire = 2,
  TanningRack = 3,
  DryingRack = 4,
  Workbanch = 5,
  WaterCollector = 6,
  Chest = 7,
  Loom = 8,
  Fire = 9,
  AlchemyTable = 10,
  Foundation = 11,
  Stairs = 12,
  Wall = 13,
  WallDoor = 14,
  WallWindow = 15,
  SlopedWallL = 16,
  SlopedWallR = 17,
  Floor = 18,
  Ceilinig = 19,
  Railing = 20,
  Roof = 21,
  SleepingBag = 22,
  Bad = 23,
};

// World-object kind -> the content template that carries its `WorldObject`.
using WorldObjectsProvider = ProviderSOBase<WorldObjectID, std::string>;

}  // namespace Keldara

template <>
struct engine::EnumTable<Keldara::WorldObjectID> {
  using E = Keldara::WorldObjectID;
  static constexpr std::pair<E, std::string_view> entries[] = {
      {E::PickupBag, "PickupBag"},
      {E::Furnace, "Furnace"},
      {E::Campfire, "Campfire"},
      {E::TanningRack, "TanningRack"},
      {E::DryingRack, "DryingRack"},
      {E::Workbanch, "Workbanch"},
      {E::WaterCollector, "WaterCollector"},
      {E::Chest, "Chest"},
      {E::Loom, "Loom"},
      {E::Fire, "Fire"},
      {E::AlchemyTable, "AlchemyTable"},
      {E::Foundation, "Foundation"},
      {E::Stairs, "Stairs"},
      {E::Wall, "Wall"},
      {E::WallDoor, "WallDoor"},
      {E::WallWindow, "WallWindow"},
      {E::SlopedWallL, "SlopedWallL"},
      {E::SlopedWallR, "SlopedWallR"},
      {E::Floor, "Floor"},
      {E::Ceilinig, "Ceilinig"},
      {E::Railing, "Railing"},
      {E::Roof, "Roof"},
      {E::SleepingBag, "SleepingBag"},
      {E::Bad, "Bad"},
  };
};

template <>
struct engine::IsAssetType<Keldara::WorldObjectsProvider> : std::true_type {};
