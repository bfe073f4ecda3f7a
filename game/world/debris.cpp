/*
 * Places debris when an object is destroyed and takes it away again after a delay. Two components
 * share the same cycle: enabling subscribes to the object's destruction, the callback instantiates
 * templates from the content library, and a routine removes them later. One places a list of parts
 * with their own offsets, the other a single template at its owner's pose. Each keeps handles to
 * what it placed and the pending removal routine, so that a new placement or a disable can cancel
 * both.
 */
#include "game/world/debris.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/world/spawners.h"

namespace Keldara {

namespace {

// Returns null after logging when the name is empty, the content library is absent or
// instantiation throws, so one bad template does not stop the caller's other parts.
engine::GameObject* InstantiatePart(engine::Component& owner, const std::string& templateName,
                                    engine::GameObject& parent) {
  engine::Engine& engine = owner.GetEngine();
  auto* content = engine.GetServices().Find<engine::ContentLibrary>();
  if (templateName.empty() || !content) {
    engine.GetLog().Error(owner.Object().Path() + ": no debris template to place" +
                          (templateName.empty() ? "" : " (\"" + templateName + "\")"));
    return nullptr;
  }
  try {
    return content->Instantiate(templateName, owner.Object().GetScene(), &parent);
  } catch (const std::exception& e) {
    engine.GetLog().Error(owner.Object().Path() + ": " + e.what());
    return nullptr;
  }
}

// A handle whose object has gone, or is already waiting to be destroyed, is skipped, so removing
// twice does no harm.
void DestroyPart(const engine::Ref<engine::GameObject>& part) {
  if (engine::GameObject* o = part.Get(); o && !o->IsPendingDestroy()) o->GetScene().Destroy(o);
}

}  // namespace

void to_json(nlohmann::json& j, const DestroyedPartSettings& s) {
  j = {{"template", s.templateName}, {"position", s.position}, {"rotation", s.rotation}};
}

// "template" is required and throws when absent; a missing position or rotation leaves the value
// already in `s`.
void from_json(const nlohmann::json& j, DestroyedPartSettings& s) {
  j.at("template").get_to(s.templateName);
  if (j.contains("position")) j.at("position").get_to(s.position);
  if (j.contains("rotation")) j.at("rotation").get_to(s.rotation);
}

// ---- DestroyedObjectParts ----

void DestroyedObjectParts::OnEnabled() {
  destroyed_ = OnDestroyedOf(Object(), [this] { PlaceParts(); });
}

void DestroyedObjectParts::OnDisabled() {
  destroyed_.Reset();
  // The pending removal is stopped and its handle cleared, so a later PlaceParts does not try to
  // stop a routine that has ended.
  StopAllRoutines();
  removal_ = {};
  RemoveParts();
}

void DestroyedObjectParts::PlaceParts() {
  // The old timer must go first: with a delay of 5 s, placing at 0 s and again at 2 s would
  // otherwise remove the new parts at 5 s instead of 7 s.
  if (removal_) StopRoutine(removal_);
  RemoveParts();
  engine::GameObject& parent = partsParent ? *partsParent : Object();
  for (const DestroyedPartSettings& settings : partsSettings) {
    engine::GameObject* part = InstantiatePart(*this, settings.templateName, parent);
    if (!part) continue;
    engine::Transform& t = part->GetTransform();
    t.SetLocalPosition({settings.position[0], settings.position[1], settings.position[2]});
    // Settings hold Euler angles in degrees: {0, 90, 0} is a quarter turn about the parent's y
    // axis.
    t.SetLocalRotation(glm::quat(
        glm::radians(glm::vec3(settings.rotation[0], settings.rotation[1], settings.rotation[2]))));
    part->SetActive(true);
    parts_.push_back(part->Handle());
  }
  removal_ = StartRoutine(RemoveLater(disablePartsDelay));
}

std::vector<engine::GameObject*> DestroyedObjectParts::Parts() const {
  std::vector<engine::GameObject*> out;
  for (const auto& ref : parts_) {
    if (engine::GameObject* o = ref.Get(); o && !o->IsPendingDestroy()) out.push_back(o);
  }
  return out;
}

engine::Routine DestroyedObjectParts::RemoveLater(double seconds) {
  co_await engine::WaitSeconds{seconds};
  // Cleared because this routine is about to finish and must not be stopped afterwards.
  removal_ = {};
  RemoveParts();
}

void DestroyedObjectParts::RemoveParts() {
  for (const auto& part : parts_) DestroyPart(part);
  parts_.clear();
}

// ---- PartsSpawner ----

void PartsSpawner::OnEnabled() {
  destroyed_ = OnDestroyedOf(Object(), [this] { SpawnParts(); });
}

void PartsSpawner::OnDisabled() {
  destroyed_.Reset();
  StopAllRoutines();
  removal_ = {};
  RemoveParts();
}

void PartsSpawner::SpawnParts() {
  if (removal_) StopRoutine(removal_);
  RemoveParts();
  engine::GameObject* part = InstantiatePart(*this, partsTemplate, Object());
  // No timer is started when nothing was placed.
  if (!part) return;
  part->GetTransform().SetPosition(GetTransform().Position());
  part->GetTransform().SetRotation(GetTransform().Rotation());
  parts_ = part->Handle();
  removal_ = StartRoutine(RemoveLater(partsLifetime));
}

engine::GameObject* PartsSpawner::Parts() const {
  engine::GameObject* o = parts_.Get();
  return o && !o->IsPendingDestroy() ? o : nullptr;
}

engine::Routine PartsSpawner::RemoveLater(double seconds) {
  co_await engine::WaitSeconds{seconds};
  removal_ = {};
  RemoveParts();
}

void PartsSpawner::RemoveParts() {
  DestroyPart(parts_);
  parts_ = {};
}

void RegisterDebrisTypes(engine::TypeRegistry& types) {
  types.Register<DestroyedObjectParts>("DestroyedObjectParts")
      .Field("partsSettings", &DestroyedObjectParts::partsSettings)
      .Field("partsParent", &DestroyedObjectParts::partsParent)
      .Field("disablePartsDelay", &DestroyedObjectParts::disablePartsDelay)
      .Method("PlaceParts", &DestroyedObjectParts::PlaceParts);
  types.Register<PartsSpawner>("PartsSpawner")
      .Field("partsTemplate", &PartsSpawner::partsTemplate)
      .Field("partsLifetime", &PartsSpawner::partsLifetime)
      .Method("SpawnParts", &PartsSpawner::SpawnParts);
}

}  // namespace Keldara
