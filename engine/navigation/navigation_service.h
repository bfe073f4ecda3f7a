#pragma once
// The navigation of an engine: the mesh of the island being played, its cache, and the crowd
// that moves every `NavMeshAgent`.
//
// The mesh is made on first use (the first frame with an agent switched on, a path asked for)
// once the active scene holds an island ground with its terrain: read from the cache in the data
// directory when the cache was written for the same inputs, else built tile by tile and written
// there. Programs and tests that never navigate pay nothing; a game that does pays the build once
// per island. When the island's object goes away (another scene) the mesh is dropped with it.
//
// The crowd steps once per frame, before the components' frame step, so what a component
// reads of an agent in a frame (position, remaining distance, arrival) is of that frame.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/nav_mesh.h"

class dtCrowd;

namespace engine {
class Engine;
}

namespace engine::navigation {

class NavMeshAgent;

enum class NavMeshSource : std::uint8_t { None, Built, Cache };

class NavigationService {
 public:
  // `cacheDir`: where built meshes are kept; empty keeps none (as does an empty cache name).
  NavigationService(Engine& engine, std::filesystem::path cacheDir);
  NavigationService(const NavigationService&) = delete;
  NavigationService& operator=(const NavigationService&) = delete;
  ~NavigationService();

  static NavigationService* Find(Engine& engine);

  // How the island's mesh is built; read when it is made.
  NavBuildSettings settings;
  int maxAgents = 1024;

  // The island's mesh, made now if it is not yet; null while the active scene has no island.
  NavMesh* Mesh();
  // The mesh as it stands, without making one.
  NavMesh* CurrentMesh() const { return mesh_.get(); }
  // Navigates over the given geometry from now on (tests, tools, other worlds): read from the
  // cache named `cacheName` when it holds these inputs, else built and written there. Agents
  // switched on are placed on it again. Throws what `NavMesh::Build` throws.
  NavMesh& UseGeometry(NavGeometry geometry, const std::string& cacheName);

  NavMeshSource LastSource() const { return lastSource_; }
  // Why the cache was not used the last time a mesh was made; empty when it was, or when
  // there was none yet.
  const std::string& LastCacheProblem() const { return lastCacheProblem_; }
  double LastMakeMilliseconds() const { return lastMakeMs_; }
  std::filesystem::path CachePath(const std::string& cacheName) const;

  // One crowd step of `seconds`; the engine runs it before every frame step.
  void Step(float seconds);
  std::size_t AgentCount() const { return agentCount_; }

 private:
  friend class NavMeshAgent;

  // The mesh as it stands, once a mesh of a scene gone away is dropped.
  NavMesh* LiveMesh() {
    DropStaleMesh();
    return mesh_.get();
  }
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  dtCrowd* Crowd() const { return crowd_; }
  void MakeCrowd();
  std::unique_ptr<NavMesh> LoadOrBuild(NavGeometry geometry, const std::string& cacheName);
  void DropStaleMesh();
  void Compact();

  Engine& engine_;
  std::filesystem::path cacheDir_;
  std::unique_ptr<NavMesh> mesh_;
  Ref<GameObject> island_;  // the island the mesh was made for, if any
  bool fromIsland_ = false;
  dtCrowd* crowd_ = nullptr;
  std::vector<NavMeshAgent*> agents_;
  std::size_t agentCount_ = 0;
  bool stepping_ = false;
  bool holes_ = false;
  NavMeshSource lastSource_ = NavMeshSource::None;
  std::string lastCacheProblem_;
  double lastMakeMs_ = 0;
  Subscription frame_;
};

}  // namespace engine::navigation
