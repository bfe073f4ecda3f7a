/*
 * Reads loot tables from JSON and rolls random items from them. A table is a list of cells, and a
 * roll makes at most one weighted pick in each cell, so it never gives more entries than there are
 * cells. Loading goes from a directory to file texts to LootReader, which adds problems to a
 * shared ContentIssues instead of throwing; each stage then throws what it gathered in one go, and
 * LootTables is filled only after that check passes. Loaded items point at definitions in the
 * registry, so the registry's definitions must outlive the tables.
 */
#include "game/world/loot.h"

#include <algorithm>
#include <limits>
#include <set>

#include "engine/content/content_issues.h"
#include "engine/content/content_json.h"
#include "engine/core/json_number.h"
#include "engine/core/json_path.h"

#include <nlohmann/json.hpp>

#include "engine/inventory/inventory_registry.h"

namespace Keldara {

namespace inv = engine::inventory;
using nlohmann::json;

inv::DefinitionAmount RandomLootSettings::GetRandomLootFromCell(const RandomLootCell& cell,
                                                                engine::Random& random) {
  // Leaves before any draw, so a cell without items does not use up a random number.
  if (cell.randomLootItems.empty()) return {};
  // Weights are summed in double: floats near their limit sum past the float range, and an
  // infinite total would never yield an item. The running sum below adds in the same order,
  // so a draw of exactly `total` with no no-item share still lands on an item.
  double total = 0;
  for (const auto& item : cell.randomLootItems) total += item.chanceVeight;
  total += cell.noItemChanceVeight;
  if (!std::isfinite(total)) return {};  // an infinite weight cannot be drawn against
  // Sums in the type of `r`, so a float draw meets float sums and a double draw meets double sums.
  // Mixing the two could round the last boundary below the draw. Null means the draw fell in the
  // no-item share.
  const auto pick = [&cell](auto r) -> const RandomLootItem* {
    decltype(r) running = 0;
    for (const auto& item : cell.randomLootItems) {
      running += item.chanceVeight;
      if (r <= running) return &item;
    }
    return nullptr;
  };
  // Totals a float holds draw and sum in float as they always did, so seeded rolls stay what
  // they were; larger totals draw in double.
  const RandomLootItem* chosen = nullptr;
  float floatTotal = 0;
  for (const auto& item : cell.randomLootItems) floatTotal += item.chanceVeight;
  floatTotal += cell.noItemChanceVeight;
  if (std::isfinite(floatTotal)) {
    chosen = pick(random.Range(0.0F, floatTotal));
  } else {
    // The min guards the upper end: the draw must not pass `total`, or it could miss the last
    // item.
    chosen = pick(std::min(total, static_cast<double>(random.Value()) * total));
  }
  if (chosen) {
    // RangeInt gets high + 1 so that the upper amount itself can come up: amounts 2 to 5 call it
    // with 2 and 6. Capping `high` one below the int32 limit keeps that addition from overflowing.
    const std::int32_t high =
        std::min(chosen->maxAmaunt, std::numeric_limits<std::int32_t>::max() - 1);
    return {chosen->itemDefinition, random.RangeInt(chosen->minAmaunt, high + 1)};
  }
  return {};
}

// Rolls the cells in order from one generator, so reordering cells changes what a given seed
// yields. Cells that gave nothing and items whose amount came out as 0 leave no entry, so the
// result can be empty. Entries for the same definition from different cells stay separate.
std::vector<inv::DefinitionAmount> RandomLootSettings::GetRandomLoot(engine::Random& random) const {
  std::vector<inv::DefinitionAmount> loot;
  for (const auto& cell : randomLootCells) {
    const inv::DefinitionAmount rolled = GetRandomLootFromCell(cell, random);
    if (rolled.amount > 0 && rolled.definition) loot.push_back(rolled);
  }
  return loot;
}

// Null for an unknown name. Otherwise the pointer leads into this object's own storage, so it must
// not be kept longer than the tables.
const RandomLootSettings* LootTables::Find(std::string_view name) const {
  const auto it = tables_.find(name);
  return it == tables_.end() ? nullptr : &it->second;
}

// A second table of the same name throws and leaves the first in place. The test comes before the
// moves, so `name` is still intact for the message.
void LootTables::Add(std::string name, RandomLootSettings settings) {
  if (tables_.count(name)) throw std::invalid_argument("loot table \"" + name + "\" is taken");
  tables_.emplace(std::move(name), std::move(settings));
}

namespace {

// The two overloads extend a JSON pointer by one step, a member name here and an array position
// below, so that an issue can name the exact spot in the file.
std::string Child(const std::string& path, std::string_view key) {
  return engine::JsonPointerChild(path, key);
}

std::string Child(const std::string& path, std::size_t index) {
  return engine::JsonPointerChild(path, index);
}

// Reads one file's tables, noting every problem instead of stopping at the first.
class LootReader {
 public:
  // Holds references to the registry and the issue list, so both must outlive the reader. The file
  // name is its own copy and labels the issues.
  LootReader(const inv::InventoryRegistry& registry, std::string file,
             engine::ContentIssues& issues)
      : registry_(registry), file_(std::move(file)), issues_(issues) {}

