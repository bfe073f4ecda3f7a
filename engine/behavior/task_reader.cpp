/*
 * Reads a task's fields from content and resolves the names of variables and events against the
 * tree. Lookups go through Take, which records the key, and a wrong value is reported against its
 * field. A value is either a literal or an object naming a variable, and BindingName tells the two
 * apart before Named or ReadValue deals with it. Optional fields that are absent leave the
 * caller's default alone.
 */
#include "engine/behavior/task_reader.h"

#include <algorithm>

#include "engine/content/content_issues.h"

namespace engine::behavior {

const Json* TaskReader::Take(const char* key) {
  // The key is recorded even when the field is absent, and once only however often it is asked
  // for.
  if (!Used(key)) used_.emplace_back(key);
  return fields_.Find(key);
}

bool TaskReader::Used(std::string_view key) const {
  return std::find(used_.begin(), used_.end(), key) != used_.end();
}

void TaskReader::Fail(const char* key, const std::string& what) const {
  fields_.Fail(key, what);
}

void TaskReader::FailHere(const std::string& what) const {
  fields_.FailHere(what);
}

const VariableType& TaskReader::KindOf(const std::type_info& type) const {
  const VariableType* kind = variables_.Types().Find(std::type_index(type));
  if (!kind) {
    // A missing kind comes from the C++ type of a task's field and not from content, so it is
    // thrown as a logic error without a place in the file.
    throw std::logic_error(std::string("a task field has a type that is no variable kind: ") +
                           type.name());
  }
  return *kind;
}

// Null means the value is a literal. Having a "variable" key is what makes an object a binding, so
// {"variable": "speed"} is one, and other keys beside it are not allowed. The result points into
// `value`.
const Json* TaskReader::BindingName(const char* key, const Json& value) const {
  if (!value.is_object() || !value.contains("variable")) return nullptr;
  const ContentFields binding = fields_.Child(value, key);
  binding.AllowOnly({"variable"});
  const Json& name = value["variable"];
  if (!name.is_string() || name.get<std::string>().empty()) {
    binding.Fail("variable",
                 "expected the name of one of the tree's variables, got " + DescribeJson(name));
  }
  return &name;
}

// The field must be present, as its shape decides the place reported: a bare name is reported at
// the key itself, a binding at the key plus "/variable". A null `kind` accepts a variable of any
// kind.
Variable& TaskReader::Named(const char* key, const Json& name, const VariableType* kind) const {
  const std::string text = name.get<std::string>();
  Variable* v = variables_.FindAny(text);
  const std::string place = fields_.Key(key) + (fields_.Find(key)->is_object() ? "/variable" : "");
  if (!v) {
    throw ContentError(fields_.File(), place,
                       "the tree has no variable \"" + text + "\"" +
                           (kind ? " (expected a " + kind->Name() + " variable)" : ""));
  }
  // Kinds are compared by address, so each kind has to be a single shared object.
  if (kind && &v->Type() != kind) {
    throw ContentError(fields_.File(), place,
                       "the variable \"" + text + "\" is a " + v->Type().Name() +
                           " variable, expected a " + kind->Name() + " variable");
  }
  return *v;
}

void TaskReader::ReadValue(const char* key, const Json& value, Variable& out) const {
  try {
    out.Type().Read(value, out);
  } catch (const std::exception& e) {
    Fail(key, e.what());
  }
}

// Returns null only when the field is absent. A binding returns the tree's variable and leaves
// `local` alone; a literal is created in `local`, which the caller must keep for as long as it
// uses the pointer.
Variable* TaskReader::ReadAny(const char* key, const VariableType* kind,
                              std::unique_ptr<Variable>& local) {
  const Json* value = Take(key);
  if (!value) return nullptr;
  if (const Json* name = BindingName(key, *value)) return &Named(key, *name, kind);
  // Without a kind a literal cannot be read, so only a binding is accepted; the code below relies
  // on Fail not returning.
  if (!kind) {
    Fail(key, "expected {\"variable\": NAME} naming one of the tree's variables, got " +
                  DescribeJson(*value));
  }
  local = kind->Create({});
  ReadValue(key, *value, *local);
  return local.get();
}

void TaskReader::Read(const char* key, std::string& out, bool required) {
  const Json* value = Take(key);
  if (!value) {
    if (required) FailHere("expected the field \"" + std::string(key) + "\"");
    return;
  }
  if (!value->is_string()) Fail(key, "expected a string, got " + DescribeJson(*value));
  out = value->get<std::string>();
}

void TaskReader::Choice(const char* key, std::string& out, const std::vector<std::string>& names) {
  const Json* value = Take(key);
  // `out` keeps its value when the field is absent, so callers put the default there first.
  if (!value) return;
  if (value->is_string() &&
      std::find(names.begin(), names.end(), value->get<std::string>()) != names.end()) {
    out = value->get<std::string>();
    return;
  }
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "\"" : ", \"") + n + "\"";
  Fail(key, "expected one of " + list + ", got " + DescribeJson(*value));
}

Variable* TaskReader::VariableField(const char* key, const VariableType* kind, bool required) {
  const Json* value = Take(key);
  if (!value) {
    if (required) FailHere("expected the field \"" + std::string(key) + "\" naming a variable");
    return nullptr;
  }
  // Takes a bare name, unlike ReadAny, where a plain string is read as a literal.
  if (!value->is_string() || value->get<std::string>().empty()) {
    Fail(key, "expected the name of one of the tree's variables, got " + DescribeJson(*value));
  }
  return &Named(key, *value, kind);
}

const TreeEvents::Declaration& TaskReader::EventField(const char* key) {
  const Json* value = Take(key);
  if (!value) FailHere("expected the field \"" + std::string(key) + "\" naming an event");
  if (!value->is_string()) Fail(key, "expected an event name, got " + DescribeJson(*value));
  const auto* d = events_.Find(value->get<std::string>());
  if (!d) Fail(key, "the tree declares no event \"" + value->get<std::string>() + "\"");
  // The reference leads to the tree's own declaration; the checks above must not return on
  // failure, or `d` could be null here.
  return *d;
}

void TaskReader::FailNeeds(std::string_view name, const VariableType& kind,
                           const Variable* found) const {
  std::string what = "this task needs the " + kind.Name() + " variable \"" + std::string(name) +
                     "\", which the tree ";
  // A null `found` means no variable has the name; otherwise one exists and its actual kind is
  // reported.
  what += found ? "declares as " + found->Type().Name() : std::string("lacks");
  FailHere(what);
}

}  // namespace engine::behavior
