#pragma once
// The component type registry: each component type registers its name, its configuration
// fields, its properties and its operations once. The scene loader reads fields through it
// and the console reads and writes properties and calls operations through it.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/json_number.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::json;

// A value in content or a console argument that does not fit the field it is meant for.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
// A value for a message; bytes that are not UTF-8 are replaced rather than thrown on.
inline std::string Shown(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}
}  // namespace detail

// `j` as T; throws FieldError saying what was expected when it is not a number that fits T.
template <JsonNumberType T>
T ReadJsonNumber(const Json& j) {
  const auto n = JsonNumberAs<T>(j);
  if (!n && !j.is_number()) throw FieldError("expected a number, got " + detail::Shown(j));
  if (!n) throw FieldError("expected " + JsonNumberExpectation<T>() + ", got " + detail::Shown(j));
  return *n;
}

namespace detail {
// A console or content value for a bool or number, taken only when it is one of that type
// and in its range: `true` is no number and 1e30 no int (nlohmann would convert both).
// Other types convert as nlohmann does.
template <typename V>
V StrictGet(const Json& j) {
  if constexpr (std::is_same_v<V, bool>) {
    if (!j.is_boolean()) throw FieldError("expected true or false, got " + Shown(j));
    return j.get<bool>();
  } else if constexpr (JsonNumberType<V>) {
    return ReadJsonNumber<V>(j);
  } else {
    return j.get<V>();
  }
}
}  // namespace detail

// What a field reader may need beyond the value: finding objects named in the value, and
// running work after every object of the scene exists (references).
struct ReadContext {
  std::function<GameObject*(std::string_view path)> findObject;
  std::function<void(std::function<void()>)> defer;
  // Named assets of the content (configuration records referenced by name).
  std::function<const Json*(std::string_view name)> findAsset;
};

// Configuration records that content may write in place or name: a string value is then the
// name of an entry of the file's "assets". Specialise to opt a type in.
template <typename T>
struct IsAssetType : std::false_type {};

// How a field of type T is read from and written to JSON. The default uses nlohmann's
// conversions, numbers checked against T's range; references to scene objects and components are
// resolved by path.
template <typename T>
struct FieldCodec {
  static void Read(const Json& j, T& out, ReadContext& ctx) {
    if constexpr (IsAssetType<T>::value) {
      if (j.is_string()) {
        const std::string name = j.get<std::string>();
        const Json* asset = ctx.findAsset ? ctx.findAsset(name) : nullptr;
        if (!asset) throw FieldError("no asset named \"" + name + "\"");
        out = asset->get<T>();
        return;
      }
    }
    if constexpr (std::is_arithmetic_v<T>) {
      out = detail::StrictGet<T>(j);
    } else {
      out = j.get<T>();
    }
  }
  static Json Write(const T& value);
};

namespace detail {
inline GameObject* ResolvePath(const Json& j, ReadContext& ctx) {
  if (j.is_null()) return nullptr;
  if (!j.is_string()) throw FieldError("expected an object path (a string) or null");
  const std::string path = j.get<std::string>();
  GameObject* found = ctx.findObject ? ctx.findObject(path) : nullptr;
  if (!found) throw FieldError("no object at path \"" + path + "\"");
  return found;
}
}  // namespace detail

template <>
struct FieldCodec<GameObject*> {
  static void Read(const Json& j, GameObject*& out, ReadContext& ctx) {
    ctx.defer([&out, j, &ctx] { out = detail::ResolvePath(j, ctx); });
  }
  static Json Write(GameObject* value) { return value ? Json(value->Path()) : Json(); }
};

template <typename T>
requires std::is_base_of_v<Component, T>
struct FieldCodec<T*> {
  // "Path/To/Object" takes the first component of type T on that object.
  static void Read(const Json& j, T*& out, ReadContext& ctx) {
    ctx.defer([&out, j, &ctx] {
      GameObject* o = detail::ResolvePath(j, ctx);
      if (!o) {
        out = nullptr;
        return;
      }
      out = o->GetComponent<T>();
      if (!out)
        throw FieldError("object \"" + o->Path() + "\" has no component of the expected type");
    });
  }
  static Json Write(T* value) { return value ? Json(value->Object().Path()) : Json(); }
};

