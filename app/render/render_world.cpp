/*
 * Turns the live components of a scene into plain lists that can be drawn without going back to
 * the scene. GatherScene filters each engine-wide component list down to the given scene and
 * appends to the RenderWorld it is handed, so several scenes can be gathered into one world. It
 * does not empty that world first; Clear does, and must run before a new frame's gathering or the
 * old entries stay.
 */
#include "app/render/render_world.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/visual/visual.h"

namespace Keldara::Render {

void RenderWorld::Clear() {
  hasCamera = false;
  view = RenderView{};
  hasSky = false;
  sky = engine::Sky::Midday();
  terrains.clear();
  waters.clear();
  objects.clear();
  firstPerson.clear();
}

namespace {

// Takes null, so a GetComponent result can be passed straight in.
bool Live(const engine::Component* c) {
  return c && c->IsActiveAndEnabled();
}

// The camera component on this object or the nearest parent that has one.
const engine::GameObject* CameraAbove(const engine::GameObject& object) {
  for (const engine::GameObject* o = object.Parent(); o; o = o->Parent()) {
    if (Live(o->GetComponent<engine::Camera>())) return o;
  }
  return nullptr;
}

// Built from position and rotation alone, so a scale on the camera object does not enter the view.
glm::mat4 ViewMatrixOf(const engine::GameObject& camera) {
  const engine::Transform& t = camera.GetTransform();
  glm::mat4 world = glm::translate(glm::mat4(1.0F), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(world);
}

// The matrix calls multiply on the right, so a vertex is scaled first, then pitched, tilted,
// offset and last placed by the object. The offset is therefore not multiplied by the visual's own
// scale: with scale 2 and offset (0, 1, 0) the model moves by 1, not 2.
void AddVisual(const engine::Visual& v, RenderWorld& out) {
  const engine::GameObject& object = v.Object();
  glm::mat4 m = object.GetTransform().WorldMatrix();
  if (v.offset != glm::vec3(0.0F)) m = glm::translate(m, v.offset);
  if (v.tiltDegrees != 0) m = glm::rotate(m, glm::radians(v.tiltDegrees), glm::vec3(0, 0, 1));
  // About +X a positive angle lifts -Z, the front, so a dip is the negative turn.
  if (v.pitchDegrees != 0) m = glm::rotate(m, glm::radians(-v.pitchDegrees), glm::vec3(1, 0, 0));
  m = glm::scale(m, glm::vec3(v.scale));
  RenderObject r{v.kind, m, v.outlined, v.outlineColor, v.tint};
  if (!v.firstPerson) {
    out.objects.push_back(std::move(r));
    return;
  }
  // Leaves the transform relative to the camera; with no live camera above, it stays in world
  // space.
  if (const engine::GameObject* camera = CameraAbove(object)) {
    r.transform = ViewMatrixOf(*camera) * r.transform;
  }
  out.firstPerson.push_back(std::move(r));
}

// Each list holds the live components of every scene; a scene takes its own.
template <typename T>
const std::vector<T*>& ListedIn(const engine::Scene& scene) {
  return scene.GetEngine().Listed<T>().Items();
}

bool InScene(const engine::Component& c, const engine::Scene& scene) {
  return &c.Object().GetScene() == &scene && c.IsActiveAndEnabled();
}

}  // namespace

void GatherScene(const engine::Scene& scene, RenderWorld& out) {
  for (const engine::Camera* c : ListedIn<engine::Camera>(scene)) {
    // The flag outlives the call, so the first live camera wins across all scenes gathered since
    // Clear.
    if (out.hasCamera || !InScene(*c, scene)) continue;
    const engine::Transform& t = c->Object().GetTransform();
    out.hasCamera = true;
    out.view.position = t.Position();
    out.view.rotation = glm::mat3_cast(t.Rotation());
    out.view.lens = *c;
    break;
  }
  for (const engine::SkySettings* s : ListedIn<engine::SkySettings>(scene)) {
    if (out.hasSky || !InScene(*s, scene)) continue;
    out.hasSky = true;
    out.sky = *s;
  }
  for (const engine::TerrainVisual* t : ListedIn<engine::TerrainVisual>(scene)) {
    if (InScene(*t, scene) && t->heightField) {
      out.terrains.push_back({*t, t->Object().GetTransform().Position()});
    }
  }
  for (const engine::WaterVisual* w : ListedIn<engine::WaterVisual>(scene)) {
    if (!InScene(*w, scene)) continue;
    const glm::vec3 p = w->Object().GetTransform().Position();
    // Only x and z are kept; the object's height is dropped here.
    out.waters.push_back({*w, glm::vec2(p.x, p.z)});
  }
  for (const engine::Visual* v : ListedIn<engine::Visual>(scene)) {
    if (InScene(*v, scene) && !v->kind.empty()) AddVisual(*v, out);
  }
}

}  // namespace Keldara::Render
