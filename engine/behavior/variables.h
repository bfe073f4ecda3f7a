#pragma once
// Shared variables of a behaviour tree: typed values by name that tasks read and write by
// reference (several tasks see one value) and that code reaches by name.
//
// A variable's kind is a `VariableType`: its name in content ("float", "int", "bool",
// "vector3", "object"), how a value reads from content and shows as JSON. The game adds
// kinds of its own (`VariableTypes::Add<T>`) without the engine knowing the type.

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"

namespace engine::behavior {

using Json = nlohmann::json;

// Code named a variable or event a tree does not have (or has with another kind).
class VariableError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Variable;

// The value of an object variable in content that stands for the tree's own object.
inline constexpr const char* kSelfObject = "self";

class VariableType {
 public:
  virtual ~VariableType() = default;
  const std::string& Name() const { return name_; }
  std::type_index Type() const { return std::type_index(*info_); }
  const std::type_info& TypeInfo() const { return *info_; }

  virtual std::unique_ptr<Variable> Create(std::string name) const = 0;
  // Sets `out` (a variable of this kind) from content; throws std::runtime_error saying
  // what was expected.
  virtual void Read(const Json& value, Variable& out) const = 0;
  virtual Json Write(const Variable& value) const = 0;
  // Whether values can be ordered (compared with < and >), not only told apart.
  virtual bool Ordered() const = 0;

 protected:
  VariableType(std::string name, const std::type_info& info)
      : name_(std::move(name)), info_(&info) {}

 private:
  std::string name_;
  const std::type_info* info_;
};

class Variable {
 public:
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;
  virtual ~Variable() = default;

  const std::string& Name() const { return name_; }
  const VariableType& Type() const { return type_; }

  // Both of the same kind (checked by the callers, which compare the types first).
  virtual void Assign(const Variable& other) = 0;
  virtual bool Equals(const Variable& other) const = 0;
  // Negative, zero or positive; only for ordered kinds.
  virtual int Compare(const Variable& other) const = 0;
  // From a value of this variable's C++ type (checked by the callers).
  virtual void AssignRaw(const void* value) = 0;
  virtual const void* RawValue() const = 0;

 protected:
  Variable(std::string name, const VariableType& type) : name_(std::move(name)), type_(type) {}

 private:
  std::string name_;
  const VariableType& type_;
};

template <typename T>
class VariableOf final : public Variable {
 public:
  VariableOf(std::string name, const VariableType& type) : Variable(std::move(name), type) {}

  const T& Value() const { return value_; }
  void SetValue(const T& value) { value_ = value; }

  void AssignRaw(const void* value) override { value_ = *static_cast<const T*>(value); }
  const void* RawValue() const override { return &value_; }
  void Assign(const Variable& other) override {
    value_ = static_cast<const VariableOf&>(other).value_;
  }
  bool Equals(const Variable& other) const override {
    if constexpr (std::equality_comparable<T>) {
      return value_ == static_cast<const VariableOf&>(other).value_;
    } else {
      return false;
    }
  }
  int Compare(const Variable& other) const override {
    if constexpr (std::totally_ordered<T>) {
      const T& b = static_cast<const VariableOf&>(other).value_;
      return value_ < b ? -1 : (b < value_ ? 1 : 0);
    } else {
      return 0;
    }
  }

 private:
  T value_{};
};

// A kind of variable made of three functions; what `VariableTypes::Add` registers.
template <typename T>
class VariableTypeOf final : public VariableType {
 public:
  using Reader = std::function<T(const Json&)>;
  using Writer = std::function<Json(const T&)>;
  VariableTypeOf(std::string name, Reader read, Writer write)
      : VariableType(std::move(name), typeid(T)),
        read_(std::move(read)),
        write_(std::move(write)) {}

  std::unique_ptr<Variable> Create(std::string name) const override {
    return std::make_unique<VariableOf<T>>(std::move(name), *this);
  }
  void Read(const Json& value, Variable& out) const override {
    static_cast<VariableOf<T>&>(out).SetValue(read_(value));
  }
  Json Write(const Variable& value) const override {
    return write_(static_cast<const VariableOf<T>&>(value).Value());
  }
  // Numbers are ordered; a flag is only equal or not.
  bool Ordered() const override { return std::totally_ordered<T> && !std::is_same_v<T, bool>; }

