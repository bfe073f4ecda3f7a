#pragma once
// The provider of world-object templates: kind -> the content template that carries the
// kind's `WorldObject`.

#include <string>

#include "game/framework/provider.h"
#include "game/framework/world_objects.h"

namespace Keldara {

using WorldObjectsProvider = ProviderSOBase<WorldObjectID, std::string>;

}  // namespace Keldara

template <>
struct engine::IsAssetType<Keldara::WorldObjectsProvider> : std::true_type {};
