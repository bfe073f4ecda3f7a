/*
 * Builds the physical world of an island when the component is created, then answers height and
 * bounds queries about it. `OnCreated` reads the parameters, gets the island from the cache or
 * generates it, and sets the terrain collider; water, outer bounds and scenery follow. `AddBounds`
 * stores the floor level and half span that `WorldBounds` and `FloorHeight` later rely on. Until
 * `island_` is set, the queries return nothing, which is also how they stay if the content cannot
 * be read.
 */
#include "engine/character/island_ground.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/character/scenery_colliders.h"
#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/physics/height_field_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/terrain/island_cache.h"

namespace engine::character {

namespace {
constexpr float kWallThickness = 10;  // metres; thick enough that no step passes through
}  // namespace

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
  island_ = LoadIsland(params);
  auto* ground = Object().GetComponent<physics::HeightFieldCollider>();
  if (!ground) ground = Object().AddComponent<physics::HeightFieldCollider>();
  ground->SetHeights(island_->terrain);
  seaLevel_ = params.seaLevel;

  // The sea reaches well past the shore and down below the sea floor.
  const float seaDepth = params.seaDepth + params.heightScale;
  const float span = params.size * seaReach;
  AddWater("Sea", {0.0F, params.seaLevel - seaDepth / 2, 0.0F}, {span, seaDepth, span});
  if (island_->lake) {
    // The lake's centre is a 2D point, so its `y` is the world's z. One extra metre carries the
    // water below the given depth, and 10 stands in when the parameters describe no lake.
    const Lake& lake = *island_->lake;
    const float depth = params.lake ? params.lake->depth + 1 : 10;
    AddWater("Lake", {lake.centre.x, lake.level - depth / 2, lake.centre.y},
             {lake.radius * 2, depth, lake.radius * 2});
  }
  AddBounds(params);
  AddScenery();
}

// A cache warning is only logged: the island that came with it is still used.
std::shared_ptr<const Island> IslandGround::LoadIsland(const IslandParams& params) {
  IslandCache* cache = GetEngine().GetServices().Find<IslandCache>();
  if (!cache) return std::make_shared<const Island>(GenerateIsland(params));
  IslandCache::Result result = cache->Get(params);
  if (!result.warning.empty()) {
    GetEngine().GetLog().Warning("IslandGround " + Object().Path() + ": " + result.warning);
  }
  return std::move(result.island);
}