// Vectors as [x, y, z]; rotations as Euler angles in degrees [x, y, z], as content writes them.
template <>
struct FieldCodec<glm::vec3> {
  static void Read(const Json& j, glm::vec3& out, ReadContext&);
  static Json Write(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<glm::quat> {
  static void Read(const Json& j, glm::quat& out, ReadContext&);
  static Json Write(const glm::quat& q);
};

template <typename T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected an array");
    out.clear();
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::Read(j[i], out[i], ctx);
      } catch (const std::exception& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static Json Write(const std::vector<T>& values) {
    Json j = Json::array();
    for (const auto& v : values) j.push_back(FieldCodec<T>::Write(v));
    return j;
  }
};

class ComponentType {
 public:
  struct Field {
    std::string name;
    std::function<void(Component&, const Json&, ReadContext&)> read;
    std::function<Json(const Component&)> write;
    // For a field that refers to a component: the component it refers to now.
    std::function<Component*(const Component&)> target;
  };
  struct Property {
    std::string name;
    std::function<Json(const Component&)> get;
    std::function<void(Component&, const Json&)> set;  // empty when read-only
  };
  struct Method {
    std::string name;
    std::size_t arity = 0;
    std::function<Json(Component&, const std::vector<Json>&)> call;
  };

  const std::string& Name() const { return name_; }
  std::type_index Type() const { return type_; }
  std::unique_ptr<Component> Create() const { return factory_(); }
  const Field* FindField(std::string_view name) const;
  const Property* FindProperty(std::string_view name) const;
  const Method* FindMethod(std::string_view name) const;
  const std::vector<Field>& Fields() const { return fields_; }
  const std::vector<Property>& Properties() const { return properties_; }
  const std::vector<Method>& Methods() const { return methods_; }

 private:
  template <typename T>
  friend class TypeBuilder;
  friend class TypeRegistry;
  ComponentType(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

  std::string name_;
  std::type_index type_;
  std::function<std::unique_ptr<Component>()> factory_;
  std::vector<Field> fields_;
  std::vector<Property> properties_;
  std::vector<Method> methods_;
};

namespace detail {
template <typename T>
using Bare = std::remove_cvref_t<T>;

// A float shown as JSON: the shortest decimal that reads back as the same float, so that
// 0.05f prints as 0.05 and not as its double expansion.
double FloatForJson(float value);
// Setters take numbers as given; a number past the float range read from content is refused
// here instead of becoming an infinity in the component.
template <typename V>
void RequireFinite(const V& value) {
  if constexpr (std::is_same_v<V, float>) {
    if (!std::isfinite(value)) throw FieldError("expected a finite number within the float range");
  } else if constexpr (std::is_same_v<V, glm::vec3>) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) {
      throw FieldError("expected three finite numbers within the float range");
    }
  }
}

template <typename V>
Json ToJsonValue(const V& value) {
  if constexpr (std::is_same_v<Bare<V>, float>) {
    return Json(FloatForJson(value));
  } else {
    return Json(value);
  }
}

}  // namespace detail

template <typename T>
Json FieldCodec<T>::Write(const T& value) {
  return detail::ToJsonValue(value);
}

namespace detail {
template <typename R, typename... A, typename C, typename Fn, std::size_t... I>
Json CallWith(C& obj, Fn fn, const std::vector<Json>& args, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    (obj.*fn)(StrictGet<Bare<A>>(args[I])...);
    return Json();
  } else {
    return ToJsonValue((obj.*fn)(StrictGet<Bare<A>>(args[I])...));
  }
}
}  // namespace detail

