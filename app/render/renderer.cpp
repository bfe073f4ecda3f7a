/*
 * Turns a RenderWorld into OpenGL 3.3 draw calls. Construction packs every kind's meshes, at
 * several levels of detail, into one shared vertex and index buffer. Each frame then culls the
 * objects, picks their levels, uploads their transforms to one instance buffer and runs the passes
 * in a fixed order: terrain, objects, outlines, water, sky, first-person layer. The passes lean on
 * each other through shared state: outlines reuse the instances that the object pass uploaded, and
 * water reads the height texture that the terrain pass cached. Terrain and water meshes are kept
 * by their position in the world's lists and rebuilt when their shape changes. All of it needs the
 * same GL context to be current.
 */
#include "app/render/renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "app/render/frustum.h"
#include "app/render/shaders.h"
#include "engine/core/log.h"

namespace Keldara::Render {

namespace {

constexpr GLuint kPosition = 0;
constexpr GLuint kColor = 1;
// A mat4 attribute takes one location per column, so the next free location after this one is 6.
constexpr GLuint kModel = 2;  // four columns: 2 to 5
constexpr GLuint kTint = 6;
constexpr GLuint kNormal = 7;
constexpr float kOutlineWidth = 0.0035F;  // radians of view, about 2.5 pixels at 720p
// A coarser terrain level is accepted while its height error covers less than this on screen.
// Raising it saves triangles at the price of more visible popping.
constexpr float kTerrainErrorPixels = 1.5F;
// Objects whose radius on screen is below these many pixels take the next coarser level;
// below the last they are not drawn.
constexpr float kDetailPixels[kKindDetailLevels] = {28, 7, 0.6F};

// The pointers record whichever buffer is bound to GL_ARRAY_BUFFER, and they are stored in the
// bound vertex array. Bind both before calling this.
void VertexLayout() {
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        BufferOffset(offsetof(Vertex, position)));
  glEnableVertexAttribArray(kColor);
  // Normalised, so a byte of 255 reaches the shader as 1.0. The signed normal bytes below work the
  // same way, with 127 as 1.0.
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        BufferOffset(offsetof(Vertex, color)));
  glEnableVertexAttribArray(kNormal);
  glVertexAttribPointer(kNormal, 4, GL_BYTE, GL_TRUE, sizeof(Vertex),
                        BufferOffset(offsetof(Vertex, normal)));
}

// Leaves the buffer bound, which VertexLayout relies on. An element buffer binding belongs to the
// bound vertex array, so index uploads must come while the right one is bound.
void Upload(GLenum target, const GlBuffer& buffer, std::size_t bytes, const void* data) {
  glBindBuffer(target, buffer.Id());
  glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
}

// Shared by meshes without per-instance data: the instance attributes read these constants.
void ConstantInstance(const glm::mat4& model) {
  // With its array disabled, an attribute reads the constant set by glVertexAttrib. The disabling
  // is stored in the bound vertex array but the constants belong to the context, so they have to
  // be set again for each model matrix.
  for (GLuint i = 0; i < 4; ++i) {
    glDisableVertexAttribArray(kModel + i);
    glVertexAttrib4fv(kModel + i, glm::value_ptr(model[static_cast<int>(i)]));
  }
  glDisableVertexAttribArray(kTint);
  glVertexAttrib4f(kTint, 1, 1, 1, 0);
}

// A little brightness variation between copies of a kind, fixed by where each stands.
glm::vec4 TintAt(const glm::vec3& p) {
  // A cheap hash: the large factor leaves the fraction of the sine looking random, yet the same
  // position gives the same value each frame. A fraction of 0.25 gives a brightness of 0.95, and
  // the range is 0.9 to 1.1. Height plays no part.
  const float h = std::sin(p.x * 12.9898F + p.z * 78.233F) * 43758.5453F;
  const float f = h - std::floor(h);
  return {glm::vec3(0.9F + 0.2F * f), 0.0F};
}

