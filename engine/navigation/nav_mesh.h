#pragma once
// A tiled navigation mesh on Recast/Detour. The world is cut into square tiles that are built
// one by one from the same geometry, so a later change (a placed wall, a box obstacle) rebuilds
// only the tiles it touches while agents keep walking on the others.
//
// Queries are in world space. A point is looked up on the mesh within `queryExtents` (half
// sizes of a box around it); a path is complete when it ends on the polygon of its goal,
// partial when it ends as near the goal as the mesh allows, invalid when either end is off the
// mesh.

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/navigation/nav_geometry.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine::navigation {

enum class NavPathStatus : std::uint8_t { Complete, Partial, Invalid };
const char* NavPathStatusName(NavPathStatus status);

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<glm::vec3> corners;  // from the start point on the mesh to the path's end
  float Length() const;
};

struct NavTile {
  int x = 0;
  int z = 0;
  bool operator==(const NavTile&) const = default;
};

class NavMesh {
 public:
  // Builds every tile. Throws std::invalid_argument for settings that cannot be built with or
  // empty geometry, std::runtime_error when Detour refuses the mesh.
  static std::unique_ptr<NavMesh> Build(NavGeometry geometry, const NavBuildSettings& settings);
  // The tiles written by `Serialize` for the same inputs; null with `error` saying what is
  // wrong with `bytes` (damaged, another format, other inputs), so the caller rebuilds.
  static std::unique_ptr<NavMesh> Deserialize(std::string_view bytes, NavGeometry geometry,
                                              const NavBuildSettings& settings, std::string& error);

  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;
  ~NavMesh();

  // Every tile with its header, the hash of the inputs and a checksum.
  std::string Serialize() const;

  const NavBuildSettings& Settings() const { return settings_; }
  const NavGeometry& Geometry() const { return geometry_; }
  std::uint64_t InputHash() const { return hash_; }
  int TileColumns() const { return columns_; }
  int TileRows() const { return rows_; }
  // Tiles holding any polygon.
  int TileCount() const;
  int PolygonCount() const;
  // An identity of the tile's current build (changes whenever the tile is rebuilt); 0 when it
  // holds nothing.
  std::uint32_t TileIdentity(NavTile tile) const;
  // The tile holding a world point (it may lie outside the grid).
  NavTile TileAt(const glm::vec3& point) const;

  // Half sizes of the box a query point is looked up in.
  glm::vec3 queryExtents{2.0F, 4.0F, 2.0F};

  NavPath FindPath(const glm::vec3& start, const glm::vec3& end) const;
  // The same into `out`, whose corner storage is reused.
  void FindPath(const glm::vec3& start, const glm::vec3& end, NavPath& out) const;
  // Only whether a path is complete, partial or invalid: no corners are made.
  NavPathStatus Reach(const glm::vec3& start, const glm::vec3& end) const;
  // The nearest point of the mesh no farther than `radius` from `point`.
  std::optional<glm::vec3> NearestPoint(const glm::vec3& point, float radius) const;
  // Whether the point lies over a polygon with the mesh surface within `heightTolerance`.
  bool IsOnMesh(const glm::vec3& point, float heightTolerance = 0.5F) const;

  // A box that agents cannot cross (a placed wall, a crate); rebuilds the tiles it covers.
  // Returns its id for removal.
  int AddBoxObstacle(const NavBox& box);
  bool RemoveObstacle(int id);
  std::size_t ObstacleCount() const { return obstacles_.size(); }
  // Rebuilds the tiles whose area meets the box from the geometry and obstacles; returns them.
  std::vector<NavTile> RebuildTiles(const NavBox& bounds);
  // The tiles the last change rebuilt.
  const std::vector<NavTile>& LastRebuiltTiles() const { return lastRebuilt_; }

  dtNavMesh& Detour() const { return *mesh_; }
  dtNavMeshQuery& Query() const { return *query_; }

 private:
  struct TileBuilder;
  NavMesh(NavGeometry geometry, const NavBuildSettings& settings);
  void Init();
  // Builds one tile's data and puts it in the mesh, replacing what was there.
  void BuildTile(TileBuilder& builder, int x, int z);
  // The polygon corridor between the two points into `pathPolys_`; its length, 0 when there
  // is none. `from`/`to` get the points on the mesh, `partial` whether it stops short.
  int FindCorridor(const glm::vec3& start, const glm::vec3& end, glm::vec3& from, glm::vec3& to,
                   bool& partial) const;

  NavGeometry geometry_;
  NavBuildSettings settings_;
  std::uint64_t hash_ = 0;
  NavBox bounds_;
  int columns_ = 0;
  int rows_ = 0;
  int maxPolysPerTile_ = 0;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::map<int, NavBox> obstacles_;
  int nextObstacleId_ = 1;
  std::vector<NavTile> lastRebuilt_;
  // Scratch of the path query, kept so that a query does not allocate.
  mutable std::vector<std::uint32_t> pathPolys_;
  mutable std::vector<float> straight_;
};

}  // namespace engine::navigation