template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  // A configuration field, read from content and shown by the console.
  template <typename F, typename C>
  requires std::is_base_of_v<C, T> TypeBuilder& Field(std::string name, F C::*member) {
    type_.fields_.push_back({std::move(name),
                             [member](Component& c, const Json& j, ReadContext& ctx) {
                               FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx);
                             },
                             [member](const Component& c) {
                               return FieldCodec<F>::Write(static_cast<const T&>(c).*member);
                             },
                             {}});
    if constexpr (std::is_pointer_v<F>) {
      if constexpr (std::is_base_of_v<Component, std::remove_pointer_t<F>>) {
        type_.fields_.back().target = [member](const Component& c) -> Component* {
          return static_cast<const T&>(c).*member;
        };
      }
    }
    return *this;
  }

  // A configuration field kept behind a getter and a setter, for components whose setters do
  // work (a collider rebuilds its shape). Values only: references need a member to resolve
  // into once the scene is built.
  template <typename G, typename C, typename S, typename R, typename D>
  requires std::is_base_of_v<C, T> && std::is_base_of_v<D, T> &&
      (!std::is_pointer_v<detail::Bare<S>>)TypeBuilder& Field(std::string name,
                                                              G (C::*getter)() const,
                                                              R (D::*setter)(S)) {
    type_.fields_.push_back({std::move(name),
                             [setter](Component& c, const Json& j, ReadContext& ctx) {
                               detail::Bare<S> value{};
                               FieldCodec<detail::Bare<S>>::Read(j, value, ctx);
                               detail::RequireFinite(value);
                               (static_cast<T&>(c).*setter)(std::move(value));
                             },
                             [getter](const Component& c) {
                               return FieldCodec<detail::Bare<G>>::Write(
                                   (static_cast<const T&>(c).*getter)());
                             },
                             {}});
    return *this;
  }

  // A property with a real getter and, optionally, a setter.
  template <typename G, typename C>
  requires std::is_base_of_v<C, T> TypeBuilder& Property(std::string name, G (C::*getter)() const) {
    type_.properties_.push_back({std::move(name),
                                 [getter](const Component& c) {
                                   return detail::ToJsonValue((static_cast<const T&>(c).*getter)());
                                 },
                                 {}});
    return *this;
  }
  template <typename G, typename C, typename S, typename R, typename D>
  requires std::is_base_of_v<C, T> && std::is_base_of_v<D, T> TypeBuilder& Property(
      std::string name, G (C::*getter)() const, R (D::*setter)(S)) {
    type_.properties_.push_back({std::move(name),
                                 [getter](const Component& c) {
                                   return detail::ToJsonValue((static_cast<const T&>(c).*getter)());
                                 },
                                 [setter](Component& c, const Json& j) {
                                   (static_cast<T&>(c).*
                                    setter)(detail::StrictGet<detail::Bare<S>>(j));
                                 }});
    return *this;
  }

  // An operation the console may call; arguments are converted from JSON values.
  template <typename R, typename C, typename... A>
  requires std::is_base_of_v<C, T> TypeBuilder& Method(std::string name, R (C::*fn)(A...)) {
    type_.methods_.push_back(
        {std::move(name), sizeof...(A), [fn](Component& c, const std::vector<Json>& args) {
           return detail::CallWith<R, A...>(static_cast<T&>(c), fn, args,
                                            std::index_sequence_for<A...>{});
         }});
    return *this;
  }
  template <typename R, typename C, typename... A>
  requires std::is_base_of_v<C, T> TypeBuilder& Method(std::string name, R (C::*fn)(A...) const) {
    type_.methods_.push_back(
        {std::move(name), sizeof...(A), [fn](Component& c, const std::vector<Json>& args) {
           return detail::CallWith<R, A...>(static_cast<T&>(c), fn, args,
                                            std::index_sequence_for<A...>{});
         }});
    return *this;
  }

 private:
  ComponentType& type_;
};

class TypeRegistry {
 public:
  template <typename T>
  TypeBuilder<T> Register(std::string name) {
    auto type = std::unique_ptr<ComponentType>(new ComponentType(name, typeid(T)));
    if constexpr (std::is_default_constructible_v<T>) {
      type->factory_ = [] { return std::make_unique<T>(); };
    }
    ComponentType& ref = *type;
    byType_[typeid(T)] = &ref;
    byName_[std::move(name)] = std::move(type);
    return TypeBuilder<T>(ref);
  }

  // Fields that every registered type derived from `Base` offers besides its own (the
  // base's configuration, written once). `Base` itself is not a content type.
  template <typename Base>
  TypeBuilder<Base> RegisterShared(std::string name) {
    auto type = std::unique_ptr<ComponentType>(new ComponentType(std::move(name), typeid(Base)));
    ComponentType& ref = *type;
    shared_.push_back({[](const Component& c) { return dynamic_cast<const Base*>(&c) != nullptr; },
                       std::move(type)});
    return TypeBuilder<Base>(ref);
  }
  // A field of the component's type, or else a shared field of one of its bases.
  const ComponentType::Field* FindField(const ComponentType& type, const Component& component,
                                        std::string_view name) const;

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  // The registered type of a live component: its exact dynamic type, or null when that type
  // is not registered itself (a registered base does not count).
  const ComponentType* TypeOf(const Component& component) const { return Find(typeid(component)); }
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
  std::map<std::type_index, ComponentType*> byType_;
  struct Shared {
    std::function<bool(const Component&)> matches;
    std::unique_ptr<ComponentType> fields;
  };
  std::vector<Shared> shared_;
};

}  // namespace engine
