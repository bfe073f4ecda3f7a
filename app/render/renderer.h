#pragma once
// Draws a RenderWorld with OpenGL 3.3: sky, terrain, low-poly objects (instanced by kind),
// outlines, water and the first-person layer. Needs a current context with depth and
// stencil buffers.

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/gl_resources.h"
#include "app/render/kind_catalog.h"
#include "app/render/mesh_builder.h"
#include "app/render/render_world.h"

namespace engine {
class Log;
}

namespace Keldara::Render {

struct FrameStats {
  int drawCalls = 0;
  std::int64_t triangles = 0;
  int objects = 0;  // objects drawn after culling
};

// The share of the window's resolution the 3D view is drawn at, by the display's quality
// level (the interface is always drawn at the full resolution): the low levels draw fewer
// pixels and scale the picture up. Levels outside the table take the nearest one.
float RenderScaleFor(int qualityLevel);

class Renderer {
 public:
  // Builds every kind's mesh. `log` (may be null) hears about kinds without a recipe.
  Renderer(KindCatalog kinds, engine::Log* log);
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer();

  // Draws into the bound framebuffer's `viewport`; with `scale` below 1 (at least 0.25) the
  // world is drawn at that share of the size and scaled up into it.
  FrameStats Draw(const RenderWorld& world, glm::ivec2 viewport, float scale = 1);

  // Where warnings about kinds without a look go (null: nowhere).
  void SetLog(engine::Log* log) { log_ = log; }

  // The view and projection of the last frame drawn.
  const glm::mat4& ViewProjection() const { return viewProjection_; }

 private:
  struct KindMesh {
    GLint baseVertex = 0;
    std::size_t indexOffset = 0;  // bytes
    GLsizei indexCount = 0;
    glm::vec3 centre{0.0F};
    float radius = 1;
  };
  struct Instance {
    glm::mat4 model;
    glm::vec4 tint;
  };
  struct TerrainGpu {
    std::shared_ptr<const engine::HeightField> field;
    float shoreHeight = 0, rockSlope = 0, snowHeight = 0;
    GlVertexArray vao;
    GlBuffer vertices, indices;
    std::vector<TerrainChunk> chunks;
    GlTexture heights;  // the height field as a texture, for the water's depth
  };
  struct WaterGpu {
    glm::vec2 size{0.0F};
    bool round = false;
    GlVertexArray vao;
    GlBuffer vertices, indices;
    GLsizei indexCount = 0;
  };
  struct Lighting {
    glm::vec3 sunDirection, sunLight, ambientLight, fogColor, cameraPosition;
    float fogDensity;
  };

  // The picture at a lower resolution before it is scaled up.
  struct Target {
    glm::ivec2 size{0};
    GlFramebuffer framebuffer;
    GlRenderbuffer color, depth;
  };

  void BuildKindMeshes();
  // Binds the lower-resolution target of `size`, made or resized as needed.
  void BindTarget(glm::ivec2 size);
  void DrawScene(const RenderWorld& world, glm::ivec2 size);
  // The kind's number; its meshes start at number * kKindDetailLevels.
  int KindIndex(const std::string& kind);
  void BindInstances(std::size_t firstInstance);
  static void SetLighting(GlProgram& program, const Lighting& light);
  TerrainGpu& TerrainFor(std::size_t slot, const RenderTerrain& terrain);
  WaterGpu& WaterFor(std::size_t slot, const RenderWater& water);

  void DrawSky(const RenderWorld& world, const glm::mat4& projection, const glm::mat3& rotation);
  void DrawTerrains(const RenderWorld& world, const Lighting& light);
  void DrawObjects(const RenderWorld& world, const Lighting& light);
  void DrawOutlines(const Lighting& light);
  void DrawWaters(const RenderWorld& world, const Lighting& light);
  void DrawFirstPerson(const RenderWorld& world, const Lighting& light, float aspect);
  void DrawInstances(std::size_t kind, std::size_t first, std::size_t count);

  KindCatalog kinds_;
  engine::Log* log_;
  std::unordered_map<std::string, int> kindIndex_;
  std::vector<KindMesh> meshes_;  // kKindDetailLevels per kind, finest first
  int missingKind_ = 0;
  std::set<std::string, std::less<>> warned_;

  GlProgram lit_, outline_, sky_, water_;
  GlVertexArray objectVao_, skyVao_;
  GlBuffer objectVertices_, objectIndices_, instanceBuffer_;
  std::size_t instanceCapacity_ = 0;
  std::vector<TerrainGpu> terrains_;
  std::vector<WaterGpu> waters_;
  Target target_;

  // Per-frame scratch, kept to reuse its memory.
  std::vector<std::vector<Instance>> byKind_;
  std::vector<Instance> instances_;
  struct Outlined {
    int kind;
    std::size_t instance;
    int color;
  };
  std::vector<Outlined> outlined_;
  glm::mat4 viewProjection_{1.0F};
  float pixelsPerMetre_ = 1;  // on screen, of something one metre away
  FrameStats stats_;
};

}  // namespace Keldara::Render
