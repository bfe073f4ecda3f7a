/*
 * Registers the built-in variable kinds and holds the look-up and error text behind kinds and
 * variables. The VariableTypes constructor pairs each C++ type with a reader and a writer, and a
 * Blackboard then creates and writes its variables through those kinds. Both keep their entries in
 * vectors of owning pointers, in order of addition, and search them from the front. Bad content
 * throws std::runtime_error, while a duplicate registration or declaration throws
 * std::logic_error.
 */
#include "engine/behavior/variables.h"

#include "engine/content/content_issues.h"
#include "engine/core/json_number.h"
#include "engine/core/type_registry.h"

namespace engine::behavior {

namespace {

template <typename T>
T ReadVariableNumber(const Json& j) {
  // The test is whether a number came back, not what it is, so 0 is accepted.
  const auto n = JsonNumberAs<T>(j);
  if (!n)
    throw std::runtime_error("expected " + JsonNumberExpectation<T>() + ", got " + DescribeJson(j));
  return *n;
}

bool ReadVariableBool(const Json& j) {
  if (!j.is_boolean()) throw std::runtime_error("expected true or false, got " + DescribeJson(j));
  return j.get<bool>();
}

glm::vec3 ReadVariableVector(const Json& j) {
  // Exactly three numbers are needed: [1, 2] fails the size test and [1, 2, "a"] the last
  // conversion, and both reach the throw, which describes the whole value.
  if (j.is_array() && j.size() == 3) {
    const auto x = JsonNumberAs<float>(j[0]);
    const auto y = JsonNumberAs<float>(j[1]);
    const auto z = JsonNumberAs<float>(j[2]);
    if (x && y && z) return {*x, *y, *z};
  }
  throw std::runtime_error("expected a vector [x, y, z] of numbers, got " + DescribeJson(j));
}

// A tree file is not part of a scene, so it names no object but the tree's own ("self",
// filled in when a tree is built for an object); code sets the others.
Ref<GameObject> ReadVariableObject(const Json& j) {
  // Null and "self" give the same empty reference, so a caller that must tell them apart has to
  // look at the JSON.
  if (!j.is_null() && j != kSelfObject) {
    throw std::runtime_error("expected null or \"self\" (other objects are set by code), got " +
                             DescribeJson(j));
  }
  return {};
}

// A set object is written as its path, a form ReadVariableObject does not take back in general, so
// this output is for showing, not for reloading.
Json WriteVariableObject(const Ref<GameObject>& o) {
  return o ? Json(o->Path()) : Json();
}

}  // namespace

VariableTypes::VariableTypes() {
  Add<float>("float", ReadVariableNumber<float>,
             [](const float& v) { return Json(detail::FloatForJson(v)); });
  Add<int>("int", ReadVariableNumber<int>, [](const int& v) { return Json(v); });
  Add<bool>("bool", ReadVariableBool, [](const bool& v) { return Json(v); });
  Add<glm::vec3>("vector3", ReadVariableVector, [](const glm::vec3& v) {
    return Json::array(
        {detail::FloatForJson(v.x), detail::FloatForJson(v.y), detail::FloatForJson(v.z)});
  });
  Add<Ref<GameObject>>("object", ReadVariableObject, WriteVariableObject);
}

const VariableType& VariableTypes::Insert(std::unique_ptr<VariableType> type) {
  // Name and type must each be new, because Find returns the first match and would never reach a
  // second entry under the same key.
  if (Find(type->Name()) || Find(type->Type())) {
    throw std::logic_error("the variable kind \"" + type->Name() + "\" is registered twice");
  }
  types_.push_back(std::move(type));
  // The reference is to the heap object, so it stays valid when the vector grows.
  return *types_.back();
}

const VariableType* VariableTypes::Find(std::string_view name) const {
  for (const auto& t : types_) {
    if (t->Name() == name) return t.get();
  }
  return nullptr;
}

const VariableType* VariableTypes::Find(std::type_index type) const {
  for (const auto& t : types_) {
    if (t->Type() == type) return t.get();
  }
  return nullptr;
}

std::vector<std::string> VariableTypes::Names() const {
  std::vector<std::string> names;
  names.reserve(types_.size());
  for (const auto& t : types_) names.push_back(t->Name());
  return names;
}

Variable& Blackboard::Add(const VariableType& type, std::string name) {
  if (FindAny(name)) throw std::logic_error("the variable \"" + name + "\" is declared twice");
  variables_.push_back(type.Create(std::move(name)));
  return *variables_.back();
}

Variable* Blackboard::FindAny(std::string_view name) const {
  for (const auto& v : variables_) {
    if (v->Name() == name) return v.get();
  }
  return nullptr;
}

Json Blackboard::ToJson() const {
  Json out = Json::object();
  // A Json object sorts its keys, so the output does not follow the order of declaration.
  for (const auto& v : variables_) out[v->Name()] = v->Type().Write(*v);
  return out;
}

// A non-null `found` means the name exists with another kind. Asking tree "Guard" for a float
// variable "Speed" as int gives: behaviour tree "Guard" has the variable "Speed" as float, not
// int.
std::string Blackboard::Missing(std::string_view name, const std::string& kind,
                                const Variable* found) const {
  std::string text = "behaviour tree \"" + treeName_ + "\" ";
  if (found) {
    return text + "has the variable \"" + std::string(name) + "\" as " + found->Type().Name() +
           ", not " + kind;
  }
  return text + "has no " + kind + " variable \"" + std::string(name) + "\"";
}

}  // namespace engine::behavior
