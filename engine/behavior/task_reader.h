#pragma once
// What a task type reads its fields with: values of a variable kind, or `{"variable":
// "Name"}` naming one of the tree's variables; variable and event names; the tree
// variables a task needs by a fixed name. Every problem is a ContentError naming the file,
// the JSON pointer and what was expected, and keys no task type reads are refused.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behavior/tree_events.h"
#include "engine/behavior/variables.h"
#include "engine/content/content_fields.h"

namespace engine::behavior {

class TaskReader {
 public:
  TaskReader(const ContentFields& fields, Blackboard& variables, const TreeEvents& events)
      : fields_(fields), variables_(variables), events_(events) {}

  const ContentFields& Fields() const { return fields_; }
  bool Has(const char* key) const { return fields_.Find(key) != nullptr; }
  // The JSON of a field a task reads itself (null when absent); the key counts as read.
  const Json* Raw(const char* key) { return Take(key); }

  // A value of T's kind or a tree variable of that kind; an absent key keeps `out`.
  template <typename T>
  void Read(const char* key, Shared<T>& out) {
    const Json* value = Take(key);
    if (!value) return;
    if (const Json* name = BindingName(key, *value)) {
      Variable& v = Named(key, *name, &KindOf(typeid(T)));
      out.Bind(static_cast<VariableOf<T>&>(v));
      return;
    }
    auto local = KindOf(typeid(T)).Create({});
    ReadValue(key, *value, *local);
    out.Set(static_cast<const VariableOf<T>&>(*local).Value());
  }
  // A value of `kind` (held by `local`) or a tree variable of that kind; null when the key
  // is absent. With `kind` null, a variable of any kind.
  Variable* ReadAny(const char* key, const VariableType* kind, std::unique_ptr<Variable>& local);
  // A string; an absent key keeps `out`. Required when asked.
  void Read(const char* key, std::string& out, bool required = false);
  // A name from `names`; an absent key keeps `out`.
  void Choice(const char* key, std::string& out, const std::vector<std::string>& names);
  // The tree variable named by the string at `key`; null when the key is absent and not
  // required. With `kind`, the variable must be of that kind.
  Variable* VariableField(const char* key, const VariableType* kind, bool required);
  // A declared event named by the string at `key` (required).
  const TreeEvents::Declaration& EventField(const char* key);

  // A tree variable a task type needs under a fixed name; the tree must declare it.
  template <typename T>
  VariableOf<T>& Needs(std::string_view name) {
    const VariableType& kind = KindOf(typeid(T));
    Variable* v = variables_.FindAny(name);
    if (!v || &v->Type() != &kind) FailNeeds(name, kind, v);
    return static_cast<VariableOf<T>&>(*v);
  }

  const VariableTypes& Kinds() const { return variables_.Types(); }
  const Blackboard& Variables() const { return variables_; }

  [[noreturn]] void Fail(const char* key, const std::string& what) const;
  [[noreturn]] void FailHere(const std::string& what) const;

  // Keys read so far (besides the ones every task has).
  bool Used(std::string_view key) const;

 private:
  const Json* Take(const char* key);
  // The name of `{"variable": "Name"}`, or null when `value` is not such an object.
  const Json* BindingName(const char* key, const Json& value) const;
  Variable& Named(const char* key, const Json& name, const VariableType* kind) const;
  void ReadValue(const char* key, const Json& value, Variable& out) const;
  const VariableType& KindOf(const std::type_info& type) const;
  [[noreturn]] void FailNeeds(std::string_view name, const VariableType& kind,
                              const Variable* found) const;

  const ContentFields& fields_;
  Blackboard& variables_;
  const TreeEvents& events_;
  std::vector<std::string> used_;
};

}  // namespace engine::behavior
