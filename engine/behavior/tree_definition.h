#pragma once
// Trees as content describes them (content/behavior/<name>.json):
//
//   {
//     "variables": {"AttackRange": {"type": "float", "value": 2}, "TargetObject": {"type":
//     "object"}}, "events": {"Death": [], "TakeDamage": ["object", "Target"]}, "repeat": true,
//     "root": {"task": "Selector", "children": [...]}
//   }
//
// A task is {"task": TYPE, "name": LABEL, ...its fields}, with "children" (composites) or
// "child" (decorators). A field takes a value or {"variable": NAME}. Loading builds every
// tree once, so a broken tree is refused with its file and JSON pointer before it runs.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behavior/tree.h"

namespace engine::behavior {

class TaskRegistry;

class TreeDefinition {
 public:
  struct VariableEntry {
    std::string name;
    const VariableType* kind = nullptr;
    Json value;  // null for the kind's default
  };
  struct EventEntry {
    std::string name;
    std::vector<const VariableType*> arguments;
  };

  // Reads and checks a tree; throws ContentError naming `file` and the JSON pointer.
  static TreeDefinition Read(const Json& document, std::string name, std::string file,
                             const TaskRegistry& registry);

  const std::string& Name() const { return name_; }
  const std::string& File() const { return file_; }
  const std::vector<VariableEntry>& Variables() const { return variables_; }
  const std::vector<EventEntry>& Events() const { return events_; }
  const Json& Root() const { return root_; }
  bool Repeats() const { return repeat_; }

 private:
  std::string name_;
  std::string file_;
  std::vector<VariableEntry> variables_;
  std::vector<EventEntry> events_;
  Json root_;
  bool repeat_ = true;
};

// Every tree of the content, by name.
class TreeLibrary {
 public:
  explicit TreeLibrary(const TaskRegistry& registry) : registry_(registry) {}

  // Reads every `*.json` of `directory` (a missing directory holds no trees); each tree is
  // named after its file. Errors name files as `filePrefix` + file name. Throws one
  // ContentError listing every broken file, and then adds none.
  void LoadDirectory(const std::filesystem::path& directory,
                     const std::string& filePrefix = "behavior/");
  // Reads one tree; throws ContentError, and replaces nothing then.
  void Add(std::string name, const Json& document, const std::string& file);

  const TreeDefinition* Find(std::string_view name) const;
  std::vector<std::string> Names() const;
  // A new tree of that definition; throws VariableError when there is none.
  std::unique_ptr<Tree> Build(std::string_view name, TreeHost host) const;
  const TaskRegistry& Registry() const { return registry_; }

 private:
  const TaskRegistry& registry_;
  std::map<std::string, TreeDefinition, std::less<>> trees_;
};

}  // namespace engine::behavior
