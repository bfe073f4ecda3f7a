#pragma once
// Resource nodes: trees, rocks, ore veins and bushes that the player works with the
// matching tool. A hit takes the tool's mine rate off the node's amount and gives the whole
// units crossed (with experience); when the whole part falls to the node's minimum the
// node is depleted: it gives what was left and its bonus loot, shows its empty look (a
// stump, rubble) without a hitbox, and refills after its respawn delay. Every hit moves the
// respawn time, so a partly worked node refills a delay after its last hit.
//
// A node is an `IToolTarget`: the first-person tool of its kind calls `ToolUse` with its mine
// rate when its blow lands on the node; weapons and tools of the other kind leave it as it is.
// What the player's bag has no room for is laid on the ground before the player as a saved
// pickup, never lost; chips fly from the blow when the node has a burst.
//
// The island's scattered trees, rocks and bushes are nodes: `IslandResources` puts a node on
// each scenery object of the island's ground, by the rules of its kinds, and saves them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/save/saved_component.h"
#include "game/framework/tool_target.h"
#include "game/world/spawners.h"

namespace engine::inventory {
class ItemDefinition;
}

namespace Keldara {
class HitParticles;
}

namespace Keldara {

namespace Models {

class MiningResourcesModel : public engine::Component {
 public:
  void ResourcesMined(const engine::inventory::ItemDefinition* definition, int count) {
    OnResourcesMined.Invoke(definition, count);
  }
  engine::Event<const engine::inventory::ItemDefinition*, int> OnResourcesMined;
};

}  // namespace Models

class MineableResources : public Spawner, public IToolTarget, public IOutlineTarget {
 public:
  ToolType toolType = ToolType::Hatchet;
  int startAmaunt = 10;
  int minLeftAmaunt = 0;
  std::string resourcesItemDefinition;
  std::string bonusLootSettings;  // loot table name; empty: none
  std::vector<engine::GameObject*> resourcesVisibleObjects;
  std::vector<engine::GameObject*> emptyResourcesVisibleObjects;
  std::string fullKind;   // the object's own Visual kind while it has resources (empty: unchanged)
  std::string emptyKind;  // and while empty
  engine::physics::Collider* hitboxCollider = nullptr;  // null: every collider of the object
  float amaunt = 0;
  int outlineColor = 0;
  int mineExperice = 5;
  std::vector<engine::Visual*> renderers;
  HitParticles* hitParticles = nullptr;  // played at each blow (null: none)

  MineableResources() { respawnDelaySec = 600; }

  const char* KindName() const override { return "MineableResources"; }
  ToolType GetToolType() const override { return toolType; }
  float Amaunt() const { return amaunt; }
  void SetAmaunt(float value) { amaunt = value; }
  bool HasResources() const { return amaunt > 0; }

  void Init() override;
  void Spawn() override;
  void SetupVisibleObjects();
  // One hit of a tool with the mine rate; the player's inventory gets what it gives. False
  // (nothing changes) for a rate that mines nothing or a node with nothing left.
  bool ToolUse(float mineRate, const glm::vec3& position) override;
  void PlayHitEffect(const glm::vec3& position);

  int GetColor() override { return outlineColor; }
  const std::vector<engine::Visual*>& GetRenderers() override;
  engine::Event<IOutlineTarget*>& OnDeactivate() override { return onDeactivate_; }

  engine::Event<> onToolUse;
  engine::Event<> onDepleted;

 protected:
  void OnDisabled() override;

 private:
  void Give(const engine::inventory::ItemDefinition& definition, int count);
  // Lays what the bag did not take on the ground before the player.
  void LayDown(const engine::inventory::ItemDefinition& definition, int count);
  engine::Event<IOutlineTarget*> onDeactivate_;
  // The pickup the last overflow went onto: more of the same joins it.
  engine::Ref<engine::GameObject> overflow_;
  bool reportedDefinition_ = false;
};

struct MineableResourcesSaveData {
  std::int64_t respawnTimeTicks = 0;
  float amaunt = 0;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(MineableResourcesSaveData, respawnTimeTicks, amaunt)
};

struct MineableResourcesSaverData {
  std::vector<MineableResourcesSaveData> mineableResourcesSaveDatas;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(MineableResourcesSaverData,
                                              mineableResourcesSaveDatas)
};

// Saves the amount and respawn time of every node below it (inactive ones too), in
// hierarchy order. The list is rebuilt to exactly the node count at every save; nodes
// beyond a shorter saved list keep what the scene gives them.
class MineableResourcesSaver : public engine::SavedComponentOf<MineableResourcesSaverData> {
 public:
  std::vector<MineableResources*> mineableResources;
  std::string saveKey;  // the record's key (empty: the type name); one per group

  bool AppliesAfterEnable() const override { return true; }
  std::string RecordData() const override;
  void ApplyData(std::string_view text) override;
  virtual void Collect();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
};

// How the scenery of one kind becomes nodes. Rules are tried in order; the first whose
// scenery kind matches and whose `every`/`offset` take the object's index wins.
struct IslandResourceRule {
  std::string scenery;  // the island's scatter kind ("tree", "rock", ...)
  int every = 1;
  int offset = 0;
  std::string kind;       // the look while full (empty: the scenery kind)
  std::string emptyKind;  // the look once depleted
  ToolType toolType = ToolType::Hatchet;
  int startAmaunt = 10;
  int minLeftAmaunt = 0;
  std::string resourcesItemDefinition;
  std::string bonusLootSettings;
  float respawnDelaySec = 600;
  int mineExperice = 5;
  int outlineColor = 0;
  std::string hitParticles;  // the kind of the chips a blow throws (empty: none)
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(IslandResourceRule, scenery, every, offset, kind,
                                              emptyKind, toolType, startAmaunt, minLeftAmaunt,
                                              resourcesItemDefinition, bonusLootSettings,
                                              respawnDelaySec, mineExperice, outlineColor,
                                              hitParticles)
};

// The island's scenery as resource nodes, saved as one group (the scenery objects are roots
// of their own, for the physics world, so they are not below this saver).
class IslandResources : public MineableResourcesSaver {
 public:
  std::vector<IslandResourceRule> rules;

  void Collect() override;
  int NodeCount() const { return static_cast<int>(mineableResources.size()); }

 private:
  // One burst per chip kind, shared by the nodes of every rule that names it.
  HitParticles* Burst(const std::string& kind);
  std::map<std::string, engine::Ref<HitParticles>, std::less<>> bursts_;
};

void RegisterMiningTypes(engine::TypeRegistry& types);

}  // namespace Keldara
