/*
 * Runs resource nodes from the tool's blow to the refill, saves them, and turns island scenery
 * into such nodes. A blow enters at ToolUse(), which lowers the amount, hands whole units to the
 * bag or the ground, and restarts the wait kept by the Spawner base; when that wait ends, Spawn()
 * fills the node again. Looks and hitboxes follow from the amount alone, so a change to it shows
 * only after SetupVisibleObjects(). The savers match records to nodes by position in the list, so
 * Collect() has to find the nodes in the same order from one run to the next.
 */
#include "game/world/mining.h"

#include <cmath>
#include <limits>

#include "engine/character/island_ground.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_pickups.h"
#include "engine/physics/collider.h"
#include "engine/visual/visual.h"
#include "game/framework/models_holder.h"
#include "game/inventory/drop_item_action.h"
#include "game/world/aiming.h"
#include "game/world/hit_particles.h"
#include "game/world/loot.h"

namespace Keldara {

namespace inv = engine::inventory;

namespace {

// Walks depth first, an object's own nodes before those of its children. The place in this list is
// the place in the saved record, so reordering the children in a scene gives saved amounts to
// other nodes.
void CollectNodes(engine::GameObject& object, std::vector<MineableResources*>& out) {
  object.ForEachComponent([&out](engine::Component& c) {
    if (auto* node = dynamic_cast<MineableResources*>(&c)) out.push_back(node);
  });
  for (engine::GameObject* child : object.Children()) CollectNodes(*child, out);
}

// Null when the registry is not there, the name is empty or the name is unknown; callers treat
// these alike and give no resource.
const inv::ItemDefinition* Definition(engine::Engine& engine, const std::string& name) {
  auto* registry = engine.GetServices().Find<inv::InventoryRegistry>();
  return registry && !name.empty() ? registry->FindDefinition(name) : nullptr;
}

}  // namespace

// ---- MineableResources ----

void MineableResources::Init() {
  // Said once, when the node first decides, not at every blow that gives nothing.
  if (!reportedDefinition_ && !Definition(GetEngine(), resourcesItemDefinition)) {
    reportedDefinition_ = true;
    GetEngine().GetLog().Error("MineableResources " + Object().Path() +
                               ": there is no item definition \"" + resourcesItemDefinition +
                               "\" (resourcesItemDefinition); its blows give no resource");
  }
  Spawner::Init();
  SetupVisibleObjects();
}

// Refills to the start amount however much was left, so a partly worked node also comes back full.
// Init() gets here through Spawner::Init() only when no respawn time lies ahead; otherwise the
// restored amount stands.
void MineableResources::Spawn() {
  amaunt = float(startAmaunt);
  SetupVisibleObjects();
}

// Derives the whole appearance from the amount and can be called again at no harm. An amount
// between 0 and 1 still counts as having resources here; it is ToolUse() that turns such a rest
// into 0.
void MineableResources::SetupVisibleObjects() {
  const bool has = amaunt > 0;
  if (hitboxCollider) {
    hitboxCollider->SetEnabled(has);
  } else {
    Object().ForEachComponent([has](engine::Component& c) {
      if (auto* collider = dynamic_cast<engine::physics::Collider*>(&c)) collider->SetEnabled(has);
    });
  }
  for (engine::GameObject* o : resourcesVisibleObjects) {
    if (o) o->SetActive(has);
  }
  for (engine::GameObject* o : emptyResourcesVisibleObjects) {
    if (o) o->SetActive(!has);
  }
  // An empty kind leaves the visual as it is, so a node without emptyKind keeps its full look
  // unless its object lists change it.
  const std::string& kind = has ? fullKind : emptyKind;
  if (auto* visual = Object().GetComponent<engine::Visual>(); visual && !kind.empty()) {
    if (visual->kind != kind) visual->kind = kind;
  }
  // Raised on each call while the node is empty, not just at the moment it runs out, so listeners
  // must bear being told twice.
  if (!has) onDeactivate_.Invoke(this);
}

// The bag takes what it can and the rest goes to the ground: of 5 units with room for 2, 3 are
// laid down. Without a player inventory all of them are.
void MineableResources::Give(const inv::ItemDefinition& definition, int count) {
  if (count <= 0) return;  // never an empty stack
  inv::Inventory* inventory = SpawnersPlayerInventory();
  const int taken = inventory ? inventory->MainCollection().AddItem(definition, count).amount : 0;
  if (taken < count) LayDown(definition, count - taken);
}

void MineableResources::LayDown(const inv::ItemDefinition& definition, int count) {
  auto* registry = GetEngine().GetServices().Find<inv::InventoryRegistry>();
  if (!registry) return;
  // More of what still lies there from the last blow joins it.
  if (engine::GameObject* last = overflow_.Get(); last && !last->IsPendingDestroy()) {
    auto* pickup = last->GetComponent<inv::ItemPickup>();
    // Joins only a pickup that still holds the same definition, and only if the sum fits an int;
    // otherwise a new pickup is made and remembered in its place.
    if (pickup && !pickup->IsEmpty() && pickup->GetItem()->Definition() == &definition &&
        pickup->Amount() <= std::numeric_limits<int>::max() - count) {
      pickup->SetItem(pickup->GetItem(), pickup->Amount() + count);
      return;
    }
  }
  // Before the player, on the side of the blow, where the aim finds it by looking down.
  const engine::GameObject* player = ModelsHolder::Get(&ModelsHolder::playerGO);
  // The offset is in the player's own space and goes through the world matrix, so it turns with
  // the player. Without a player the node's own transform is used.
  const engine::Transform& from = player ? player->GetTransform() : GetTransform();
  const glm::vec3 at(from.WorldMatrix() * glm::vec4(0.0F, 0.5F, -0.8F, 1.0F));
  engine::GameObject* dropped =
      DropItemPickup(Object().GetScene(), at, registry->CreateItem(definition), count);
  if (!dropped) {
    GetEngine().GetLog().Error("MineableResources " + Object().Path() + ": " +
                               std::to_string(count) + " " + definition.Name() +
                               " found no room in the bag and could not be laid down");
    return;
  }
  overflow_ = dropped->Handle();
}

// Units are counted by whole numbers crossed, so fractions are carried and not lost. With 10
// units, a minimum of 0 and a rate of 2.5, the amounts 7.5, 5 and 2.5 give 3, 2 and 3 units, and
// the last blow gives the remaining 2: 10 in all.
bool MineableResources::ToolUse(float mineRate, const glm::vec3& position) {
  // A NaN rate would pass the comparison with 0 and then spoil the amount for good, hence the test
  // for a finite number.
  if (!std::isfinite(mineRate) || mineRate <= 0 || amaunt <= 0) return false;
  const float before = amaunt;
  amaunt = before - mineRate;
  const int beforeUnits = static_cast<int>(std::trunc(before));
  const int afterUnits = static_cast<int>(std::trunc(amaunt));
  const inv::ItemDefinition* resource = Definition(GetEngine(), resourcesItemDefinition);
  // Compares the truncated amount, so a node can run out with a fraction left. With a minimum of
  // 2, a blow from 4 to 2.5 depletes it and gives all 4 units held before the blow, not just the 2
  // crossed.
  if (minLeftAmaunt >= afterUnits) {
    if (resource) Give(*resource, beforeUnits);
    if (const RandomLootSettings* bonus =
            bonusLootSettings.empty() ? nullptr : FindLootTable(GetEngine(), bonusLootSettings)) {
      for (const auto& [definition, count] : bonus->GetRandomLoot(GetEngine().GetRandom())) {
        Give(*definition, count);
      }
    }
    // Set before onDepleted is raised, so that listeners already find the node without resources.
    amaunt = 0;
    onDepleted.Invoke();
  } else if (const int units = beforeUnits - afterUnits; units > 0 && resource) {
    // Reached only when a whole number was crossed. A blow from 7.9 to 7.4 gives nothing, yet it
    // still moves the respawn time and plays the effect below.
    Give(*resource, units);
    GiveExperience(mineExperice * units);
    if (auto* mined = ModelsHolder::Get(&ModelsHolder::miningResourcesModel)) {
      mined->ResourcesMined(resource, units);
    }
  }
  onToolUse.Invoke();
  StartRespawn();
  SetupVisibleObjects();
  PlayHitEffect(position);
  return true;
}

// The burst gets the vector from the blow to the player, not normalised, or a zero vector when
// there is no player.
void MineableResources::PlayHitEffect(const glm::vec3& position) {
  if (!hitParticles) return;
  const engine::GameObject* player = ModelsHolder::Get(&ModelsHolder::playerGO);
  hitParticles->Play(position, player ? player->GetTransform().Position() - position : glm::vec3());
}

const std::vector<engine::Visual*>& MineableResources::GetRenderers() {
  // The node's own looks unless content named others; found once, on first use.
  if (renderers.empty()) renderers = Object().GetComponents<engine::Visual>();
  return renderers;
}

void MineableResources::OnDisabled() {
  Spawner::OnDisabled();
  onDeactivate_.Invoke(this);
}

// ---- MineableResourcesSaver ----

void MineableResourcesSaver::Collect() {
  mineableResources.clear();
  CollectNodes(Object(), mineableResources);
}

void MineableResourcesSaver::OnCreated() {
  if (!saveKey.empty()) SetKey(saveKey);
}

// Fills data_ from the nodes as they stand, so that it has one entry for each node even when no
// record is applied.
void MineableResourcesSaver::OnEnabled() {
  Collect();
  data_.mineableResourcesSaveDatas.clear();
  for (const MineableResources* node : mineableResources) {
    data_.mineableResourcesSaveDatas.push_back({node->RespawnTimeTicks(), node->Amaunt()});
  }
}

// Reads the nodes and not data_, which holds only what was last applied or collected and does not
// follow the blows since.
std::string MineableResourcesSaver::RecordData() const {
  MineableResourcesSaverData record;
  record.mineableResourcesSaveDatas.reserve(mineableResources.size());
  for (const MineableResources* node : mineableResources) {
    record.mineableResourcesSaveDatas.push_back({node->RespawnTimeTicks(), node->Amaunt()});
  }
  return engine::RecordText(record);
}

// Needs the node list, which is still empty if a record arrives before OnEnabled(). Only values
// are set here; the looks follow when the node's Init() runs.
void MineableResourcesSaver::ApplyData(std::string_view text) {
  SavedComponentOf::ApplyData(text);
  if (mineableResources.empty()) Collect();
  const auto& entries = data_.mineableResourcesSaveDatas;
  // Stops at the shorter of the two lists, so surplus saved entries are ignored.
  const std::size_t n = std::min(entries.size(), mineableResources.size());
  for (std::size_t i = 0; i < n; ++i) {
    mineableResources[i]->SetRespawnTimeTicks(entries[i].respawnTimeTicks);
    mineableResources[i]->SetAmaunt(entries[i].amaunt);
  }
}

// ---- IslandResources ----

void IslandResources::Collect() {
  // Rebuilds the list in the order of the ground's scenery. If the scene has several grounds, the
  // last one found is used; with none the list stays empty.
  mineableResources.clear();
  const engine::character::IslandGround* ground = nullptr;
  for (auto* g : Object().GetScene().FindComponents<engine::character::IslandGround>(true)) {
    ground = g;
  }
  if (!ground) return;
  std::map<std::string, int, std::less<>> indices;
  for (const auto& scenery : ground->SceneryObjects()) {
    engine::GameObject* o = scenery.object.Get();
    // Counted per kind and before the checks below, so an object that is gone or already a node
    // still uses up its number and the rules pick the same objects as before.
    const int index = indices[scenery.kind]++;
    if (!o) continue;
    if (auto* existing = o->GetComponent<MineableResources>()) {
      mineableResources.push_back(existing);
      continue;
    }
    const IslandResourceRule* rule = nullptr;
    for (const IslandResourceRule& r : rules) {
      // With every 3 and offset 1 the rule takes objects 1, 4, 7 and so on. An offset outside 0 to
      // every - 1 matches nothing, and an every of 0 or less switches the rule off before the
      // modulo could divide by zero.
      if (r.scenery == scenery.kind && r.every > 0 && index % r.every == r.offset) {
        rule = &r;
        break;
      }
    }
    if (!rule) continue;
    const std::string look = rule->kind.empty() ? scenery.kind : rule->kind;
    if (!o->GetComponent<engine::Visual>()) {
      o->AddComponent<engine::Visual>(engine::VisualData{.kind = look});
    }
    // The fields can be set after the component is added because a spawner runs Init() no earlier
    // than the frame after it is enabled.
    auto* node = o->AddComponent<MineableResources>();
    node->toolType = rule->toolType;
    node->startAmaunt = rule->startAmaunt;
    node->minLeftAmaunt = rule->minLeftAmaunt;
    // Set here and not left to Spawn(), because OnEnabled() of the saver reads the amounts right
    // after Collect().
    node->amaunt = float(rule->startAmaunt);
    node->resourcesItemDefinition = rule->resourcesItemDefinition;
    node->bonusLootSettings = rule->bonusLootSettings;
    node->respawnDelaySec = rule->respawnDelaySec;
    node->mineExperice = rule->mineExperice;
    node->outlineColor = rule->outlineColor;
    node->fullKind = look;
    node->emptyKind = rule->emptyKind;
    node->hitParticles = Burst(rule->hitParticles);
    mineableResources.push_back(node);
  }
}

// Null for an empty kind, which nodes take as no effect. The cache holds handles, so a burst whose
// object was destroyed is made anew and replaces the dead entry.
HitParticles* IslandResources::Burst(const std::string& kind) {
  if (kind.empty()) return nullptr;
  if (const auto it = bursts_.find(kind); it != bursts_.end()) {
    if (HitParticles* burst = it->second.Get()) return burst;
  }
  engine::GameObject* o = Object().GetScene().CreateObject("HitParticles-" + kind, &Object());
  auto* burst = o->AddComponent<HitParticles>();
  burst->kind = kind;
  bursts_[kind] = burst->Handle<HitParticles>();
  return burst;
}

// The respawn delay is missing from the node's fields because it belongs to the Spawner base,
// which RegisterSpawnerTypes() registers.
void RegisterMiningTypes(engine::TypeRegistry& types) {
  types.Register<Models::MiningResourcesModel>("MiningResourcesModel");
  types.Register<MineableResources>("MineableResources")
      .Field("toolType", &MineableResources::toolType)
      .Field("startAmaunt", &MineableResources::startAmaunt)
      .Field("minLeftAmaunt", &MineableResources::minLeftAmaunt)
      .Field("resourcesItemDefinition", &MineableResources::resourcesItemDefinition)
      .Field("bonusLootSettings", &MineableResources::bonusLootSettings)
      .Field("resourcesVisibleObjects", &MineableResources::resourcesVisibleObjects)
      .Field("emptyResourcesVisibleObjects", &MineableResources::emptyResourcesVisibleObjects)
      .Field("fullKind", &MineableResources::fullKind)
      .Field("emptyKind", &MineableResources::emptyKind)
      .Field("hitboxCollider", &MineableResources::hitboxCollider)
      .Field("outlineColor", &MineableResources::outlineColor)
      .Field("mineExperice", &MineableResources::mineExperice)
      .Field("hitParticles", &MineableResources::hitParticles)
      .Property("Amaunt", &MineableResources::Amaunt, &MineableResources::SetAmaunt);
  types.Register<MineableResourcesSaver>("MineableResourcesSaver")
      .Field("saveKey", &MineableResourcesSaver::saveKey);
  types.Register<IslandResources>("IslandResources")
      .Field("saveKey", &IslandResources::saveKey)
      .Field("rules", &IslandResources::rules)
      .Property("NodeCount", &IslandResources::NodeCount);
}

}  // namespace Keldara
