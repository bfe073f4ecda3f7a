/*
 * Keeps an engine's navigation mesh and the crowd on it, and steps the registered agents before
 * each frame. The mesh comes from geometry given to UseGeometry or, when first needed, from the
 * active scene's island, and is read from a cache file if that fits the inputs. The crowd points
 * into its mesh, so to replace the mesh the agents leave and the crowd is freed first. Agents that
 * unregister during a step leave null entries in agents_, which Compact closes afterwards.
 */
#include "engine/navigation/navigation_service.h"

#include <DetourCrowd.h>

#include <chrono>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/navigation/island_geometry.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/save/safe_file.h"
#include "engine/save/save_paths.h"

namespace engine::navigation {

namespace {

constexpr float kMaxAgentRadius = 2;
constexpr const char* kIslandCacheName = "island";

// Four steering qualities: none, then ever more samples of the velocities around an agent.
void SetAvoidanceQualities(dtCrowd& crowd) {
  // Copied from entry 0, so that values not set here keep Detour's defaults. Divisions times rings
  // times depth gives about 10, 28 and 63 samples for entries 1 to 3, which an agent's
  // avoidanceQuality picks.
  dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
  params.velBias = 0.5F;
  params.adaptiveDivs = 5;
  params.adaptiveRings = 2;
  params.adaptiveDepth = 1;
  crowd.setObstacleAvoidanceParams(1, &params);
  params.adaptiveDivs = 7;
  params.adaptiveRings = 2;
  params.adaptiveDepth = 2;
  crowd.setObstacleAvoidanceParams(2, &params);
  params.adaptiveDivs = 7;
  params.adaptiveRings = 3;
  params.adaptiveDepth = 3;
  crowd.setObstacleAvoidanceParams(3, &params);
}

}  // namespace

NavigationService::NavigationService(Engine& engine, std::filesystem::path cacheDir)
    : engine_(engine), cacheDir_(std::move(cacheDir)) {
  engine.GetServices().Add(*this);
  frame_ = engine.OnBeforeFrame().Subscribe([this] { Step(engine_.GetTime().deltaTime); });
}

NavigationService::~NavigationService() {
  // Agents still registered outlive the crowd only as idle components.
  for (NavMeshAgent* agent : agents_) {
    if (agent) {
      agent->crowdIndex_ = -1;
      // With this cleared, a later OnDisabled does not call back into the destroyed service.
      agent->service_ = nullptr;
    }
  }
  dtFreeCrowd(crowd_);
  // Another service may be the registered one by now; that one is left in place.
  if (Find(engine_) == this) engine_.GetServices().Remove<NavigationService>();
}

NavigationService* NavigationService::Find(Engine& engine) {
  return engine.GetServices().Find<NavigationService>();
}

std::filesystem::path NavigationService::CachePath(const std::string& cacheName) const {
  if (cacheDir_.empty() || cacheName.empty()) return {};
  return cacheDir_ / (cacheName + ".navmesh");
}

void NavigationService::DropStaleMesh() {
  // A mesh from UseGeometry is kept whatever the scene does; an island's mesh goes once its island
  // is gone. The agents stay registered and enter again when there is a new mesh.
  if (!fromIsland_ || island_) return;
  for (NavMeshAgent* agent : agents_) {
    if (agent) agent->Leave();
  }
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  mesh_.reset();
  fromIsland_ = false;
}

NavMesh* NavigationService::Mesh() {
  DropStaleMesh();
  if (mesh_) return mesh_.get();
  Scene* scene = engine_.ActiveScene();
  if (!scene) return nullptr;
  auto island = GatherIslandGeometry(*scene);
  if (!island) return nullptr;
  try {
    UseGeometry(std::move(island->geometry), kIslandCacheName);
  } catch (const std::exception& e) {
    engine_.GetLog().Error(std::string("navigation: the island's mesh could not be built: ") +
                           e.what());
    return nullptr;
  }
  // Set after UseGeometry, which clears both of these for geometry of other origin.
  island_ = island->island;
  fromIsland_ = true;
  engine_.GetLog().Info("navigation: the island's mesh of " + std::to_string(mesh_->TileCount()) +
                        " tiles was " +
                        (lastSource_ == NavMeshSource::Cache ? "read from the cache" : "built") +
                        " in " + std::to_string(static_cast<int>(lastMakeMs_)) + " ms");
  return mesh_.get();
}

std::unique_ptr<NavMesh> NavigationService::LoadOrBuild(NavGeometry geometry,
                                                        const std::string& cacheName) {
  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
        .count();
  };
  lastCacheProblem_.clear();
  const std::filesystem::path path = CachePath(cacheName);
  if (!path.empty()) {
    std::string bytes;
    std::string error;
    const ReadStatus read = ReadWholeFile(path, bytes, error);
    if (read == ReadStatus::Ok) {
      // The geometry is copied here and moved only into Build, which still needs it when the cache
      // is refused.
      if (auto mesh = NavMesh::Deserialize(bytes, geometry, settings, error)) {
        lastSource_ = NavMeshSource::Cache;
        lastMakeMs_ = elapsed();
        return mesh;
      }
      lastCacheProblem_ = error;
      engine_.GetLog().Warning("navigation cache " + path.string() + " is not used (" + error +
                               "); the mesh is built again");
    } else if (read == ReadStatus::Missing) {
      lastCacheProblem_ = "there is no cache yet";
    } else {
      lastCacheProblem_ = error;
      engine_.GetLog().Warning("navigation cache: " + error + "; the mesh is built again");
    }
  }
  auto mesh = NavMesh::Build(std::move(geometry), settings);
  lastSource_ = NavMeshSource::Built;
  lastMakeMs_ = elapsed();
  if (!path.empty()) {
    std::string error;
    // A failed write only warns: the mesh in memory is good, and the next run builds it again.
    if (!EnsureDirectory(path.parent_path(), error) ||
        !WriteFileAtomically(path, mesh->Serialize(), error)) {
      engine_.GetLog().Warning("navigation cache could not be written: " + error);
    }
  }
  return mesh;
}

