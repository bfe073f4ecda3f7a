#include "engine/character/island_ground.h"

#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/height_field_collider.h"
#include "engine/terrain/island.h"

namespace engine::character {

void IslandGround::OnCreated() {
  const ContentLibrary* content = GetEngine().GetServices().Find<ContentLibrary>();
  if (!content) {
    GetEngine().GetLog().Error("IslandGround " + Object().Path() +
                               ": there is no content to read " + islandFile + " from");
    return;
  }
  IslandParams params;
  try {
    params = LoadIslandParams(content->Root() / islandFile);
  } catch (const ContentError& e) {
    GetEngine().GetLog().Error("IslandGround " + Object().Path() + ": " + e.what());
    return;
  }
  IslandShape shape = ShapeIsland(params);
  auto* ground = Object().GetComponent<physics::HeightFieldCollider>();
  if (!ground) ground = Object().AddComponent<physics::HeightFieldCollider>();
  ground->SetHeights(shape.terrain);
  terrain_ = std::make_shared<const HeightField>(std::move(shape.terrain));
  seaLevel_ = params.seaLevel;

  // The sea reaches well past the shore and down below the sea floor.
  const float seaDepth = params.seaDepth + params.heightScale;
  const float span = params.size * seaReach;
  AddWater("Sea", {0.0F, params.seaLevel - seaDepth / 2, 0.0F}, {span, seaDepth, span});
  if (shape.lake) {
    const Lake& lake = *shape.lake;
    const float depth = params.lake ? params.lake->depth + 1 : 10;
    AddWater("Lake", {lake.centre.x, lake.level - depth / 2, lake.centre.y},
             {lake.radius * 2, depth, lake.radius * 2});
  }
}

void IslandGround::AddWater(const std::string& name, const glm::vec3& centre,
                            const glm::vec3& size) {
  GameObject* water = Object().Find(name);
  if (!water) water = Object().GetScene().CreateObject(name, &Object());
  water->SetLayer(waterLayer);
  water->SetTag(waterTag);
  water->GetTransform().SetPosition(centre);
  auto* box = water->GetComponent<physics::BoxCollider>();
  if (!box) box = water->AddComponent<physics::BoxCollider>();
  box->SetSize(size);
  box->SetTrigger(true);
}

std::optional<float> IslandGround::GroundHeight(float x, float z) const {
  if (!terrain_) return std::nullopt;
  const glm::vec3 origin = GetTransform().Position();
  const float lx = x - origin.x;
  const float lz = z - origin.z;
  if (!terrain_->Contains(lx, lz)) return std::nullopt;
  return origin.y + terrain_->Height(lx, lz);
}

}  // namespace engine::character
