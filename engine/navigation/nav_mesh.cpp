/*
 * Builds a tiled Detour navigation mesh with Recast, answers path and point queries on it, and
 * turns it into cache bytes and back. The constructor fixes the bounds, input hash and tile grid;
 * Build then makes the tiles, while Deserialize fills the same empty grid from stored ones.
 * Obstacles are kept beside the geometry, and adding or removing one rebuilds the tiles near it
 * through the same BuildTile. Path queries go through FindCorridor, which leaves its polygons in a
 * scratch buffer shared by the queries, so two threads must not search one mesh at once.
 */
#include "engine/navigation/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace engine::navigation {

// Detour can be configured with 64-bit refs. Init's split of the bits and the buffer handed to
// findPath both count on 32.
static_assert(std::is_same_v<dtPolyRef, std::uint32_t>, "the scratch path holds 32-bit refs");

namespace {

// Must not be zero: Detour's default query filter passes a polygon when it shares a flag with the
// filter, so polygons with no flag are never walked.
constexpr unsigned short kWalkableFlag = 1;
constexpr int kMaxVertsPerPoly = 6;
// A longer corridor is cut at this length by Detour; its last polygon is then not the goal's, so
// the path counts as partial.
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 512;
constexpr int kQueryNodes = 16384;
constexpr char kMagic[8] = {'K', 'N', 'A', 'V', 'M', 'E', 'S', 'H'};

// Recast's build steps report through a context; ours keeps quiet and keeps no timers.
class QuietContext final : public rcContext {
 public:
  QuietContext() : rcContext(false) {}
};

// Recast's intermediate results, freed however a tile build ends.
struct RecastParts {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* polys = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  RecastParts() = default;
  // A copy would free the same Recast objects a second time.
  RecastParts(const RecastParts&) = delete;
  RecastParts& operator=(const RecastParts&) = delete;
  // Recast's free functions accept null, so a build that stopped halfway cleans up as well.
  ~RecastParts() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};

// The smallest power of two not below v: 5 gives 8, 8 stays 8, and 0 gives 1.
unsigned NextPow2(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1U;
  return p;
}

// The bits needed to number v things, rounded up: 16 gives 4, 5 gives 3, 1 gives 0.
int Log2(unsigned v) {
  int bits = 0;
  while ((1U << static_cast<unsigned>(bits)) < v) ++bits;
  return bits;
}

// Detour and Recast take three floats in a row, which is how glm lays out a vec3. The pointer is
// good only while the vector lives.
const float* Ptr(const glm::vec3& v) {
  return &v.x;
}

// Little helpers for the cache format: native byte order (the cache never leaves the machine).
class Writer {
 public:
  // Copies the memory of the value, so it suits plain numbers and flat structs; a pointer inside
  // would mean nothing when read back.
  template <typename T>
  void Put(const T& value) {
    out_.append(reinterpret_cast<const char*>(&value), sizeof(T));  // NOLINT: raw bytes
  }
  void PutBytes(const void* data, std::size_t size) {
    out_.append(static_cast<const char*>(data), size);
  }
  std::string& Out() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  // Keeps a view, not a copy: the bytes must outlive the reader and the pointers Take returns.
  explicit Reader(std::string_view in) : in_(in) {}
  template <typename T>
  bool Get(T& value) {
    // The position never passes the end, so the subtraction cannot wrap. A failed read leaves both
    // the value and the position as they were.
    if (in_.size() - at_ < sizeof(T)) return false;
    // Copied rather than cast, since values lie at any offset and may be misaligned.
    std::memcpy(&value, in_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return true;
  }
  const char* Take(std::size_t size) {
    if (in_.size() - at_ < size) return nullptr;
    const char* p = in_.data() + at_;
    at_ += size;
    return p;
  }
  std::size_t Left() const { return in_.size() - at_; }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
};

std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    // char may be signed; without the cast a byte of 0x80 or more would be sign-extended and
    // change the upper bits of the hash too.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h;
}

// Rounds up to a multiple of four: 13 gives 16, 16 stays 16. Detour pads each section of a tile
// this way.
int Align4(int x) {
  return (x + 3) & ~3;
}

// Whether a tile's header fits its size and place, as Detour lays tiles out; Detour itself
// trusts the counts, so a tile that lies about them is refused before it is added.
bool TileFits(const char* data, std::uint32_t size, int maxPolys) {
  if (size < sizeof(dtMeshHeader)) return false;
  dtMeshHeader h{};
  std::memcpy(&h, data, sizeof(h));
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  for (const int n : {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount,
                      h.detailVertCount, h.detailTriCount, h.bvNodeCount, h.offMeshConCount}) {
    // The upper limit also keeps the products below inside an int: 2^20 polygons of some tens of
    // bytes stay far under 2^31.
    if (n < 0 || n > (1 << 20)) return false;
  }
  // A polygon's index has to fit the bits Init left for it in a ref.
  if (h.polyCount > maxPolys) return false;
  const long long expected =
      Align4(static_cast<int>(sizeof(dtMeshHeader))) + Align4(12 * h.vertCount) +
      Align4(static_cast<int>(sizeof(dtPoly)) * h.polyCount) +
      Align4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount) +
      Align4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount) +
      Align4(12 * h.detailVertCount) + Align4(4 * h.detailTriCount) +
      Align4(static_cast<int>(sizeof(dtBVNode)) * h.bvNodeCount) +
      Align4(static_cast<int>(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
  // Exact equality, so a tile with bytes missing or left over is refused alike.
  return expected == static_cast<long long>(size);
}

}  // namespace

