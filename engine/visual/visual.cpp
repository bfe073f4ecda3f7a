#include "engine/visual/visual.h"

#include "engine/visual/camera.h"
#include "engine/visual/sky.h"
#include "engine/visual/surfaces.h"

namespace engine {

// Out of line, so each component's vtable lives in one place.
Visual::~Visual() = default;
Camera::~Camera() = default;
SkySettings::~SkySettings() = default;
TerrainVisual::~TerrainVisual() = default;
WaterVisual::~WaterVisual() = default;

}  // namespace engine