NavMesh& NavigationService::UseGeometry(NavGeometry geometry, const std::string& cacheName) {
  // Made before anything is torn down, so if the build throws, the old mesh, crowd and agents are
  // untouched.
  auto mesh = LoadOrBuild(std::move(geometry), cacheName);
  for (NavMeshAgent* agent : agents_) {
    if (agent) agent->Leave();
  }
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  mesh_ = std::move(mesh);
  island_.Reset();
  fromIsland_ = false;
  MakeCrowd();
  // Entering may switch an agent off, which leaves a hole in the list (compacted after).
  const bool wasStepping = stepping_;
  stepping_ = true;
  for (NavMeshAgent* agent : agents_) {
    if (agent) agent->Enter();
  }
  stepping_ = wasStepping;
  if (!stepping_) Compact();
  return *mesh_;
}

void NavigationService::MakeCrowd() {
  crowd_ = dtAllocCrowd();
  if (!crowd_ || !crowd_->init(maxAgents, kMaxAgentRadius, &mesh_->Detour())) {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    throw std::runtime_error("DetourCrowd could not be set up");
  }
  SetAvoidanceQualities(*crowd_);
}

void NavigationService::Register(NavMeshAgent& agent) {
  agent.service_ = this;
  // The agent remembers its index, so Unregister clears the entry without a search; Compact has to
  // update it when entries move.
  agent.serviceSlot_ = agents_.size();
  agents_.push_back(&agent);
  ++agentCount_;
}

void NavigationService::Unregister(NavMeshAgent& agent) {
  if (agent.service_ != this) return;
  // Before service_ is cleared, since Leave reaches the crowd through it.
  agent.Leave();
  agents_[agent.serviceSlot_] = nullptr;
  agent.service_ = nullptr;
  --agentCount_;
  holes_ = true;
  if (!stepping_) Compact();
}

void NavigationService::Compact() {
  if (!holes_) return;
  std::size_t kept = 0;
  for (NavMeshAgent* agent : agents_) {
    if (!agent) continue;
    // [A, null, B, null, C] becomes [A, B, C] with slots 0, 1, 2. `kept` does not pass the entry
    // being read, so nothing unread is overwritten.
    agent->serviceSlot_ = kept;
    agents_[kept++] = agent;
  }
  agents_.resize(kept);
  holes_ = false;
}

void NavigationService::Step(float seconds) {
  // Without agents no mesh is made here, which spares such a scene the build.
  if (agentCount_ == 0) return;
  DropStaleMesh();
  if (!mesh_ && !Mesh()) return;
  if (!crowd_ || seconds <= 0) return;
  stepping_ = true;
  // Indices: agents switched off meanwhile leave holes, compacted after the step.
  const std::size_t count = agents_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (NavMeshAgent* agent = agents_[i]) {
      if (agent->crowdIndex_ < 0) {
        // Enter has just synced parameters and position, so BeforeCrowdStep is not needed this
        // time.
        agent->Enter();
      } else {
        agent->BeforeCrowdStep();
      }
    }
  }
  crowd_->update(seconds, nullptr);
  for (std::size_t i = 0; i < count; ++i) {
    if (NavMeshAgent* agent = agents_[i]) agent->AfterCrowdStep(seconds);
  }
  stepping_ = false;
  Compact();
}

}  // namespace engine::navigation