const char* NavPathStatusName(NavPathStatus status) {
  switch (status) {
    case NavPathStatus::Complete:
      return "complete";
    case NavPathStatus::Partial:
      return "partial";
    case NavPathStatus::Invalid:
      break;
  }
  // Outside the switch, so a value that is none of the enumerators gets a name as well.
  return "invalid";
}

float NavPath::Length() const {
  float length = 0;
  // Starts at the second corner; a path of no corners or one has length 0.
  for (std::size_t i = 1; i < corners.size(); ++i)
    length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

// Scratch buffers of tile builds, reused from one tile to the next.
struct NavMesh::TileBuilder {
  QuietContext context;
  std::vector<float> vertices;
  std::vector<int> triangles;
  std::vector<unsigned char> areas;
};

NavMesh::NavMesh(NavGeometry geometry, const NavBuildSettings& settings)
    : geometry_(std::move(geometry)), settings_(settings) {
  // Comes before everything that divides by the cell size or rounds by it.
  settings_.Check();
  const auto bounds = geometry_.Bounds();
  if (!bounds) throw std::invalid_argument("a navigation mesh needs terrain or solid geometry");
  bounds_ = *bounds;
  // Room above the highest ground for an agent to stand.
  bounds_.max.y += settings_.agentHeight;
  // Covers the inputs alone; obstacles added later do not change it.
  hash_ = HashNavInputs(geometry_, settings_);
  const float tileWorld = static_cast<float>(settings_.tileSize) * settings_.cellSize;
  // Rounded up so the last tile covers the remainder: with the default tiles of 64 * 0.5 = 32
  // metres, a width of 100 gives 4 columns. Bounds with no width still get one.
  columns_ = std::max(1, static_cast<int>(std::ceil((bounds_.max.x - bounds_.min.x) / tileWorld)));
  rows_ = std::max(1, static_cast<int>(std::ceil((bounds_.max.z - bounds_.min.z) / tileWorld)));
  Init();
}

NavMesh::~NavMesh() {
  // The query points into the mesh, so it goes first.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

void NavMesh::Init() {
  // Detour numbers tiles with whole bits. A grid of 4 by 4 takes 4 bits and leaves 18 for
  // polygons, capped at 16, so 65536 polygons per tile; 16384 tiles take 14 and leave the minimum
  // of 8, so 256.
  const unsigned maxTiles = NextPow2(static_cast<unsigned>(columns_ * rows_));
  const int tileBits = Log2(maxTiles);
  // 32-bit polygon refs: salt, tile and polygon bits share them, and the salt needs ten.
  const int polyBits = 22 - tileBits;
  if (polyBits < 8) {
    throw std::invalid_argument("navigation mesh of " + std::to_string(columns_ * rows_) +
                                " tiles is too many for 32-bit polygon refs; use larger tiles");
  }
  maxPolysPerTile_ = 1 << std::min(polyBits, 16);
  dtNavMeshParams params{};
  // The same corner BuildTile measures its tiles from; with another origin, Detour would look for
  // a point's polygons in the wrong tile.
  params.orig[0] = bounds_.min.x;
  params.orig[1] = bounds_.min.y;
  params.orig[2] = bounds_.min.z;
  params.tileWidth = static_cast<float>(settings_.tileSize) * settings_.cellSize;
  params.tileHeight = params.tileWidth;
  params.maxTiles = static_cast<int>(maxTiles);
  params.maxPolys = maxPolysPerTile_;
  mesh_ = dtAllocNavMesh();
  query_ = dtAllocNavMeshQuery();
  // The mesh is initialised before the query, which is bound to it.
  if (!mesh_ || !query_ || dtStatusFailed(mesh_->init(&params)) ||
      dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
    throw std::runtime_error("Detour could not set up a navigation mesh");
  }
  // Sized once here, because the searches hand Detour the raw pointers together with these same
  // limits.
  pathPolys_.resize(kMaxPathPolys);
  straight_.resize(static_cast<std::size_t>(kMaxCorners) * 3);
}

std::unique_ptr<NavMesh> NavMesh::Build(NavGeometry geometry, const NavBuildSettings& settings) {
  std::unique_ptr<NavMesh> mesh(new NavMesh(std::move(geometry), settings));
  // One set of scratch buffers serves the whole grid. The order of tiles is free, since Detour
  // links a new tile to the neighbours already there.
  TileBuilder builder;
  for (int z = 0; z < mesh->rows_; ++z) {
    for (int x = 0; x < mesh->columns_; ++x) mesh->BuildTile(builder, x, z);
  }
  return mesh;
}

// Collects the triangles in and around the tile, rasterizes them into height spans, cuts out water
// and obstacles, and turns what is left into polygons for Detour. It reads the current obstacles
// and replaces the tile that was there, so calling it again is all an update takes. A tile with
// nothing to walk on is left out of the mesh.
void NavMesh::BuildTile(TileBuilder& b, int tx, int tz) {
  const NavBuildSettings& s = settings_;
  const float tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
  const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  // Neighbouring ground is rasterized too, so erosion and regions come out alike on both sides of
  // a tile edge. With the defaults the radius is 1 cell and the border 4, making the grid 64 + 2 *
  // 4 = 72 cells wide. RebuildTiles computes the same border and must change with it.
  const int border = walkableRadius + 3;

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so coarse cells never let an agent through a
  // lower gap or over a higher step than the settings say. At 0.2 metres a cell, a climb of 0.7
  // becomes 3 cells, or 0.6 metres.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = walkableRadius;
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
  cfg.maxSimplificationError = 1.3F;
  // Recast wants an area in cells: 3 metres at 0.5 is 6 cells a side, so regions under 36 cells
  // are dropped.
  const int regionCells = static_cast<int>(s.regionMinSize / s.cellSize);
  cfg.minRegionArea = regionCells * regionCells;
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  cfg.tileSize = s.tileSize;
  cfg.borderSize = border;
  cfg.width = s.tileSize + border * 2;
  cfg.height = cfg.width;
  cfg.detailSampleDist = s.cellSize * 6;
  cfg.detailSampleMaxError = s.cellHeight;
  const float pad = static_cast<float>(border) * s.cellSize;
  const glm::vec3 tileMin(bounds_.min.x + static_cast<float>(tx) * tileWorld, bounds_.min.y,
                          bounds_.min.z + static_cast<float>(tz) * tileWorld);
  const glm::vec3 tileMax(tileMin.x + tileWorld, bounds_.max.y, tileMin.z + tileWorld);
  const NavBox area{tileMin - glm::vec3(pad, 0, pad), tileMax + glm::vec3(pad, 0, pad)};
  rcVcopy(cfg.bmin, Ptr(area.min));
  rcVcopy(cfg.bmax, Ptr(area.max));

  // Water too deep to wade: its ground is never walked, so sunken terrain is left out.
  auto submerged = [&](const glm::vec3& a, const glm::vec3& c, const glm::vec3& d) {
    for (const NavBox& w : geometry_.Water()) {
      // Lies an agent's height below the wading limit. With the surface at 0 and the defaults it
      // is -2.4: a triangle wholly under that inside one volume is dropped here, while ground at
      // -1 is kept and cut further down by the box marking.
      const float floor = w.max.y - s.maxWadeDepth - s.agentHeight;
      auto in = [&](const glm::vec3& p) {
        return p.x >= w.min.x && p.x <= w.max.x && p.z >= w.min.z && p.z <= w.max.z && p.y < floor;
      };
      if (in(a) && in(c) && in(d)) return true;
    }
    return false;
  };

  // Clearing keeps the capacity, which is what makes the builder worth reusing.
  b.vertices.clear();
  b.triangles.clear();
  auto addTriangle = [&](const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2) {
    if (submerged(p0, p1, p2)) return;
    // Triangles do not share vertices, so the indices simply count on: 0, 1, 2, then 3, 4, 5.
    const int base = static_cast<int>(b.vertices.size() / 3);
    for (const glm::vec3* p : {&p0, &p1, &p2})
      b.vertices.insert(b.vertices.end(), {p->x, p->y, p->z});
    b.triangles.insert(b.triangles.end(), {base, base + 1, base + 2});
  };
  if (const auto& field = geometry_.Terrain()) {
    const glm::vec3 o = geometry_.TerrainOffset();
    const float cell = field->CellSize();
    // The field's plane is a vec2 whose y is world z, hence origin.y against area.min.z below.
    const glm::vec2 origin = field->Origin() + glm::vec2(o.x, o.z);
    // The range of cells under the padded tile, one extra on the low side. Cell c uses samples c
    // and c + 1, so the last cell is Columns() - 2. Where the terrain does not reach the tile, the
    // range is empty and the loops do nothing.
    const int c0 = std::max(0, static_cast<int>(std::floor((area.min.x - origin.x) / cell)) - 1);
    const int r0 = std::max(0, static_cast<int>(std::floor((area.min.z - origin.y) / cell)) - 1);
    const int c1 =
        std::min(field->Columns() - 2, static_cast<int>(std::ceil((area.max.x - origin.x) / cell)));
    const int r1 =
        std::min(field->Rows() - 2, static_cast<int>(std::ceil((area.max.z - origin.y) / cell)));
    auto sample = [&](int c, int r) {
      const glm::vec2 p = field->SamplePosition(c, r);
      return glm::vec3(p.x + o.x, field->At(c, r) + o.y, p.y + o.z);
    };
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        // The diagonal from (c + 1, r) to (c, r + 1), as the physics height field splits cells.
        const glm::vec3 a = sample(c, r);
        const glm::vec3 bz = sample(c, r + 1);
        const glm::vec3 bx = sample(c + 1, r);
        const glm::vec3 d = sample(c + 1, r + 1);
        // Both triangles are wound so that their normals point up; Recast takes a triangle facing
        // down as not walkable.
        addTriangle(a, bz, bx);
        addTriangle(bx, bz, d);
      }
    }
  }
  const auto& sv = geometry_.Vertices();
  const auto& si = geometry_.Indices();
  // An incomplete triple at the end is ignored.
  for (std::size_t i = 0; i + 2 < si.size(); i += 3) {
    const glm::vec3& p0 = sv[si[i]];
    const glm::vec3& p1 = sv[si[i + 1]];
    const glm::vec3& p2 = sv[si[i + 2]];
    const NavBox tri{glm::min(p0, glm::min(p1, p2)), glm::max(p0, glm::max(p1, p2))};
    // A test of boxes only, so some triangles that miss the tile get in; the rasterizer clips them
    // away.
    if (tri.Overlaps(area)) addTriangle(p0, p1, p2);
  }

  // Removed before the check for no triangles, so a tile that lost its ground disappears. It must
  // also be gone before addTile, which refuses an occupied place.
  if (const dtTileRef old = mesh_->getTileRefAt(tx, tz, 0))
    mesh_->removeTile(old, nullptr, nullptr);
  const int triangleCount = static_cast<int>(b.triangles.size() / 3);
  if (triangleCount == 0) return;

  RecastParts parts;
  rcContext* ctx = &b.context;
  parts.solid = rcAllocHeightfield();
  if (!parts.solid || !rcCreateHeightfield(ctx, *parts.solid, cfg.width, cfg.height, cfg.bmin,
                                           cfg.bmax, cfg.cs, cfg.ch)) {
    throw std::runtime_error("Recast could not allocate a height field");
  }
  // Recast sets just the walkable entries, so the rest must start at zero. Steep triangles are
  // still rasterized and stand as obstacles.
  b.areas.assign(static_cast<std::size_t>(triangleCount), 0);
  const int vertexCount = static_cast<int>(b.vertices.size() / 3);
  rcMarkWalkableTriangles(ctx, cfg.walkableSlopeAngle, b.vertices.data(), vertexCount,
                          b.triangles.data(), triangleCount, b.areas.data());
  if (!rcRasterizeTriangles(ctx, b.vertices.data(), vertexCount, b.triangles.data(), b.areas.data(),
                            triangleCount, *parts.solid, cfg.walkableClimb)) {
    throw std::runtime_error("Recast could not rasterize a tile");
  }
  // This pass makes low steps beside walkable ground walkable again, so it runs before the ledge
  // pass, whose result it would otherwise undo.
  rcFilterLowHangingWalkableObstacles(ctx, cfg.walkableClimb, *parts.solid);
  rcFilterLedgeSpans(ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid);
  rcFilterWalkableLowHeightSpans(ctx, cfg.walkableHeight, *parts.solid);

  parts.compact = rcAllocCompactHeightfield();
  if (!parts.compact || !rcBuildCompactHeightfield(ctx, cfg.walkableHeight, cfg.walkableClimb,
                                                   *parts.solid, *parts.compact)) {
    throw std::runtime_error("Recast could not compact a tile");
  }
  // Deep water and obstacles are cut out before erosion, so agents keep their radius off them.
  for (const NavBox& w : geometry_.Water()) {
    const glm::vec3 lo = w.min;
    // The box ends at the wading depth: under a surface at 0 with the default 0.4, ground at -0.3
    // stays walkable and ground at -1 is cut.
    const glm::vec3 hi(w.max.x, w.max.y - s.maxWadeDepth, w.max.z);
    if (NavBox{lo, hi}.Overlaps(area))
      rcMarkBoxArea(ctx, Ptr(lo), Ptr(hi), RC_NULL_AREA, *parts.compact);
  }
  for (const auto& [id, box] : obstacles_) {
    // Reaches down by the agent's height to cut ground without headroom under a raised box. For an
    // agent of 2 metres, a box starting 1.5 above the ground blocks it, one starting 3 above does
    // not.
    const glm::vec3 lo(box.min.x, box.min.y - s.agentHeight, box.min.z);
    if (NavBox{lo, box.max}.Overlaps(area)) {
      rcMarkBoxArea(ctx, Ptr(lo), Ptr(box.max), RC_NULL_AREA, *parts.compact);
    }
  }
  if (!rcErodeWalkableArea(ctx, cfg.walkableRadius, *parts.compact) ||
      !rcBuildLayerRegions(ctx, *parts.compact, cfg.borderSize, cfg.minRegionArea)) {
    throw std::runtime_error("Recast could not find the regions of a tile");
  }
  parts.contours = rcAllocContourSet();
  parts.polys = rcAllocPolyMesh();
  parts.detail = rcAllocPolyMeshDetail();
  if (!parts.contours || !parts.polys || !parts.detail ||
      !rcBuildContours(ctx, *parts.compact, cfg.maxSimplificationError, cfg.maxEdgeLen,
                       *parts.contours) ||
      !rcBuildPolyMesh(ctx, *parts.contours, cfg.maxVertsPerPoly, *parts.polys) ||
      !rcBuildPolyMeshDetail(ctx, *parts.polys, *parts.compact, cfg.detailSampleDist,
                             cfg.detailSampleMaxError, *parts.detail)) {
    throw std::runtime_error("Recast could not build the polygons of a tile");
  }
  rcPolyMesh& pm = *parts.polys;
  if (pm.npolys == 0) return;
  // A higher polygon index would not fit the bits Init gave it.
  if (pm.npolys > maxPolysPerTile_) {
    throw std::runtime_error("a navigation tile holds " + std::to_string(pm.npolys) +
                             " polygons, more than the " + std::to_string(maxPolysPerTile_) +
                             " its refs allow; use smaller tiles");
  }
  for (int i = 0; i < pm.npolys; ++i) {
    pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = pm.verts;
  params.vertCount = pm.nverts;
  params.polys = pm.polys;
  params.polyAreas = pm.areas;
  params.polyFlags = pm.flags;
  params.polyCount = pm.npolys;
  params.nvp = pm.nvp;
  params.detailMeshes = parts.detail->meshes;
  params.detailVerts = parts.detail->verts;
  params.detailVertsCount = parts.detail->nverts;
  params.detailTris = parts.detail->tris;
  params.detailTriCount = parts.detail->ntris;
  // Detour takes these three in metres, whereas the Recast settings above are in cells.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  params.tileX = tx;
  params.tileY = tz;
  params.tileLayer = 0;
  // The bounds of the polygon mesh, not of cfg: Recast has taken the border off them, and the
  // vertices are counted from this corner.
  rcVcopy(params.bmin, pm.bmin);
  rcVcopy(params.bmax, pm.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    throw std::runtime_error("Detour could not make the data of a tile");
  }
  // The flag makes the mesh own the data and free it with the tile, but only once the tile is
  // accepted; on failure it is still ours to free.
  if (dtStatusFailed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(data);
    throw std::runtime_error("Detour refused a built tile");
  }
}

// Rebuilds the tiles the box can influence and returns them. With the defaults the reach is (1 +
// 3) * 0.5 = 2 metres: a box from 31 to 31.5 metres off the origin widens to 29 to 33.5 and so
// touches tiles 0 and 1, although it lies in tile 0.
std::vector<NavTile> NavMesh::RebuildTiles(const NavBox& bounds) {
  const float tileWorld = static_cast<float>(settings_.tileSize) * settings_.cellSize;
  // Border cells of a tile reach into its neighbours; a change there reshapes them too.
  const float reach =
      static_cast<float>(std::ceil(settings_.agentRadius / settings_.cellSize) + 3) *
      settings_.cellSize;
  auto index = [&](float v, float origin) {
    return static_cast<int>(std::floor((v - origin) / tileWorld));
  };
  // Clamped to the grid; a box far outside leaves an empty range, and the result is an empty list.
  const int x0 = std::max(0, index(bounds.min.x - reach, bounds_.min.x));
  const int x1 = std::min(columns_ - 1, index(bounds.max.x + reach, bounds_.min.x));
  const int z0 = std::max(0, index(bounds.min.z - reach, bounds_.min.z));
  const int z1 = std::min(rows_ - 1, index(bounds.max.z + reach, bounds_.min.z));
  lastRebuilt_.clear();
  TileBuilder builder;
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      BuildTile(builder, x, z);
      lastRebuilt_.push_back({x, z});
    }
  }
  return lastRebuilt_;
}