// The columns' lengths are the scales along the model's axes. A scale of (1, 3, 1) gives 3, so a
// bounding sphere grown by it still covers the stretched object.
float LargestScale(const glm::mat4& m) {
  return std::max(
      {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

void SetUniform(GlProgram& p, const char* name, const glm::vec3& v) {
  glUniform3fv(p.Uniform(name), 1, glm::value_ptr(v));
}
void SetUniform(GlProgram& p, const char* name, float v) {
  glUniform1f(p.Uniform(name), v);
}
void SetUniform(GlProgram& p, const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

// Needs a current GL context already, because the member initialisers create programs and buffers.
// BuildKindMeshes reads kinds_ and fills the buffers, so it runs once they all exist.
Renderer::Renderer(KindCatalog kinds, engine::Log* log)
    : kinds_(std::move(kinds)),
      log_(log),
      lit_("lit", shaders::kLitVertex, shaders::kLitFragment),
      outline_("outline", shaders::kOutlineVertex, shaders::kOutlineFragment),
      sky_("sky", shaders::kSkyVertex, shaders::kSkyFragment),
      water_("water", shaders::kWaterVertex, shaders::kWaterFragment),
      objectVao_(MakeVertexArray()),
      skyVao_(MakeVertexArray()),
      objectVertices_(MakeBuffer()),
      objectIndices_(MakeBuffer()),
      instanceBuffer_(MakeBuffer()) {
  BuildKindMeshes();
}

Renderer::~Renderer() = default;

// Appends every mesh to one pair of buffers, so all objects draw from a single vertex array.
// meshes_ is indexed by kind number times kKindDetailLevels plus level: with three levels, kind 2
// owns slots 6 to 8.
void Renderer::BuildKindMeshes() {
  MeshData all;
  auto add = [&](const MeshData& mesh) {
    KindMesh k;
    // Both offsets are taken before the mesh is appended. If the first mesh has 100 vertices and
    // 60 indices, the second gets base vertex 100 and byte offset 240.
    k.baseVertex = static_cast<GLint>(all.vertices.size());
    k.indexOffset = all.indices.size() * sizeof(std::uint32_t);
    k.indexCount = static_cast<GLsizei>(mesh.indices.size());
    const glm::vec3 lo = mesh.BoundsMin();
    const glm::vec3 hi = mesh.BoundsMax();
    k.centre = (lo + hi) * 0.5F;
    // Half the diagonal of the bounds: a 2 by 2 by 1 box gives 1.5. The floor keeps a degenerate
    // mesh from having a zero radius.
    k.radius = std::max(glm::length(hi - lo) * 0.5F, 0.01F);
    // Indices stay local to the kind; the draw adds the base vertex.
    all.vertices.insert(all.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    all.indices.insert(all.indices.end(), mesh.indices.begin(), mesh.indices.end());
    meshes_.push_back(k);
  };
  // Each kind takes kKindDetailLevels slots in a row, finest first.
  int kind = 0;
  // The numbers follow the catalog's iteration order, and meshes_ must grow in the same order for
  // the slot arithmetic to hold.
  for (const auto& [name, recipe] : kinds_.Kinds()) {
    kindIndex_[name] = kind++;
    for (int level = 0; level < kKindDetailLevels; ++level) {
      add(FlatShaded(BuildKindMesh(recipe, level)));
    }
  }
  missingKind_ = kind;
  for (int level = 0; level < kKindDetailLevels; ++level) add(FlatShaded(BuildMissingKindMesh()));

  glBindVertexArray(objectVao_.Id());
  Upload(GL_ARRAY_BUFFER, objectVertices_, all.vertices.size() * sizeof(Vertex),
         all.vertices.data());
  VertexLayout();
  Upload(GL_ELEMENT_ARRAY_BUFFER, objectIndices_, all.indices.size() * sizeof(std::uint32_t),
         all.indices.data());
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Id());
  // A divisor of 1 advances these attributes once per instance instead of once per vertex. Where
  // they read from is left to BindInstances, which sets the pointers before each draw.
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(kModel + i);
    glVertexAttribDivisor(kModel + i, 1);
  }
  glEnableVertexAttribArray(kTint);
  glVertexAttribDivisor(kTint, 1);
  // Unbound so that a later element buffer binding can't replace the one stored in objectVao_.
  glBindVertexArray(0);
}

// An unknown name is added to the map under missingKind_, so later lookups find it at once and the
// warning comes no more than once per name.
int Renderer::KindIndex(const std::string& kind) {
  auto it = kindIndex_.find(kind);
  if (it != kindIndex_.end()) return it->second;
  if (warned_.insert(kind).second && log_) {
    log_->Warning("No look for kind \"" + kind + "\" in kinds.json; drawn as a magenta box.");
  }
  kindIndex_.emplace(kind, missingKind_);
  return missingKind_;
}

// Changes the bound vertex array, which must be objectVao_. An Instance is 64 bytes of matrix and
// 16 of tint, so instance 10 starts at byte 800, its four columns lie at 800, 816, 832 and 848,
// and its tint at 864.
void Renderer::BindInstances(std::size_t firstInstance) {
  // GL 3.3 has no base instance, so the instance attributes are pointed at the range.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Id());
  const std::size_t base = firstInstance * sizeof(Instance);
  for (GLuint i = 0; i < 4; ++i) {
    glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          BufferOffset(base + i * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(kTint, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        BufferOffset(base + offsetof(Instance, tint)));
}

// glUniform writes to the program in use, so call Use() on this same program first.
void Renderer::SetLighting(GlProgram& program, const Lighting& light) {
  SetUniform(program, "uSunDirection", light.sunDirection);
  SetUniform(program, "uSunLight", light.sunLight);
  SetUniform(program, "uAmbientLight", light.ambientLight);
  SetUniform(program, "uFogColor", light.fogColor);
  SetUniform(program, "uFogDensity", light.fogDensity);
  SetUniform(program, "uCameraPosition", light.cameraPosition);
}

// Level 1 gives 0.75 and levels from 3 up give full size. Out-of-range values are clamped: -1
// gives 0.5 and 9 gives 1.
float RenderScaleFor(int qualityLevel) {
  static constexpr float kScales[] = {0.5F, 0.75F, 0.85F, 1, 1, 1};
  constexpr int kLast = static_cast<int>(std::size(kScales)) - 1;
  return kScales[std::clamp(qualityLevel, 0, kLast)];
}

void Renderer::BindTarget(glm::ivec2 size) {
  // The target is kept between frames and remade when it doesn't exist yet or the size differs, as
  // after a window resize or a change of quality.
  if (target_.framebuffer.Id() == 0 || target_.size != size) {
    target_.size = size;
    target_.framebuffer = MakeFramebuffer();
    target_.color = MakeRenderbuffer();
    target_.depth = MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, target_.color.Id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, target_.depth.Id());
    // The stencil bits are needed here as much as in the window, since the outline pass depends on
    // them.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.framebuffer.Id());
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              target_.color.Id());
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              target_.depth.Id());
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      // Reset before throwing. Otherwise the stored size would match on the next call and the
      // incomplete framebuffer would be taken as ready.
      target_ = Target{};
      throw std::runtime_error("the scaled 3D view's framebuffer is not complete");
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer.Id());
}

FrameStats Renderer::Draw(const RenderWorld& world, glm::ivec2 viewport, float scale) {
  stats_ = FrameStats{};
  // Clamping doesn't remove a NaN, so values that aren't finite are replaced by full size first. A
  // scale of 0.1 becomes 0.25.
  scale = std::isfinite(scale) ? std::clamp(scale, 0.25F, 1.0F) : 1.0F;
  // A 1280 by 720 viewport at 0.75 gives 960 by 540. The floor of 1 keeps the target from having
  // an empty side.
  const glm::ivec2 size = glm::max(glm::ivec2(glm::round(glm::vec2(viewport) * scale)), 1);
  // Compared after rounding, so a scale just under 1 that rounds to the same size also skips the
  // extra target and the copy.
  if (size == viewport) {
    DrawScene(world, viewport);
    return stats_;
  }
  GLint window = 0;
  // The caller's framebuffer need not be the default one, so its name is remembered before
  // BindTarget replaces the binding.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
  BindTarget(size);
  DrawScene(world, size);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer.Id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(window));
  // Copies colour alone, so on this path the caller's depth and stencil buffers stay as they were.
  // The scissor test would clip the copy, but DrawScene has left it disabled.
  glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, viewport.x, viewport.y, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
  // DrawScene set the viewport to the smaller size, so the full one is put back for whatever the
  // caller draws next.
  glViewport(0, 0, viewport.x, viewport.y);
  ++stats_.drawCalls;
  return stats_;
}

void Renderer::DrawScene(const RenderWorld& world, glm::ivec2 viewport) {
  const engine::Sky& sky = world.sky;
  const float aspect = static_cast<float>(viewport.x) / static_cast<float>(std::max(viewport.y, 1));
  const engine::CameraLens& lens = world.view.lens;
  const glm::mat4 projection =
      glm::perspective(glm::radians(lens.fieldOfView), aspect, lens.nearPlane, lens.farPlane);
  const glm::mat3& rotation = world.view.rotation;
  // The inverse of the camera's placement: undo the position, then the rotation. The transpose
  // equals the inverse only while the rotation's columns are perpendicular and of unit length.
  const glm::mat4 view =
      glm::transpose(glm::mat4(rotation)) * glm::translate(glm::mat4(1.0F), -world.view.position);
  viewProjection_ = projection * view;
  // At 720 pixels high and a 60 degree field of view this is about 624, so one metre seen from 10
  // metres away spans about 62 pixels. It uses the scaled height, so a reduced resolution also
  // selects coarser levels.
  pixelsPerMetre_ =
      static_cast<float>(viewport.y) / (2 * std::tan(glm::radians(lens.fieldOfView) / 2));

  glViewport(0, 0, viewport.x, viewport.y);
  // glClear obeys the scissor test and the write masks, so whatever state the caller left must be
  // reset before the clear.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(sky.fogColor.r, sky.fogColor.g, sky.fogColor.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  // The sun lights the world only while it is above the horizon.
  const glm::vec3 sunDirection = glm::normalize(sky.sunDirection);
  // Fades the sunlight instead of switching it: none at a height of -0.03 or lower, half at 0.025,
  // full from 0.08. The sky's sun direction must not be zero, as it has been normalised above.
  const float sunUp = glm::smoothstep(-0.03F, 0.08F, sunDirection.y);
  // The values follow the order of Lighting's fields. Five of them share one type, so two swapped
  // by mistake would still compile.
  Lighting light{sunDirection,
                 sky.sunColor * sky.sunIntensity * sunUp,
                 sky.ambientColor * sky.ambientIntensity,
                 sky.fogColor,
                 world.view.position,
                 sky.fogEnabled ? sky.fogDensity : 0.0F};

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  // The order matters. Terrain fills the height texture that water reads, objects fill outlined_
  // and the instance buffer for the outlines, and the first-person layer comes last because it
  // clears the depth and refills that buffer.
  DrawTerrains(world, light);
  DrawObjects(world, light);
  DrawOutlines(light);
  DrawWaters(world, light);
  // The sky after the world and its water: only the pixels still empty are shaded.
  DrawSky(world, projection, rotation);
  DrawFirstPerson(world, light, aspect);

  // The drawing state is switched off again so that it doesn't leak into what the caller draws
  // afterwards.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void Renderer::DrawSky(const RenderWorld& world, const glm::mat4& projection,
                       const glm::mat3& rotation) {
  const engine::Sky& sky = world.sky;
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  sky_.Use();
  // Built from the rotation without the camera's position, so the sky turns with the view but
  // doesn't shift as the camera moves.
  SetUniform(sky_, "uInverseViewProjection",
             glm::inverse(projection * glm::transpose(glm::mat4(rotation))));
  SetUniform(sky_, "uZenith", sky.zenithColor);
  SetUniform(sky_, "uHorizon", sky.horizonColor);
  SetUniform(sky_, "uGround", sky.groundColor);
  SetUniform(sky_, "uFogColor", sky.fogColor);
  // How much the fog hides the horizon: as much as it hides the farthest thing drawn.
  SetUniform(sky_, "uHorizonFog",
             sky.fogEnabled ? 1.0F - std::exp(-sky.fogDensity * world.view.lens.farPlane) : 0.0F);
  SetUniform(sky_, "uAtmosphere", sky.atmosphereThickness);
  SetUniform(sky_, "uSunDirection", glm::normalize(sky.sunDirection));
  // The intensity is capped here for the sky alone; the light on the world uses the full value.
  SetUniform(sky_, "uSunColor", sky.sunColor * std::min(sky.sunIntensity, 1.5F));
  SetUniform(sky_, "uSunVisible", sky.sunIntensity > 0 ? 1.0F : 0.0F);
  SetUniform(sky_, "uMoonDirection", glm::normalize(sky.moonDirection));
  SetUniform(sky_, "uMoonVisible", sky.moonVisible ? 1.0F : 0.0F);
  SetUniform(sky_, "uStars", sky.starsIntensity);
  // This vertex array has no attributes enabled; the three vertices carry no data. A core-profile
  // context still needs one bound in order to draw.
  glBindVertexArray(skyVao_.Id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  stats_.triangles += 1;
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

// Returns the cached mesh for this slot, rebuilding it when the look has changed. The reference
// points into terrains_, so a later call with a higher slot can invalidate it. The look's
// heightField must not be null.
Renderer::TerrainGpu& Renderer::TerrainFor(std::size_t slot, const RenderTerrain& terrain) {
  if (terrains_.size() <= slot) terrains_.resize(slot + 1);
  TerrainGpu& gpu = terrains_[slot];
  const engine::TerrainLook& look = terrain.look;
  // The field is compared by pointer, so new heights have to arrive as a new HeightField. Holding
  // the shared pointer keeps the old one alive, so its address can't be reused by a different
  // field. The offset is left out because it is applied at draw time and needs no rebuild.
  if (gpu.field == look.heightField && gpu.shoreHeight == look.shoreHeight &&
      gpu.rockSlope == look.rockSlope && gpu.snowHeight == look.snowHeight && gpu.vao.Id() != 0) {
    return gpu;
  }
  TerrainMesh mesh = BuildTerrainMesh(look, kinds_.Terrain());
  mesh.mesh = FlatShaded(mesh.mesh);  // keeps the triangles' order, so the levels still hold
  gpu.field = look.heightField;
  gpu.shoreHeight = look.shoreHeight;
  gpu.rockSlope = look.rockSlope;
  gpu.snowHeight = look.snowHeight;
  gpu.vao = MakeVertexArray();
  gpu.vertices = MakeBuffer();
  gpu.indices = MakeBuffer();
  gpu.chunks = std::move(mesh.chunks);
  glBindVertexArray(gpu.vao.Id());
  Upload(GL_ARRAY_BUFFER, gpu.vertices, mesh.mesh.vertices.size() * sizeof(Vertex),
         mesh.mesh.vertices.data());
  VertexLayout();
  Upload(GL_ELEMENT_ARRAY_BUFFER, gpu.indices, mesh.mesh.indices.size() * sizeof(std::uint32_t),
         mesh.mesh.indices.data());
  glBindVertexArray(0);
  const engine::HeightField& f = *look.heightField;
  gpu.heights = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, gpu.heights.Id());
  // Rows of 4-byte floats are tightly packed under this alignment. A leftover value of 8 would
  // misread every field with an odd number of columns.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, f.Columns(), f.Rows(), 0, GL_RED, GL_FLOAT,
               f.Heights().data());
  // The default minifying filter expects mipmaps. With none uploaded, the texture would count as
  // incomplete and couldn't be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return gpu;
}

void Renderer::DrawTerrains(const RenderWorld& world, const Lighting& light) {
  if (world.terrains.empty()) return;
  lit_.Use();
  SetUniform(lit_, "uViewProjection", viewProjection_);
  SetLighting(lit_, light);
  const Frustum frustum(viewProjection_);
  for (std::size_t i = 0; i < world.terrains.size(); ++i) {
    const RenderTerrain& terrain = world.terrains[i];
    TerrainGpu& gpu = TerrainFor(i, terrain);
    glBindVertexArray(gpu.vao.Id());
    ConstantInstance(glm::translate(glm::mat4(1.0F), terrain.offset));
    for (const TerrainChunk& chunk : gpu.chunks) {
      // The chunk bounds are stored without the offset, so they move by the same amount as the
      // model matrix set above.
      const glm::vec3 lo = chunk.boundsMin + terrain.offset;
      const glm::vec3 hi = chunk.boundsMax + terrain.offset;
      if (!frustum.BoxVisible(lo, hi)) continue;
      // The coarsest level whose height error stays under a pixel or so on screen.
      const float distance = std::max(
          glm::length(glm::clamp(light.cameraPosition, lo, hi) - light.cameraPosition), 1.0F);
      // Levels are tried in order up to the first that is too coarse. At 624 pixels per metre, an
      // error of 0.5 m at 300 m covers 1.04 pixels and is accepted, while at 200 m it covers 1.56
      // and is refused. The distance is to the nearest point of the box and at least 1 m, so
      // standing inside a chunk doesn't divide by zero.
      std::size_t level = 0;
      while (level + 1 < chunk.levels.size() &&
             chunk.levels[level + 1].error * pixelsPerMetre_ / distance < kTerrainErrorPixels) {
        ++level;
      }
      const TerrainLevel& l = chunk.levels[level];
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(l.indexCount), GL_UNSIGNED_INT,
                     BufferOffset(l.firstIndex * sizeof(std::uint32_t)));
      ++stats_.drawCalls;
      stats_.triangles += l.indexCount / 3;
    }
  }
}