void IslandGround::AddWater(const std::string& name, const glm::vec3& centre,
                            const glm::vec3& size) {
  // An existing child of this name is reused, as is its box collider, so a scene may supply its
  // own object. Layer, tag, place and size are overwritten either way.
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

GameObject& IslandGround::SolidBox(GameObject& parent, const std::string& name,
                                   const glm::vec3& centre, const glm::vec3& size) {
  GameObject* o = parent.Find(name);
  if (!o) o = Object().GetScene().CreateObject(name, &parent);
  // Floor and walls share the layer of the island's own object, so they collide as the terrain
  // does.
  o->SetLayer(Object().Layer());
  o->GetTransform().SetPosition(centre);
  auto* box = o->GetComponent<physics::BoxCollider>();
  if (!box) box = o->AddComponent<physics::BoxCollider>();
  box->SetSize(size);
  return *o;
}

void IslandGround::AddBounds(const IslandParams& params) {
  // The island's borders sink to exactly this depth, so the floor meets the terrain's edge.
  floorLevel_ = params.seaLevel - params.seaDepth;
  halfSpan_ = params.size * seaReach / 2;
  const float top = params.seaLevel + skyHeight;
  // The outer width takes in a wall on both sides, so floor and walls overlap at the corners and
  // leave no gap. A half span of 1500 gives 3000 + 20 = 3020.
  const float outer = halfSpan_ * 2 + kWallThickness * 2;
  GameObject* bounds = Object().Find("Bounds");
  if (!bounds) bounds = Object().GetScene().CreateObject("Bounds", &Object());
  SolidBox(*bounds, "SeaFloor", {0.0F, floorLevel_ - kWallThickness / 2, 0.0F},
           {outer, kWallThickness, outer});
  // Walls run from the underside of the floor slab up to `top`. With the floor at -20 and the top
  // at 500, the height is 530 and the centre 235, so they span -30 to 500.
  const float wallHeight = top - floorLevel_ + kWallThickness;
  const float wallY = floorLevel_ - kWallThickness + wallHeight / 2;
  // Half a thickness outward puts the inner face of each wall exactly on the half span, the limit
  // that `WorldBounds` reports: 1505 for a half span of 1500.
  const float at = halfSpan_ + kWallThickness / 2;
  SolidBox(*bounds, "WallEast", {at, wallY, 0.0F}, {kWallThickness, wallHeight, outer});
  SolidBox(*bounds, "WallWest", {-at, wallY, 0.0F}, {kWallThickness, wallHeight, outer});
  SolidBox(*bounds, "WallSouth", {0.0F, wallY, at}, {outer, wallHeight, kWallThickness});
  SolidBox(*bounds, "WallNorth", {0.0F, wallY, -at}, {outer, wallHeight, kWallThickness});
}

// Count and list are emptied first, so an early return leaves no scenery reported. Needs `island_`
// set and the content library present, both of which `OnCreated` sees to before the call.
void IslandGround::AddScenery() {
  sceneryColliders_ = 0;
  sceneryObjects_.clear();
  if (sceneryCollidersFile.empty() || island_->scenery.empty()) return;
  const ContentLibrary* content = GetEngine().GetServices().Find<ContentLibrary>();
  SceneryColliders kinds;
  try {
    kinds = ReadSceneryColliders(content->Read(sceneryCollidersFile), sceneryCollidersFile);
  } catch (const ContentError& e) {
    GetEngine().GetLog().Error("IslandGround " + Object().Path() + ": " + e.what());
    return;
  }
  const physics::PhysicsWorld* world = physics::PhysicsWorld::Find(GetEngine());
  // Layers are settled for every kind before an object is created, so an unknown layer name stops
  // the work with nothing half placed. Without a physics world no name can be found, and only
  // kinds given by number get through.
  std::map<std::string, int, std::less<>> layers;
  for (const auto& [name, kind] : kinds) {
    if (kind.layerName.empty()) {
      layers[name] = kind.layerNumber;
      continue;
    }
    const auto layer = world ? world->Layers().Find(kind.layerName) : std::nullopt;
    if (!layer) {
      GetEngine().GetLog().Error("IslandGround " + Object().Path() + ": " + sceneryCollidersFile +
                                 ": /" + name + "/layer: no layer is named \"" + kind.layerName +
                                 "\" in the physics settings");
      return;
    }
    layers[name] = *layer;
  }

  // Root objects: the physics world reads a root's pose straight from its transform at
  // every step, where a child's takes a walk up its parents.
  std::map<std::string, int, std::less<>> counts;
  for (const ScatterInstance& s : island_->scenery) {
    const auto kind = kinds.find(s.kind);
    // Kinds without an entry in the colliders file are skipped and use up no number. Counting is
    // per kind: tree, rock, tree become "tree-0", "rock-0", "tree-1".
    if (kind == kinds.end()) continue;
    GameObject* o =
        Object().GetScene().CreateObject(s.kind + "-" + std::to_string(counts[s.kind]++));
    o->SetLayer(layers[s.kind]);
    Transform& t = o->GetTransform();
    t.SetPosition(s.position);
    // `glm::angleAxis` takes radians, and the yaw is passed unconverted.
    t.SetRotation(glm::angleAxis(s.yaw, glm::vec3(0.0F, 1.0F, 0.0F)));
    t.SetLocalScale(glm::vec3(s.scale));
    AddSceneryColliders(*o, kind->second);
    sceneryObjects_.push_back({o->Handle(), s.kind});
    // Counts placed objects, not the shapes each one carries.
    ++sceneryColliders_;
  }
}

// Takes world coordinates and moves them into the terrain's own, then adds the object's height
// back. With the object at (10, 5, 0), x = 30 reads the terrain at 20 and adds 5 to the result.
// Rotation is not taken into account.
std::optional<float> IslandGround::GroundHeight(float x, float z) const {
  if (!island_) return std::nullopt;
  const glm::vec3 origin = GetTransform().Position();
  const float lx = x - origin.x;
  const float lz = z - origin.z;
  if (!island_->terrain.Contains(lx, lz)) return std::nullopt;
  return origin.y + island_->terrain.Height(lx, lz);
}

std::optional<float> IslandGround::FloorHeight(float x, float z) const {
  const auto bounds = WorldBounds();
  // The bounds test comes first, so a point beyond the walls gets nothing rather than the sea
  // floor's height. A point exactly on the edge still counts as inside.
  if (!bounds || x < bounds->min.x || x > bounds->max.x || z < bounds->min.z || z > bounds->max.z) {
    return std::nullopt;
  }
  if (const auto ground = GroundHeight(x, z)) return ground;
  return bounds->min.y;
}

std::optional<physics::Aabb> IslandGround::WorldBounds() const {
  if (!island_) return std::nullopt;
  const glm::vec3 origin = GetTransform().Position();
  // The lower corner is the top face of the sea floor, not its underside, so `FloorHeight` can
  // return `min.y` as the surface to land on.
  return physics::Aabb{origin + glm::vec3(-halfSpan_, floorLevel_, -halfSpan_),
                       origin + glm::vec3(halfSpan_, seaLevel_ + skyHeight, halfSpan_)};
}

}  // namespace engine::character