int NavMesh::AddBoxObstacle(const NavBox& box) {
  const int id = nextObstacleId_++;
  // Stored before the rebuild, because BuildTile reads the obstacles from this map.
  obstacles_[id] = box;
  RebuildTiles(box);
  return id;
}

bool NavMesh::RemoveObstacle(int id) {
  const auto it = obstacles_.find(id);
  if (it == obstacles_.end()) return false;
  // Copied because erasing destroys the entry. The rebuild comes after, so the ground returns,
  // except where another obstacle still covers it.
  const NavBox box = it->second;
  obstacles_.erase(it);
  RebuildTiles(box);
  return true;
}

int NavMesh::TileCount() const {
  int count = 0;
  // Detour's public getTile is the const overload, so it is reached through a const reference.
  const dtNavMesh& mesh = *mesh_;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    // Free slots have no header.
    if (tile && tile->header && tile->header->polyCount > 0) ++count;
  }
  return count;
}

int NavMesh::PolygonCount() const {
  int count = 0;
  const dtNavMesh& mesh = *mesh_;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile && tile->header) count += tile->header->polyCount;
  }
  return count;
}

// The ref includes a salt that Detour changes when a tile is removed, so a rebuilt tile has
// another identity. A place without a tile gives 0.
std::uint32_t NavMesh::TileIdentity(NavTile tile) const {
  return static_cast<std::uint32_t>(mesh_->getTileRefAt(tile.x, tile.z, 0));
}