  // `settings` may be partly filled when `ok` is false, since reading goes on after a problem; it
  // is meant for use only when `ok` is true.
  struct Table {
    std::string name;
    RandomLootSettings settings;
    bool ok = false;
  };

  // Every table the file names, the broken ones too (a name is taken either way).
  void Read(const json& root, std::vector<Table>& out) {
    if (!root.is_object()) return Issue("", "expected an object with \"lootTables\"");
    Only(root, "", {"lootTables"});
    const auto it = root.find("lootTables");
    if (it == root.end()) return Issue("", "missing \"lootTables\"");
    if (!it->is_object()) return Issue("/lootTables", "expected an object of tables by name");
    for (const auto& [name, table] : it->items()) {
      Table read{name, {}, false};
      read.ok = ReadTable(table, Child("/lootTables", name), read.settings);
      out.push_back(std::move(read));
    }
  }

 private:
  void Issue(const std::string& path, std::string message) {
    issues_.Add(file_, path, std::move(message));
  }

  // Reports members outside `known`: a misspelt field must not quietly take its default.
  void Only(const json& object, const std::string& path, std::initializer_list<const char*> known) {
    for (const auto& member : object.items()) {
      const std::string& key = member.key();
      const bool ok =
          std::any_of(known.begin(), known.end(), [&key](const char* k) { return key == k; });
      if (!ok) Issue(Child(path, key), "unknown field \"" + key + "\"");
    }
  }

  // `out` keeps its earlier value on failure and also when an optional key is absent. Absence then
  // counts as success, which is how a cell without noItemChanceVeight ends up with the field's
  // default.
  bool Weight(const json& object, const char* key, const std::string& path, bool required,
              float& out) {
    const auto it = object.find(key);
    if (it == object.end()) {
      if (required) Issue(path, std::string("missing \"") + key + "\"");
      return !required;
    }
    const auto weight = engine::JsonNumberAs<float>(*it);
    if (!weight || *weight < 0) {
      Issue(Child(path, key), "expected a weight: a number of 0 or more, got " + it->dump());
      return false;
    }
    out = *weight;
    return true;
  }

  // The JSON type itself must be an integer, so 2.0 is refused just as 2.5 and "2" are. Zero is
  // allowed.
  bool Amount(const json& object, const char* key, const std::string& path, std::int32_t& out) {
    const auto it = object.find(key);
    if (it == object.end()) {
      Issue(path, std::string("missing \"") + key + "\"");
      return false;
    }
    const auto amount =
        it->is_number_integer() ? engine::JsonNumberAs<std::int32_t>(*it) : std::nullopt;
    if (!amount || *amount < 0) {
      Issue(Child(path, key), "expected a whole amount from 0 to " +
                                  std::to_string(std::numeric_limits<std::int32_t>::max()) +
                                  ", got " + it->dump());
      return false;
    }
    out = *amount;
    return true;
  }

  // Goes on to the other fields after one fails, so that a single load shows an item's problems
  // together. `out` is complete only when the result is true.
  bool ReadItem(const json& j, const std::string& path, RandomLootItem& out) {
    if (!j.is_object()) {
      Issue(path, "expected a loot item object");
      return false;
    }
    Only(j, path, {"itemDefinition", "minAmaunt", "maxAmaunt", "chanceVeight"});
    bool ok = true;
    // The lookup result is stored and tested in one step. What is kept is the registry's own
    // pointer, not a copy of the definition.
    const auto it = j.find("itemDefinition");
    if (it == j.end() || !it->is_string()) {
      Issue(path, "missing \"itemDefinition\" (the name of an item definition)");
      ok = false;
    } else if (!(out.itemDefinition = registry_.FindDefinition(it->get<std::string>()))) {
      Issue(Child(path, "itemDefinition"),
            "unknown item definition \"" + it->get<std::string>() + "\"");
      ok = false;
    }
    // The call stands before `&& ok` so that it runs even when an earlier field failed; the other
    // way round, short-circuiting would hide the later problems.
    ok = Amount(j, "minAmaunt", path, out.minAmaunt) && ok;
    ok = Amount(j, "maxAmaunt", path, out.maxAmaunt) && ok;
    ok = Weight(j, "chanceVeight", path, true, out.chanceVeight) && ok;
    // Compared only when the fields were read well, since a failed read leaves a default behind
    // and would cause a misleading second message. Equal bounds such as 3 and 3 are accepted.
    if (ok && out.minAmaunt > out.maxAmaunt) {
      Issue(path, "minAmaunt " + std::to_string(out.minAmaunt) + " is above maxAmaunt " +
                      std::to_string(out.maxAmaunt));
      ok = false;
    }
    return ok;
  }

