/*
 * Reads tree documents into definitions and keeps them by name for building. TreeDefinition::Read
 * checks the top-level keys, resolves kind names against the registry, and copies the root's JSON
 * unparsed. It then constructs a throwaway Tree, which is what checks the tasks' fields.
 * TreeLibrary stores a definition after that check has passed, and Build makes independent trees
 * from it.
 */
#include "engine/behavior/tree_definition.h"

#include <algorithm>

#include "engine/behavior/task_registry.h"
#include "engine/content/content_fields.h"
#include "engine/content/content_issues.h"
#include "engine/content/content_json.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace engine::behavior {

namespace {

const VariableType& TreeVariableKind(const ContentFields& fields, const char* key,
                                     const Json& value, const VariableTypes& kinds) {
  // A value that is not a string takes the same path as an unknown name, so both errors list the
  // kinds that exist.
  const VariableType* kind = value.is_string() ? kinds.Find(value.get<std::string>()) : nullptr;
  if (!kind) {
    std::string list;
    for (const auto& n : kinds.Names()) list += (list.empty() ? "" : ", ") + n;
    fields.Fail(key, "expected a variable kind (" + list + "), got " + DescribeJson(value));
  }
  return *kind;
}

}  // namespace

TreeDefinition TreeDefinition::Read(const Json& document, std::string name, std::string file,
                                    const TaskRegistry& registry) {
  TreeDefinition def;
  def.name_ = std::move(name);
  def.file_ = std::move(file);
  const ContentFields top(document, "", def.file_);
  top.AllowOnly({"variables", "events", "repeat", "root"});
  def.repeat_ = top.Flag("repeat", true);
  const VariableTypes& kinds = registry.Variables();

  if (const Json* vars = top.Find("variables")) {
    const ContentFields list(*vars, top.Key("variables"), def.file_);
    for (const auto& [varName, entry] : vars->items()) {
      const ContentFields one = list.Child(entry, varName);
      one.AllowOnly({"type", "value"});
      const Json* type = one.Find("type");
      if (!type) one.FailHere("expected {\"type\": KIND, \"value\": VALUE}");
      // The entry points at the registry's own kind object, so the registry must outlive the
      // definition.
      VariableEntry e{varName, &TreeVariableKind(one, "type", *type, kinds), Json()};
      if (const Json* value = one.Find("value")) e.value = *value;
      def.variables_.push_back(std::move(e));
    }
  }
  if (const Json* events = top.Find("events")) {
    const ContentFields list(*events, top.Key("events"), def.file_);
    for (const auto& [eventName, args] : events->items()) {
      if (!args.is_array() || args.size() > EventArgs::kMaxArgs) {
        list.Fail(eventName,
                  "expected a list of at most two argument kinds, got " + DescribeJson(args));
      }
      EventEntry e{eventName, {}};
      for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string index = std::to_string(i);
        // The argument is wrapped in an object keyed by its index so that an error can name its
        // place. For "TakeDamage": ["object", "Target"], a bad second kind is reported at
        // /events/TakeDamage/1.
        const Json wrapper = Json::object({{index, args[i]}});
        const ContentFields at(wrapper, list.Key(eventName), def.file_);
        e.arguments.push_back(&TreeVariableKind(at, index.c_str(), args[i], kinds));
      }
      def.events_.push_back(std::move(e));
    }
  }
  const Json* root = top.Find("root");
  if (!root) top.FailHere("expected \"root\", the tree's first task");
  def.root_ = *root;

  // Built once away from any scene: every task reads its fields now.
  Log log;
  log.SetEcho(false);
  Random random;
  // Tree's constructor demands a log and a random source, hence the local ones. It throws on the
  // first problem, which leaves Read with no definition returned. The tree is never started, so
  // destroying it runs no task steps.
  Tree check(def, registry, TreeHost{nullptr, &log, &random});
  return def;
}

void TreeLibrary::Add(std::string name, const Json& document, const std::string& file) {
  // The name is passed as a copy because it is still needed as the key below. Storing under an
  // existing name assigns over the old definition in place, so a pointer from Find then sees the
  // new content.
  TreeDefinition def = TreeDefinition::Read(document, name, file, registry_);
  trees_.insert_or_assign(std::move(name), std::move(def));
}

void TreeLibrary::LoadDirectory(const std::filesystem::path& directory,
                                const std::string& filePrefix) {
  std::error_code ec;
  // An error while looking at the directory counts as a missing one and returns quietly.
  if (!std::filesystem::is_directory(directory, ec)) return;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry);
  }
  // Directory order is unspecified; sorting makes the order of reported problems repeatable.
  std::sort(files.begin(), files.end());
  ContentIssues issues;
  // Definitions wait here until every file has been read, so a broken file leaves the library as
  // it was.
  std::vector<std::pair<std::string, TreeDefinition>> read;
  for (const auto& path : files) {
    const std::string file = filePrefix + path.filename().string();
    try {
      const Json doc = ReadContentJson(path, file);
      // A file guard.json gives a tree named "guard", while errors call it by the prefix plus
      // "guard.json".
      read.emplace_back(path.stem().string(),
                        TreeDefinition::Read(doc, path.stem().string(), file, registry_));
    } catch (const ContentError& e) {
      // Just ContentError is collected so that reading can go on; another exception ends the load
      // at once, also before the library changes.
      issues.Add(e);
    }
  }
  issues.ThrowIfAny();
  for (auto& [name, def] : read) trees_.insert_or_assign(name, std::move(def));
}

const TreeDefinition* TreeLibrary::Find(std::string_view name) const {
  // The map's transparent comparison allows this lookup without making a std::string.
  const auto it = trees_.find(name);
  return it == trees_.end() ? nullptr : &it->second;
}

std::vector<std::string> TreeLibrary::Names() const {
  std::vector<std::string> names;
  // Names come out sorted, since the map is ordered by key.
  for (const auto& [name, def] : trees_) names.push_back(name);
  return names;
}

std::unique_ptr<Tree> TreeLibrary::Build(std::string_view name, TreeHost host) const {
  const TreeDefinition* def = Find(name);
  if (!def) throw VariableError("there is no behaviour tree \"" + std::string(name) + "\"");
  return std::make_unique<Tree>(*def, registry_, host);
}

}  // namespace engine::behavior