// Here `kind` is a slot in meshes_, level included, not the number from KindIndex. The caller must
// have put its program in use, bound objectVao_ and uploaded instances_.
void Renderer::DrawInstances(std::size_t kind, std::size_t first, std::size_t count) {
  const KindMesh& mesh = meshes_[kind];
  BindInstances(first);
  glDrawElementsInstancedBaseVertex(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT,
                                    BufferOffset(mesh.indexOffset), static_cast<GLsizei>(count),
                                    mesh.baseVertex);
  ++stats_.drawCalls;
  stats_.triangles +=
      static_cast<std::int64_t>(mesh.indexCount / 3) * static_cast<std::int64_t>(count);
}

void Renderer::DrawObjects(const RenderWorld& world, const Lighting& light) {
  // Clearing the lists keeps their memory, so a steady scene stops allocating for them after the
  // first frames.
  byKind_.resize(meshes_.size());
  for (auto& list : byKind_) list.clear();
  outlined_.clear();
  instances_.clear();
  const Frustum frustum(viewProjection_);
  std::vector<std::pair<int, Instance>> outlinedObjects;
  for (const RenderObject& object : world.objects) {
    // The slot of the finest level. Its bounds serve for culling and for choosing the level,
    // whichever level is drawn in the end.
    const int full = KindIndex(object.kind) * kKindDetailLevels;
    const KindMesh& mesh = meshes_[static_cast<std::size_t>(full)];
    const glm::vec3 centre = glm::vec3(object.transform * glm::vec4(mesh.centre, 1.0F));
    const float radius = mesh.radius * LargestScale(object.transform);
    if (!frustum.SphereVisible(centre, radius)) continue;
    const float pixels =
        radius * pixelsPerMetre_ / std::max(glm::length(centre - light.cameraPosition), 0.01F);
    // A radius of 1 m at 50 m and 624 pixels per metre gives about 12.5 pixels: below 28 but not
    // below 7, so level 1. At 2000 m it is about 0.3, which passes every threshold and drops the
    // object.
    int level = 0;
    while (level < kKindDetailLevels && pixels < kDetailPixels[level]) ++level;
    if (level == kKindDetailLevels) continue;  // smaller than a pixel
    // The outlined object keeps its full shape: the highlight follows it closely.
    const int kind = object.outlined ? full : full + level;
    ++stats_.objects;
    // A tint from play (a hit flash, burning, frost) paints the body over its own colours;
    // otherwise each object gets a little brightness of its own.
    const glm::vec4 tint = object.tint.a > 0 ? object.tint : TintAt(glm::vec3(object.transform[3]));
    const Instance instance{object.transform, tint};
    if (object.outlined) {
      // The instance index is a placeholder. It isn't known until all the per-kind lists have been
      // laid out, and is filled in below.
      outlined_.push_back({kind, 0, object.outlineColor});
      outlinedObjects.emplace_back(kind, instance);
    } else {
      byKind_[static_cast<std::size_t>(kind)].push_back(instance);
    }
  }
  // Everything goes into one buffer: kind by kind, then the outlined ones one by one.
  std::vector<std::pair<std::size_t, std::size_t>> ranges(byKind_.size());
  // Slots holding 3, 0 and 2 instances get the ranges (0, 3), (3, 0) and (3, 2), and the first
  // outlined object then lands at index 5.
  for (std::size_t k = 0; k < byKind_.size(); ++k) {
    ranges[k] = {instances_.size(), byKind_[k].size()};
    instances_.insert(instances_.end(), byKind_[k].begin(), byKind_[k].end());
  }
  // Both lists were appended to together, so the same index means the same object in each.
  for (std::size_t i = 0; i < outlinedObjects.size(); ++i) {
    outlined_[i].instance = instances_.size();
    instances_.push_back(outlinedObjects[i].second);
  }
  if (instances_.empty()) return;

  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Id());
  const std::size_t bytes = instances_.size() * sizeof(Instance);
  // Growing at least twofold keeps reallocations rare: with room for 8000 bytes, a need for 9000
  // raises the capacity to 16000.
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
  }
  // A fresh store each frame, so the driver need not wait for last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

  lit_.Use();
  SetUniform(lit_, "uViewProjection", viewProjection_);
  SetLighting(lit_, light);
  glBindVertexArray(objectVao_.Id());
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    if (ranges[k].second > 0) DrawInstances(k, ranges[k].first, ranges[k].second);
  }
  if (outlined_.empty()) return;
  // Outlined objects mark their pixels in the stencil buffer for the shell pass.
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  // The mark is written where the depth test passes too, so parts of the object hidden behind
  // something stay unmarked.
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  for (const Outlined& o : outlined_)
    DrawInstances(static_cast<std::size_t>(o.kind), o.instance, 1);
  glDisable(GL_STENCIL_TEST);
}