  // The item list may be missing, and the cell is then valid but gives nothing. One bad item makes
  // the whole cell false, and ReadTable carries that up so the table is marked not ok.
  bool ReadCell(const json& j, const std::string& path, RandomLootCell& out) {
    if (!j.is_object()) {
      Issue(path, "expected a loot cell object");
      return false;
    }
    Only(j, path, {"randomLootItems", "noItemChanceVeight"});
    bool ok = Weight(j, "noItemChanceVeight", path, false, out.noItemChanceVeight);
    const auto it = j.find("randomLootItems");
    if (it == j.end()) return ok;
    const std::string itemsPath = Child(path, "randomLootItems");
    if (!it->is_array()) {
      Issue(itemsPath, "expected a list of loot items");
      return false;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      RandomLootItem item;
      if (ReadItem((*it)[i], Child(itemsPath, i), item)) {
        out.randomLootItems.push_back(item);
      } else {
        ok = false;
      }
    }
    return ok;
  }

  // Unlike a cell's items, the list of cells must be present, though it may be empty. The
  // remaining cells are still read after a bad one, so their issues are reported too.
  bool ReadTable(const json& j, const std::string& path, RandomLootSettings& out) {
    if (!j.is_object()) {
      Issue(path, "expected a loot table object with \"randomLootCells\"");
      return false;
    }
    Only(j, path, {"randomLootCells"});
    const auto it = j.find("randomLootCells");
    if (it == j.end() || !it->is_array()) {
      Issue(path, "missing \"randomLootCells\" (a list of cells)");
      return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < it->size(); ++i) {
      RandomLootCell cell;
      if (ReadCell((*it)[i], Child(Child(path, "randomLootCells"), i), cell)) {
        out.randomLootCells.push_back(std::move(cell));
      } else {
        ok = false;
      }
    }
    return ok;
  }

  const inv::InventoryRegistry& registry_;
  std::string file_;
  engine::ContentIssues& issues_;
};

}  // namespace

// Works in two steps: read the sources and gather problems, then build the tables. A source that
// does not parse is skipped, and the others are still checked.
LootTables LoadLootTables(const inv::InventoryRegistry& registry,
                          const std::vector<inv::ContentSource>& sources) {
  engine::ContentIssues issues;
  std::vector<std::pair<std::string, RandomLootSettings>> read;
  std::map<std::string, std::string> firstFile;
  for (const auto& source : sources) {
    const auto root = issues.Parse(source.text, source.file);
    if (!root) continue;
    std::vector<LootReader::Table> tables;
    LootReader(registry, source.file, issues).Read(*root, tables);
    for (auto& table : tables) {
      // The name is claimed before `ok` is looked at, so a broken table in one file still clashes
      // with a good one in a later file. On a clash emplace keeps the first entry, which supplies
      // the file name for the message.
      const auto [it, fresh] = firstFile.emplace(table.name, source.file);
      if (!fresh) {
        issues.Add(source.file, Child("/lootTables", table.name),
                   "loot table \"" + table.name + "\" is also defined in " + it->second);
        continue;
      }
      if (table.ok) read.emplace_back(table.name, std::move(table.settings));
    }
  }
  // One problem holds back the good tables as well. Past this point the names in `read` are
  // unique, so Add cannot find one taken.
  issues.ThrowIfAny();
  LootTables tables;
  for (auto& [name, settings] : read) tables.Add(name, std::move(settings));
  return tables;
}

// A path that is not a directory gives empty tables, not an error. Only regular files directly
// inside it with the exact extension ".json" are read; subdirectories are not searched.
LootTables LoadLootTablesDirectory(const inv::InventoryRegistry& registry,
                                   const std::filesystem::path& directory) {
  std::vector<inv::ContentSource> sources;
  std::error_code ec;
  if (!std::filesystem::is_directory(directory, ec)) return {};
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path());
  }
  // Directory iteration has no fixed order. Sorting settles which file counts as the first to
  // define a name, so messages stay the same from run to run.
  std::sort(files.begin(), files.end());
  engine::ContentIssues unreadable;
  for (const auto& file : files) {
    // A file that cannot be read is noted and the loop goes on, so several can be reported
    // together. They are thrown before parsing starts, so problems inside readable files show up
    // only once these are gone.
    try {
      sources.push_back({file.string(), engine::ReadContentText(file, file.string())});
    } catch (const engine::ContentError& e) {
      unreadable.Add(e);
    }
  }
  unreadable.ThrowIfAny();
  return LoadLootTables(registry, sources);
}

}  // namespace Keldara
