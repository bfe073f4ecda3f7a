/*
 * Looks up registered component types and their members, and converts floats, vectors and
 * rotations between C++ and JSON. A failed lookup gives null, while a value of the wrong shape
 * throws FieldError.
 */
#include "engine/core/type_registry.h"

#include <algorithm>
#include <string>

#include "engine/core/format.h"

namespace engine {

double detail::FloatForJson(float value) {
  // Goes through text: 0.1f widened directly would print as 0.10000000149011612, but parsing "0.1"
  // gives a double that prints as 0.1.
  return std::stod(ShortestFloat(value));
}

void FieldCodec<glm::vec3>::Read(const Json& j, glm::vec3& out, ReadContext&) {
  const auto part = [&j](std::size_t i) { return JsonNumberAs<float>(j[i]); };
  // The size check must precede the part calls, which index the array. Nothing is written to out
  // unless all three numbers fit.
  if (!j.is_array() || j.size() != 3 || !part(0) || !part(1) || !part(2)) {
    throw FieldError("expected an array of three numbers (each " + JsonNumberExpectation<float>() +
                     "), got " + j.dump());
  }
  out = {*part(0), *part(1), *part(2)};
}

void FieldCodec<glm::quat>::Read(const Json& j, glm::quat& out, ReadContext& ctx) {
  glm::vec3 degrees{0.0F};
  FieldCodec<glm::vec3>::Read(j, degrees, ctx);
  out = glm::quat(glm::radians(degrees));
}

// The middle angle stays within -90 to 90, so a rotation read from [0, 120, 0] is written as a
// different triple for the same rotation.
Json FieldCodec<glm::quat>::Write(const glm::quat& q) {
  return FieldCodec<glm::vec3>::Write(glm::degrees(glm::eulerAngles(q)));
}

namespace {
// The first match in registration order wins. The pointer refers into the vector, so adding
// entries may invalidate it.
template <typename V>
const V* FindNamed(const std::vector<V>& list, std::string_view name) {
  const auto it =
      std::find_if(list.begin(), list.end(), [&](const V& v) { return v.name == name; });
  return it == list.end() ? nullptr : &*it;
}
}  // namespace

const ComponentType::Field* ComponentType::FindField(std::string_view name) const {
  return FindNamed(fields_, name);
}
const ComponentType::Property* ComponentType::FindProperty(std::string_view name) const {
  return FindNamed(properties_, name);
}
const ComponentType::Method* ComponentType::FindMethod(std::string_view name) const {
  return FindNamed(methods_, name);
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

// Matches the exact type only; base classes are not tried.
const ComponentType* TypeRegistry::Find(std::type_index type) const {
  const auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// Names come out sorted, as the map orders them.
std::vector<std::string> TypeRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, type] : byName_) out.push_back(name);
  return out;
}

const ComponentType::Field* TypeRegistry::FindField(const ComponentType& type,
                                                    const Component& component,
                                                    std::string_view name) const {
  // The type's own field hides a shared one of the same name. Among shared sets, the earliest
  // registered match wins.
  if (const auto* field = type.FindField(name)) return field;
  for (const Shared& shared : shared_) {
    if (!shared.matches(component)) continue;
    if (const auto* field = shared.fields->FindField(name)) return field;
  }
  return nullptr;
}

}  // namespace engine