// Draws the outlined instances again with the outline program. It must run after DrawObjects,
// whose uploads and stencil marks it uses, and before DrawFirstPerson overwrites the instance
// buffer.
void Renderer::DrawOutlines(const Lighting& light) {
  if (outlined_.empty()) return;
  outline_.Use();
  SetUniform(outline_, "uViewProjection", viewProjection_);
  SetUniform(outline_, "uCameraPosition", light.cameraPosition);
  SetUniform(outline_, "uWidth", kOutlineWidth);
  glBindVertexArray(objectVao_.Id());
  glEnable(GL_STENCIL_TEST);
  // Skips pixels marked by any outlined body, so the shell shows around the objects and not across
  // them.
  glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glDepthMask(GL_FALSE);
  for (const Outlined& o : outlined_) {
    const KindMesh& mesh = meshes_[static_cast<std::size_t>(o.kind)];
    SetUniform(outline_, "uCentre", mesh.centre);
    SetUniform(outline_, "uColor", kinds_.OutlineColor(o.color));
    DrawInstances(static_cast<std::size_t>(o.kind), o.instance, 1);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_STENCIL_TEST);
}

Renderer::WaterGpu& Renderer::WaterFor(std::size_t slot, const RenderWater& water) {
  if (waters_.size() <= slot) waters_.resize(slot + 1);
  WaterGpu& gpu = waters_[slot];
  // Size and roundness are what force a rebuild. Position, level, colour and alpha are uniforms
  // set for each draw, so they can change every frame at no cost in uploads.
  if (gpu.vao.Id() != 0 && gpu.size == water.look.size && gpu.round == water.look.round) {
    return gpu;
  }
  const MeshData mesh = BuildWaterMesh(water.look);
  gpu.size = water.look.size;
  gpu.round = water.look.round;
  gpu.vao = MakeVertexArray();
  gpu.vertices = MakeBuffer();
  gpu.indices = MakeBuffer();
  gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
  glBindVertexArray(gpu.vao.Id());
  Upload(GL_ARRAY_BUFFER, gpu.vertices, mesh.vertices.size() * sizeof(Vertex),
         mesh.vertices.data());
  VertexLayout();
  Upload(GL_ELEMENT_ARRAY_BUFFER, gpu.indices, mesh.indices.size() * sizeof(std::uint32_t),
         mesh.indices.data());
  glBindVertexArray(0);
  return gpu;
}

