/*
 * Turns the scenery JSON into collider descriptions per kind and puts such a description on an
 * object as components. ReadSceneryColliders goes through the kinds, ReadKind through a kind's
 * shapes, and ReadShape reads one shape; each level wraps its JSON in a ShapeFields that knows its
 * own pointer, so an error names the exact spot. The first bad value throws, so a caller gets the
 * complete map or none. AddSceneryColliders does no checks of its own and relies on the values
 * having been validated.
 */
#include "engine/character/scenery_colliders.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/content/content_error.h"
#include "engine/core/json_path.h"

namespace engine::character {

namespace {

using Json = nlohmann::json;

// One JSON object of the file with the pointer it sits at, for errors.
class ShapeFields {
 public:
  // Keeps references to the JSON and the file name, so both must outlive this object; the pointer
  // is its own copy. The members are set before the body runs, which lets it call Fail already.
  ShapeFields(const Json& j, std::string pointer, const std::string& file)
      : j_(j), pointer_(std::move(pointer)), file_(file) {
    if (!j.is_object()) Fail("", "expected an object");
  }

  // An empty key reports the object itself instead of a member. Because this does not return,
  // callers may use a value straight after the check that guards it.
  [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
    throw ContentError(file_, key.empty() ? pointer_ : JsonPointerChild(pointer_, key), what);
  }
  void AllowOnly(std::initializer_list<const char*> keys) const {
    for (const auto& item : j_.items()) {
      if (std::none_of(keys.begin(), keys.end(),
                       [&item](const char* k) { return item.key() == k; })) {
        Fail(item.key(), "unknown key");
      }
    }
  }
  const Json* Find(const char* key) const {
    const auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }
  // A positive size up to a kilometre: scenery, not terrain.
  float Length(const char* key, float fallback) const {
    const Json* v = Find(key);
    if (!v) return fallback;
    // Writing !(x > 0) instead of x <= 0 refuses NaN as well. 0 fails and 1000 passes.
    if (!v->is_number() || !(v->get<double>() > 0) || v->get<double>() > 1000) {
      Fail(key, "expected a length in metres above 0 and at most 1000, got " + v->dump());
    }
    return v->get<float>();
  }
  glm::vec3 Vector(const char* key, glm::vec3 fallback, bool positive) const {
    const Json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_array() || v->size() != 3) Fail(key, "expected [x, y, z], got " + v->dump());
    glm::vec3 out(0.0F);
    for (int i = 0; i < 3; ++i) {
      const Json& n = (*v)[static_cast<std::size_t>(i)];
      // A non-number is turned into NaN, so the finite test below refuses it along with real
      // infinities.
      const double d = n.is_number() ? n.get<double>() : NAN;
      // The limit of 1000 applies to both signs, and `positive` also rules out 0: [1, 0, 1] is
      // fine as "at" but refused as "size".
      if (!std::isfinite(d) || std::abs(d) > 1000 || (positive && !(d > 0))) {
        Fail(key, std::string("expected [x, y, z] of ") +
                      (positive ? "lengths above 0" : "numbers") + " within 1000 metres, got " +
                      v->dump());
      }
      out[i] = static_cast<float>(d);
    }
    return out;
  }
  const std::string& Pointer() const { return pointer_; }
  const std::string& File() const { return file_; }