NavTile NavMesh::TileAt(const glm::vec3& point) const {
  int x = 0;
  int z = 0;
  // Counts from the grid's origin without clamping, so a point outside gives a negative index or
  // one past the last tile.
  mesh_->calcTileLoc(Ptr(point), &x, &z);
  return {x, z};
}

NavPath NavMesh::FindPath(const glm::vec3& start, const glm::vec3& end) const {
  NavPath path;
  FindPath(start, end, path);
  return path;
}

// Snaps both ends to the nearest polygons within queryExtents and searches between them. The
// polygons stay in pathPolys_ until the next search, and their number is returned. On 0 there is
// no corridor, and the output arguments must not be used.
int NavMesh::FindCorridor(const glm::vec3& start, const glm::vec3& end, glm::vec3& from,
                          glm::vec3& to, bool& partial) const {
  const dtQueryFilter filter;
  dtPolyRef startRef = 0;
  dtPolyRef endRef = 0;
  query_->findNearestPoly(Ptr(start), Ptr(queryExtents), &filter, &startRef, &from.x);
  query_->findNearestPoly(Ptr(end), Ptr(queryExtents), &filter, &endRef, &to.x);
  if (!startRef || !endRef) return 0;
  int count = 0;
  const dtStatus status = query_->findPath(startRef, endRef, &from.x, &to.x, &filter,
                                           pathPolys_.data(), &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return 0;
  // When the goal cannot be reached, Detour returns the way to the polygon it found closest to it,
  // so the last polygon tells the two cases apart.
  partial = pathPolys_[static_cast<std::size_t>(count - 1)] != endRef;
  return count;
}

// Stops at the corridor and skips the corners, so it costs less than FindPath when only the answer
// matters.
NavPathStatus NavMesh::Reach(const glm::vec3& start, const glm::vec3& end) const {
  glm::vec3 from(0.0F);
  glm::vec3 to(0.0F);
  bool partial = false;
  if (FindCorridor(start, end, from, to, partial) == 0) return NavPathStatus::Invalid;
  return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

void NavMesh::FindPath(const glm::vec3& start, const glm::vec3& end, NavPath& out) const {
  // Set first, so both early returns leave an invalid path without corners, even in a reused one.
  out.status = NavPathStatus::Invalid;
  out.corners.clear();
  glm::vec3 from(0.0F);
  glm::vec3 to(0.0F);
  bool partial = false;
  const int count = FindCorridor(start, end, from, to, partial);
  if (count == 0) return;
  glm::vec3 target = to;
  // The goal is off the corridor here, so the path ends at the closest point of the last polygon
  // reached.
  if (partial) {
    query_->closestPointOnPoly(pathPolys_[static_cast<std::size_t>(count - 1)], &to.x, &target.x,
                               nullptr);
  }
  int corners = 0;
  if (dtStatusFailed(query_->findStraightPath(&from.x, &target.x, pathPolys_.data(), count,
                                              straight_.data(), nullptr, nullptr, &corners,
                                              kMaxCorners))) {
    return;
  }
  // A kept path grows to its longest once, not a few corners at a time.
  constexpr std::size_t kCornerFloor = 64;
  const auto needed = static_cast<std::size_t>(corners);
  // A first path of 5 corners reserves 64, one of 100 reserves 100.
  if (out.corners.capacity() < needed) out.corners.reserve(std::max(needed, kCornerFloor));
  for (int i = 0; i < corners; ++i) {
    const float* p = &straight_[static_cast<std::size_t>(i) * 3];
    out.corners.emplace_back(p[0], p[1], p[2]);
  }
  out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

std::optional<glm::vec3> NavMesh::NearestPoint(const glm::vec3& point, float radius) const {
  // Written as a negation so that a NaN radius fails too; the sum is not finite as soon as one
  // coordinate is NaN or infinite.
  if (!(radius >= 0) || !std::isfinite(point.x + point.y + point.z)) return std::nullopt;
  const dtQueryFilter filter;
  const glm::vec3 extents(radius);
  dtPolyRef ref = 0;
  glm::vec3 nearest(0.0F);
  query_->findNearestPoly(Ptr(point), Ptr(extents), &filter, &ref, &nearest.x);
  // The search covers a box, whose corners lie beyond the radius: for radius 2, a hit 1.5 away
  // along both x and z is 2.12 away and refused.
  if (!ref || glm::distance(nearest, point) > radius) return std::nullopt;
  return nearest;
}

bool NavMesh::IsOnMesh(const glm::vec3& point, float heightTolerance) const {
  if (!std::isfinite(point.x + point.y + point.z)) return false;
  const dtQueryFilter filter;
  // At least a centimetre each way, so a tolerance of 0 still gives the search a box with volume;
  // the return line applies the real tolerance.
  const glm::vec3 extents(0.01F, std::max(heightTolerance, 0.01F), 0.01F);
  dtPolyRef ref = 0;
  glm::vec3 nearest(0.0F);
  bool over = false;
  query_->findNearestPoly(Ptr(point), Ptr(extents), &filter, &ref, &nearest.x, &over);
  // Without the test of over, a point just beside an edge would pass, because the nearest polygon
  // need not lie under it.
  return ref != 0 && over && std::abs(nearest.y - point.y) <= heightTolerance;
}

// Writes the magic, version, input hash, grid, tile count, then each tile's place, size and data,
// and last the checksum. Deserialize reads in the same order, so a change here needs one there and
// a new kNavFormatVersion.
std::string NavMesh::Serialize() const {
  Writer w;
  w.PutBytes(kMagic, sizeof(kMagic));
  w.Put(kNavFormatVersion);
  w.Put(hash_);
  const dtNavMeshParams* params = mesh_->getParams();
  w.Put(*params);
  std::uint32_t count = 0;
  for (int i = 0; i < mesh_->getMaxTiles(); ++i) {
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(*mesh_).getTile(i);
    // Must select the same tiles as the writing loop below, or the stored count is wrong.
    if (tile && tile->header && tile->dataSize > 0) ++count;
  }
  w.Put(count);
  for (int i = 0; i < mesh_->getMaxTiles(); ++i) {
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(*mesh_).getTile(i);
    if (!tile || !tile->header || tile->dataSize <= 0) continue;
    w.Put(static_cast<std::int32_t>(tile->header->x));
    w.Put(static_cast<std::int32_t>(tile->header->y));
    w.Put(static_cast<std::uint32_t>(tile->dataSize));
    w.PutBytes(tile->data, static_cast<std::size_t>(tile->dataSize));
  }
  // Taken before it is appended, so it covers all bytes but itself.
  const std::uint64_t sum = Checksum(w.Out());
  w.Put(sum);
  return std::move(w.Out());
}

// Checks from the outside in: magic, checksum, version, inputs, grid, then every tile. Bytes that
// fail give null and a reason in error; settings or geometry that no mesh can be built from still
// throw, as in Build. Tiles already added go with the mesh on an early return.
std::unique_ptr<NavMesh> NavMesh::Deserialize(std::string_view bytes, NavGeometry geometry,
                                              const NavBuildSettings& settings,
                                              std::string& error) {
  constexpr std::size_t kSumSize = sizeof(std::uint64_t);
  if (bytes.size() < sizeof(kMagic) + kSumSize ||
      std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) {
    error = "not a navigation mesh cache";
    return nullptr;
  }
  std::uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + bytes.size() - kSumSize, kSumSize);
  const std::string_view body = bytes.substr(0, bytes.size() - kSumSize);
  if (Checksum(body) != stored) {
    error = "the checksum does not match (the file is damaged)";
    return nullptr;
  }
  Reader r(body.substr(sizeof(kMagic)));
  std::uint32_t version = 0;
  std::uint64_t hash = 0;
  dtNavMeshParams params{};
  std::uint32_t count = 0;
  // Checked before the rest is read, since another version may lay it out differently.
  if (!r.Get(version) || version != kNavFormatVersion) {
    error = "written in another format (" + std::to_string(version) + ", this build reads " +
            std::to_string(kNavFormatVersion) + ")";
    return nullptr;
  }
  // Sets up the hash and the empty grid from the caller's inputs, to compare the file with; no
  // tile is built.
  std::unique_ptr<NavMesh> mesh(new NavMesh(std::move(geometry), settings));
  if (!r.Get(hash) || hash != mesh->hash_) {
    error = "built from other inputs";
    return nullptr;
  }
  const dtNavMeshParams* expected = mesh->mesh_->getParams();
  if (!r.Get(params)) {
    error = "its tile grid is cut short";
    return nullptr;
  }
  // Exact comparison of floats is right here: equal inputs go through the same arithmetic in Init.
  const bool sameGrid =
      params.orig[0] == expected->orig[0] && params.orig[1] == expected->orig[1] &&
      params.orig[2] == expected->orig[2] && params.tileWidth == expected->tileWidth &&
      params.tileHeight == expected->tileHeight && params.maxTiles == expected->maxTiles &&
      params.maxPolys == expected->maxPolys;
  if (!sameGrid || !r.Get(count)) {
    error = "its tile grid does not match the inputs";
    return nullptr;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int32_t x = 0;
    std::int32_t z = 0;
    std::uint32_t size = 0;
    const char* src = nullptr;
    if (!r.Get(x) || !r.Get(z) || !r.Get(size) || size == 0 || !(src = r.Take(size))) {
      error = "tile " + std::to_string(i) + " is cut short";
      return nullptr;
    }
    // Runs before addTile, which follows the counts in the header without checking them against
    // the size.
    if (!TileFits(src, size, mesh->maxPolysPerTile_) || x < 0 || z < 0 || x >= mesh->columns_ ||
        z >= mesh->rows_) {
      error = "tile " + std::to_string(i) + " does not fit the mesh";
      return nullptr;
    }
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!data) throw std::bad_alloc();
    // The mesh keeps and later frees its tile data, so it needs its own copy from Detour's
    // allocator, not a pointer into the caller's bytes.
    std::memcpy(data, src, size);
    dtTileRef ref = 0;
    if (dtStatusFailed(
            mesh->mesh_->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, &ref))) {
      dtFree(data);
      error = "tile " + std::to_string(i) + " does not read";
      return nullptr;
    }
    const dtMeshTile* tile = mesh->mesh_->getTileByRef(ref);
    // Detour places a tile by its header, so the place stored beside it, checked against the grid
    // above, has to agree.
    if (tile->header->x != x || tile->header->y != z) {
      error = "tile " + std::to_string(i) + " lies off the grid";
      return nullptr;
    }
  }
  if (r.Left() != 0) {
    error = "there is more after the last tile";
    return nullptr;
  }
  return mesh;
}

}  // namespace engine::navigation