void Renderer::DrawWaters(const RenderWorld& world, const Lighting& light) {
  if (world.waters.empty()) return;
  water_.Use();
  // The ground under the water is the first terrain's: its heights give the depth.
  const bool ground = !world.terrains.empty() && !terrains_.empty() && terrains_[0].field;
  // terrains_ keeps its slots from earlier frames, which is why the world's own list is checked as
  // well before the ground is used.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, ground ? terrains_[0].heights.Id() : 0);
  glUniform1i(water_.Uniform("uGround"), 0);
  glUniform1i(water_.Uniform("uHasGround"), ground ? 1 : 0);
  if (ground) {
    const engine::HeightField& f = *terrains_[0].field;
    const glm::vec3 offset = world.terrains[0].offset;
    // The grid's origin is two-dimensional: its y is the world's z, hence offset.z. The vertical
    // offset travels separately in the last component.
    glUniform4f(water_.Uniform("uGroundGrid"), f.Origin().x + offset.x, f.Origin().y + offset.z,
                f.CellSize(), offset.y);
    glUniform2f(water_.Uniform("uGroundSamples"), static_cast<float>(f.Columns()),
                static_cast<float>(f.Rows()));
  }
  SetUniform(water_, "uViewProjection", viewProjection_);
  SetLighting(water_, light);
  // Wrapped every hour, because a float loses the fine steps of a large time: 3725.5 becomes
  // 125.5.
  SetUniform(water_, "uTime", static_cast<float>(std::fmod(world.time, 3600.0)));
  SetUniform(water_, "uZenith", world.sky.zenithColor);
  SetUniform(water_, "uHorizon", world.sky.horizonColor);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Writes depth, so the sky drawn next skips what the water covers.
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);  // seen from below too, when swimming
  // Far surfaces first, so a near one blends over them.
  std::vector<std::size_t> order(world.waters.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto distance = [&](std::size_t i) {
    const RenderWater& w = world.waters[i];
    return glm::length(glm::vec3(w.centre.x, w.look.level, w.centre.y) - light.cameraPosition);
  };
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return distance(a) > distance(b); });
  for (const std::size_t i : order) {
    const RenderWater& w = world.waters[i];
    // The slot is the surface's place in the world's list, not in the sorted order. Otherwise
    // moving the camera would shuffle the cache and force rebuilds. The call may also unbind the
    // vertex array, so binding comes after it.
    WaterGpu& gpu = WaterFor(i, w);
    SetUniform(water_, "uOffset", glm::vec3(w.centre.x, w.look.level, w.centre.y));
    SetUniform(water_, "uColor", w.look.color);
    SetUniform(water_, "uAlpha", w.look.alpha);
    glBindVertexArray(gpu.vao.Id());
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += gpu.indexCount / 3;
  }
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void Renderer::DrawFirstPerson(const RenderWorld& world, const Lighting& light, float aspect) {
  if (world.firstPerson.empty()) return;
  // Its own depth range, so the held item never sinks into a nearby wall.
  glClear(GL_DEPTH_BUFFER_BIT);
  instances_.clear();
  std::vector<std::pair<int, std::size_t>> draws;
  for (const RenderObject& object : world.firstPerson) {
    // These objects skip culling and use the finest level. Each is drawn on its own, with its
    // index into instances_ noted before it is added.
    draws.emplace_back(KindIndex(object.kind) * kKindDetailLevels, instances_.size());
    instances_.push_back({object.transform, glm::vec4(1.0F, 1.0F, 1.0F, 0.0F)});
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Id());
  const std::size_t bytes = instances_.size() * sizeof(Instance);
  instanceCapacity_ = std::max(instanceCapacity_, bytes);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

  // The transforms are in camera space, so the lighting has to be too: the sun direction is turned
  // by the inverse of the view rotation, and the camera sits at the origin.
  const glm::mat3 toCamera = glm::transpose(world.view.rotation);
  Lighting local = light;
  local.sunDirection = toCamera * light.sunDirection;
  local.cameraPosition = glm::vec3(0);
  local.fogDensity = 0;
  lit_.Use();
  // A projection alone, as there is no view matrix to apply. The near plane of 0.01 keeps things
  // held close to the eye from being clipped.
  SetUniform(lit_, "uViewProjection",
             glm::perspective(glm::radians(world.view.lens.fieldOfView), aspect, 0.01F, 50.0F));
  SetLighting(lit_, local);
  glBindVertexArray(objectVao_.Id());
  for (const auto& [kind, instance] : draws)
    DrawInstances(static_cast<std::size_t>(kind), instance, 1);
  stats_.objects += static_cast<int>(draws.size());
}

}  // namespace Keldara::Render