 private:
  const Json& j_;
  std::string pointer_;
  const std::string& file_;
};

SceneryShape ReadShape(const ShapeFields& f) {
  f.AllowOnly({"shape", "at", "size", "radius", "height", "direction"});
  const Json* type = f.Find("shape");
  const std::string name = type && type->is_string() ? type->get<std::string>() : "";
  // The struct's defaults double as the fallbacks: a shape with nothing but "sphere" becomes a
  // ball of radius 0.5 at the kind's origin.
  SceneryShape s;
  s.at = f.Vector("at", s.at, false);
  if (name == "box") {
    s.type = SceneryShape::Type::Box;
    s.size = f.Vector("size", s.size, true);
  } else if (name == "sphere") {
    s.type = SceneryShape::Type::Sphere;
    s.radius = f.Length("radius", s.radius);
  } else if (name == "capsule") {
    s.type = SceneryShape::Type::Capsule;
    s.radius = f.Length("radius", s.radius);
    s.height = f.Length("height", s.height);
    if (const Json* d = f.Find("direction")) {
      // A value that is not a string and a string that names no axis both end up as nullopt and
      // share one error.
      const auto axis =
          d->is_string() ? EnumFromName<physics::Axis>(d->get<std::string>()) : std::nullopt;
      if (!axis) f.Fail("direction", "expected \"X\", \"Y\" or \"Z\", got " + d->dump());
      s.direction = *axis;
    }
  } else {
    f.Fail("shape", "expected \"box\", \"sphere\" or \"capsule\", got " +
                        (type ? type->dump() : std::string("nothing")));
  }
  // Keys of another shape would be silently ignored: refuse them.
  const bool box = s.type == SceneryShape::Type::Box;
  const bool capsule = s.type == SceneryShape::Type::Capsule;
  // AllowOnly admits the keys of all three shapes, so a sphere with a "height" gets past it and is
  // stopped here.
  if (!box && f.Find("size")) f.Fail("size", "only a box has a size");
  if (box && f.Find("radius")) f.Fail("radius", "a box has a size, not a radius");
  if (!capsule && f.Find("height")) f.Fail("height", "only a capsule has a height");
  if (!capsule && f.Find("direction")) f.Fail("direction", "only a capsule has a direction");
  return s;
}

SceneryColliderKind ReadKind(const ShapeFields& f) {
  f.AllowOnly({"layer", "shapes"});
  SceneryColliderKind kind;
  if (const Json* layer = f.Find("layer")) {
    if (layer->is_string() && !layer->get<std::string>().empty()) {
      // The name is stored as written; whether such a layer exists is not checked here.
      kind.layerName = layer->get<std::string>();
    } else if (layer->is_number_integer() && layer->get<int>() >= 0 &&
               layer->get<int>() < physics::kLayerCount) {
      // Leaves layerName empty, which is the sign that the number counts. A kind without "layer"
      // ends up the same way with number 0.
      kind.layerNumber = layer->get<int>();
    } else {
      f.Fail("layer", "expected a layer name or a number from 0 to 31, got " + layer->dump());
    }
  }
  const Json* shapes = f.Find("shapes");
  // An empty list is an error too: a kind meant to have no colliders is left out of the file.
  if (!shapes || !shapes->is_array() || shapes->empty()) {
    f.Fail("shapes", "expected a non-empty array of shapes");
  }
  for (std::size_t i = 0; i < shapes->size(); ++i) {
    // The index becomes part of the pointer, so a bad radius in the second shape of "tree" is
    // reported at /tree/shapes/1/radius.
    kind.shapes.push_back(ReadShape(ShapeFields(
        (*shapes)[i], JsonPointerChild(JsonPointerChild(f.Pointer(), "shapes"), i), f.File())));
  }
  return kind;
}

}  // namespace

SceneryColliders ReadSceneryColliders(const nlohmann::json& doc, const std::string& file) {
  if (!doc.is_object()) throw ContentError(file, "", "expected an object of kinds");
  SceneryColliders out;
  for (const auto& [name, value] : doc.items()) {
    out.emplace(name, ReadKind(ShapeFields(value, JsonPointerChild("", name), file)));
  }
  return out;
}

// Adds one collider component per shape, with sizes and centres passed on unscaled in the kind's
// own space. The kind's layer is not applied here.
void AddSceneryColliders(GameObject& object, const SceneryColliderKind& kind) {
  for (const SceneryShape& s : kind.shapes) {
    switch (s.type) {
      case SceneryShape::Type::Box: {
        auto* box = object.AddComponent<physics::BoxCollider>();
        box->SetSize(s.size);
        box->SetCenter(s.at);
        break;
      }
      case SceneryShape::Type::Sphere: {
        auto* ball = object.AddComponent<physics::SphereCollider>();
        ball->SetRadius(s.radius);
        ball->SetCenter(s.at);
        break;
      }
      case SceneryShape::Type::Capsule: {
        auto* capsule = object.AddComponent<physics::CapsuleCollider>();
        capsule->SetRadius(s.radius);
        capsule->SetHeight(s.height);
        capsule->SetDirection(s.direction);
        capsule->SetCenter(s.at);
        break;
      }
    }
  }
}

}  // namespace engine::character
