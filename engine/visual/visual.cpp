#include "engine/visual/visual.h"

#include "engine/core/engine.h"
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

// The renderer reads these lists every frame instead of searching the scenes.
void Visual::OnEnabled() {
  entry_.Join(GetEngine().Listed<Visual>(), *this);
}
void Visual::OnDisabled() {
  entry_.Leave();
}
void Camera::OnEnabled() {
  entry_.Join(GetEngine().Listed<Camera>(), *this);
}
void Camera::OnDisabled() {
  entry_.Leave();
}
void SkySettings::OnEnabled() {
  entry_.Join(GetEngine().Listed<SkySettings>(), *this);
}
void SkySettings::OnDisabled() {
  entry_.Leave();
}
void TerrainVisual::OnEnabled() {
  entry_.Join(GetEngine().Listed<TerrainVisual>(), *this);
}
void TerrainVisual::OnDisabled() {
  entry_.Leave();
}
void WaterVisual::OnEnabled() {
  entry_.Join(GetEngine().Listed<WaterVisual>(), *this);
}
void WaterVisual::OnDisabled() {
  entry_.Leave();
}

}  // namespace engine