 private:
  Reader read_;
  Writer write_;
};

// The kinds of variable content may declare, by name and by C++ type.
class VariableTypes {
 public:
  // The engine's kinds: float, int, bool, vector3 (glm::vec3), object (Ref<GameObject>;
  // content gives null or "self").
  VariableTypes();
  VariableTypes(const VariableTypes&) = delete;
  VariableTypes& operator=(const VariableTypes&) = delete;

  // Throws std::logic_error when the name or the type is registered already.
  template <typename T>
  const VariableType& Add(std::string name, typename VariableTypeOf<T>::Reader read,
                          typename VariableTypeOf<T>::Writer write) {
    return Insert(
        std::make_unique<VariableTypeOf<T>>(std::move(name), std::move(read), std::move(write)));
  }

  const VariableType* Find(std::string_view name) const;
  const VariableType* Find(std::type_index type) const;
  // The content name of T, or its C++ name when T is not registered.
  template <typename T>
  std::string NameOf() const {
    const VariableType* type = Find(typeid(T));
    return type ? type->Name() : typeid(T).name();
  }
  std::vector<std::string> Names() const;

 private:
  const VariableType& Insert(std::unique_ptr<VariableType> type);
  std::vector<std::unique_ptr<VariableType>> types_;
};

// The variables of one running tree. Made once when the tree is built; the variables stay
// where they are for the tree's life, so tasks and code may keep references to them.
class Blackboard {
 public:
  Blackboard(std::string treeName, const VariableTypes& types)
      : treeName_(std::move(treeName)), types_(&types) {}

  Variable& Add(const VariableType& type, std::string name);
  Variable* FindAny(std::string_view name) const;
  const std::vector<std::unique_ptr<Variable>>& All() const { return variables_; }
  const std::string& TreeName() const { return treeName_; }
  const VariableTypes& Types() const { return *types_; }

  // The variable of that name and kind, or null (absent or of another kind).
  template <typename T>
  VariableOf<T>* Find(std::string_view name) const {
    Variable* v = FindAny(name);
    return v && v->Type().Type() == typeid(T) ? static_cast<VariableOf<T>*>(v) : nullptr;
  }
  // The variable of that name and kind; throws VariableError naming the tree, the variable
  // and both kinds when it is absent or of another kind.
  template <typename T>
  VariableOf<T>& Get(std::string_view name) const {
    Variable* v = FindAny(name);
    if (v && v->Type().Type() == typeid(T)) return static_cast<VariableOf<T>&>(*v);
    throw VariableError(Missing(name, types_->NameOf<T>(), v));
  }
  template <typename T>
  const T& Value(std::string_view name) const {
    return Get<T>(name).Value();
  }
  template <typename T>
  void SetValue(std::string_view name, const T& value) {
    Get<T>(name).SetValue(value);
  }

  // {"name": value, ...}, by name.
  Json ToJson() const;

 private:
  std::string Missing(std::string_view name, const std::string& kind, const Variable* found) const;

  std::string treeName_;
  const VariableTypes* types_;
  std::vector<std::unique_ptr<Variable>> variables_;
};

// A task's field that is either a value of its own (written in content) or a tree variable
// (`{"variable": "Name"}`), in which case reads and writes go to the shared value.
template <typename T>
class Shared {
 public:
  Shared() = default;
  explicit Shared(T value) : local_(std::move(value)) {}

  const T& Get() const { return bound_ ? bound_->Value() : local_; }
  void Set(const T& value) {
    if (bound_) {
      bound_->SetValue(value);
    } else {
      local_ = value;
    }
  }
  void Bind(VariableOf<T>& variable) { bound_ = &variable; }
  bool IsBound() const { return bound_ != nullptr; }
  const VariableOf<T>* Bound() const { return bound_; }

 private:
  VariableOf<T>* bound_ = nullptr;
  T local_{};
};

}  // namespace engine::behavior
