/*
 * Record turns the inventory into JSON and Restore turns such JSON back into stacks, with small
 * converters between that report malformed values as nullopt. Restore first reads the whole record
 * into local lists, then replaces the content of the other collections, and fills the main
 * collection last because it also takes the stacks that found no place. Stacks with an unknown
 * definition stay as raw JSON in carried_, which Restore sets and Record writes out again, so they
 * survive a load and save without the inventory ever seeing them.
 */
#include "engine/inventory/inventory_saver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/inventory/inventory_registry.h"

namespace engine::inventory {

using nlohmann::json;

namespace {

// A number as a float; nullopt beyond the float range (converting it would be undefined).
std::optional<float> FloatFromRecord(const json& value) {
  const double d = value.get<double>();
  // 1e39 is a valid double but lies above the float maximum of about 3.4e38, so it is refused.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

// Whether the stack names a definition id that the registry does not have.
bool HasUnknownDefinition(const json& stack, const InventoryRegistry& registry);

// The JSON kind carries the type here, since list fields are stored without a type name. A float
// of 3 is written as 3.0 and so reads back as a float, not an int.
json ScalarRecord(const AttributeScalar& value) {
  return std::visit([](const auto& v) { return json(v); }, value);
}

std::optional<AttributeScalar> ScalarFromRecord(const json& value) {
  if (value.is_boolean()) return AttributeScalar(value.get<bool>());
  if (value.is_number_integer()) {
    // Read as 64 bits first so that the range can be checked before narrowing: 3000000000 is
    // refused instead of turning into a negative int.
    const auto n = value.get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
      return std::nullopt;
    }
    return AttributeScalar(static_cast<int>(n));
  }
  if (value.is_number_float()) {
    const auto f = FloatFromRecord(value);
    if (!f) return std::nullopt;
    return AttributeScalar(*f);
  }
  if (value.is_string()) return AttributeScalar(value.get<std::string>());
  return std::nullopt;
}

// All or nothing: one entry that is not an object, or one field of an unsupported kind such as
// null or a nested array, rejects the whole list.
std::optional<AttributeList> ListFromRecord(const json& value) {
  if (!value.is_array()) return std::nullopt;
  AttributeList list;
  for (const auto& entry : value) {
    if (!entry.is_object()) return std::nullopt;
    AttributeRecord record;
    for (const auto& [name, field] : entry.items()) {
      auto scalar = ScalarFromRecord(field);
      if (!scalar) return std::nullopt;
      record.Set(name, std::move(*scalar));
    }
    list.push_back(std::move(record));
  }
  return list;
}

// A missing member, a value such as 2.0 that is not stored as an integer, and a number outside the
// int range all give nullopt, so the caller decides what a missing value means: Restore skips a
// stack without an amount but accepts one without an index.
std::optional<int> IntMember(const json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  const auto n = it->get<std::int64_t>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(n);
}

std::optional<std::uint32_t> IdMember(const json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  const auto n = it->get<std::int64_t>();
  // A negative id is refused here; the cast would turn -1 into 4294967295, which could be a real
  // id.
  if (n < 0 || n > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

// RestoreItemRecord returns null for broken items and for unknown definitions alike. This tells
// them apart: an item that is no object or has no usable definition id gives false, so only stacks
// that could return with the content are carried.
bool HasUnknownDefinition(const json& stack, const InventoryRegistry& registry) {
  const auto item = stack.find("item");
  if (item == stack.end() || !item->is_object()) return false;
  const auto id = IdMember(*item, "definition");
  return id && registry.FindDefinition(*id) == nullptr;
}

}  // namespace

json AttributeValueRecord(const AttributeValue& value) {
  json record;
  // The type name is needed for reading back, because a sprite and a string are both stored as
  // plain JSON strings.
  record["type"] = ToString(TypeOf(value));
  switch (TypeOf(value)) {
    case AttributeType::Float:
      record["value"] = std::get<float>(value);
      break;
    case AttributeType::Int:
      record["value"] = std::get<int>(value);
      break;
    case AttributeType::Bool:
      record["value"] = std::get<bool>(value);
      break;
    case AttributeType::String:
      record["value"] = std::get<std::string>(value);
      break;
    case AttributeType::Sprite:
      record["value"] = std::get<SpriteId>(value).name;
      break;
    case AttributeType::List: {
      // Starting from an explicit array makes an empty list [] rather than null, which
      // ListFromRecord would refuse. The entries below start as objects for the same reason.
      json list = json::array();
      for (const auto& entry : std::get<AttributeList>(value)) {
        json fields = json::object();
        for (const auto& [name, field] : entry.Fields()) fields[name] = ScalarRecord(field);
        list.push_back(std::move(fields));
      }
      record["value"] = std::move(list);
      break;
    }
  }
  return record;
}

// A value that does not fit its stated type leaves the switch by break and ends at the final
// nullopt; nothing is converted to another type except a whole number to a float.
std::optional<AttributeValue> AttributeValueFromRecord(const json& record) {
  if (!record.is_object()) return std::nullopt;
  auto typeIt = record.find("type");
  auto valueIt = record.find("value");
  if (typeIt == record.end() || !typeIt->is_string() || valueIt == record.end()) {
    return std::nullopt;
  }
  const auto type = AttributeTypeFromString(typeIt->get<std::string>());
  if (!type) return std::nullopt;
  const json& v = *valueIt;
  switch (*type) {
    case AttributeType::Float:
      // Any number will do, so 57 is read as 57.0. The Int case is stricter: 57.0 comes back from
      // ScalarFromRecord as a float and is refused.
      if (v.is_number()) {
        if (const auto f = FloatFromRecord(v)) return AttributeValue(*f);
      }
      break;
    case AttributeType::Int:
      if (auto scalar = ScalarFromRecord(v); scalar && std::holds_alternative<int>(*scalar)) {
        return AttributeValue(std::get<int>(*scalar));
      }
      break;
    case AttributeType::Bool:
      if (v.is_boolean()) return AttributeValue(v.get<bool>());
      break;
    case AttributeType::String:
      if (v.is_string()) return AttributeValue(v.get<std::string>());
      break;
    case AttributeType::Sprite:
      if (v.is_string()) return AttributeValue(SpriteId{v.get<std::string>()});
      break;
    case AttributeType::List:
      if (auto list = ListFromRecord(v)) return AttributeValue(std::move(*list));
      break;
  }
  return std::nullopt;
}

json ItemRecord(const Item& item) {
  json record;
  record["id"] = item.Id();
  record["definition"] = item.Definition() != nullptr ? item.Definition()->Id() : 0;
  // An item without overrides writes [], since null would draw the warning about a missing list
  // when it is restored.
  json overrides = json::array();
  for (const auto& attribute : item.Overrides()) {
    json entry = AttributeValueRecord(attribute.value);
    entry["name"] = attribute.name;
    overrides.push_back(std::move(entry));
  }
  record["overrides"] = std::move(overrides);
  return record;
}

// Null means the item cannot be rebuilt at all: no record, no definition id or an unknown
// definition. Damage to the overrides costs only the damaged values, and the item is still
// restored.
std::shared_ptr<Item> RestoreItemRecord(const json& record, InventoryRegistry& registry, Log& log,
                                        std::string_view where) {
  const std::string at(where);
  if (!record.is_object()) {
    log.Warning(at + ": the item is not a record; skipped");
    return nullptr;
  }
  const auto definitionId = IdMember(record, "definition");
  if (!definitionId) {
    log.Warning(at + ": the item has no definition id; skipped");
    return nullptr;
  }
  const auto* definition = registry.FindDefinition(*definitionId);
  if (definition == nullptr) {
    log.Warning(at + ": unknown item definition id " + std::to_string(*definitionId) +
                "; kept in the save as it was, left out until the content has it again");
    return nullptr;
  }
  AttributeSet overrides;
  if (auto it = record.find("overrides"); it != record.end()) {
    if (!it->is_array()) {
      log.Warning(at + ": the overrides of \"" + definition->Name() +
                  "\" are not a list; restored without them");
    } else {
      for (std::size_t i = 0; i < it->size(); ++i) {
        const json& entry = (*it)[i];
        auto nameIt = entry.is_object() ? entry.find("name") : entry.end();
        auto value = AttributeValueFromRecord(entry);
        // The object test comes first because for any other entry nameIt is just that entry's end
        // and must not be compared or dereferenced.
        if (!entry.is_object() || nameIt == entry.end() || !nameIt->is_string() || !value) {
          log.Warning(at + ": override " + std::to_string(i) + " of \"" + definition->Name() +
                      "\" is malformed; left out");
          continue;
        }
        overrides.Set(nameIt->get<std::string>(), std::move(*value));
      }
    }
  }
  // A missing or unusable id is no error; RestoreItem gives the item a fresh one.
  const ItemId id = IdMember(record, "id").value_or(kNoItemId);
  return registry.RestoreItem(id, *definition, std::move(overrides));
}

// Inventory and log are held by reference, so both must outlive the saver.
InventorySaver::InventorySaver(Inventory& inventory, Log& log, std::string key)
    : inventory_(inventory), log_(log), key_(std::move(key)) {}

json InventorySaver::Record() const {
  json collections = json::array();
  for (const auto& collection : inventory_.Collections()) {
    json stacks = json::array();
    const auto& all = collection->Stacks();
    for (std::size_t i = 0; i < all.size(); ++i) {
      // Empty slots are left out, and the stored index keeps the gaps: stacks in slots 0 and 2 are
      // written with index 0 and 2.
      if (all[i].IsEmpty()) continue;
      stacks.push_back({{"index", static_cast<int>(i)},
                        {"amount", all[i].amount},
                        {"item", ItemRecord(*all[i].item)}});
    }
    // Carried stacks go back under their collection exactly as they were read, with their old
    // index, even if another stack has taken that slot since.
    for (const auto& [name, stack] : carried_) {
      if (name == collection->Name()) stacks.push_back(stack);
    }
    collections.push_back({{"name", collection->Name()}, {"stacks", std::move(stacks)}});
  }
  // Carried stacks of collections the inventory no longer has keep their own entry.
  for (const auto& [name, stack] : carried_) {
    if (inventory_.GetCollection(name) != nullptr) continue;
    // Several carried stacks can name the same lost collection; the search lets them share one
    // entry instead of adding one for each.
    auto entry = std::find_if(collections.begin(), collections.end(),
                              [&name = name](const json& c) { return c["name"] == name; });
    if (entry == collections.end()) {
      collections.push_back({{"name", name}, {"stacks", json::array()}});
      // push_back may move the array's elements, so the iterator has to be taken again.
      entry = collections.end() - 1;
    }
    (*entry)["stacks"].push_back(stack);
  }
  return json{{"collections", std::move(collections)}};
}

std::string InventorySaver::RecordData() const {
  return Record().dump();
}

RestoreReport InventorySaver::ApplyData(std::string_view text) {
  // Empty text returns without a log entry. Here and after a parse error, carried_ keeps what the
  // last successful restore left in it.
  if (text.empty()) return {};
  json record = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (record.is_discarded()) {
    log_.Error("Inventory record \"" + key_ + "\" is not valid JSON; nothing restored");
    return {};
  }
  return Restore(record);
}

RestoreReport InventorySaver::Restore(const json& record) {
  RestoreReport report;
  auto collectionsIt = record.is_object() ? record.find("collections") : record.end();
  if (!record.is_object() || collectionsIt == record.end() || !collectionsIt->is_array()) {
    log_.Error("Inventory record \"" + key_ + "\" has no \"collections\" list; nothing restored");
    return report;
  }
  // Read everything first: a record that turns out broken half-way must not leave the
  // inventory half-restored.
  struct Parsed {
    // Not null in the entries that reach parsed, because a target without a collection is never
    // added.
    ItemCollection* collection;
    std::vector<IndexedStack> stacks;
  };
  std::vector<Parsed> parsed;
  std::vector<ItemStack> homeless;
  // Collected locally so that an early return leaves carried_ as it was.
  std::vector<std::pair<std::string, json>> carried;
  for (std::size_t c = 0; c < collectionsIt->size(); ++c) {
    const json& entry = (*collectionsIt)[c];
    auto nameIt = entry.is_object() ? entry.find("name") : entry.end();
    auto stacksIt = entry.is_object() ? entry.find("stacks") : entry.end();
    if (!entry.is_object() || nameIt == entry.end() || !nameIt->is_string() ||
        stacksIt == entry.end() || !stacksIt->is_array()) {
      log_.Error("Inventory record \"" + key_ + "\": collection " + std::to_string(c) +
                 " is malformed; nothing restored");
      // Earlier entries may already have raised the counts, so only applied tells whether anything
      // took effect.
      return report;
    }
    const std::string name = nameIt->get<std::string>();
    ItemCollection* collection = inventory_.GetCollection(name);
    if (collection == nullptr) {
      log_.Warning("Inventory record \"" + key_ + "\": the inventory has no collection \"" + name +
                   "\"; its items go to the main collection");
    }
    Parsed target{collection, {}};
    for (std::size_t s = 0; s < stacksIt->size(); ++s) {
      const json& stack = (*stacksIt)[s];
      const std::string where = "Inventory record \"" + key_ + "\", collection \"" + name +
                                "\", stack " + std::to_string(s);
      const auto amount = stack.is_object() ? IntMember(stack, "amount") : std::nullopt;
      // The test for "item" must come before stack["item"] below, since reading a missing key of a
      // const JSON object is undefined.
      if (!amount || *amount <= 0 || !stack.contains("item")) {
        log_.Warning(where + ": no positive amount or no item; skipped");
        ++report.skipped;
        continue;
      }
      auto item = RestoreItemRecord(stack["item"], inventory_.Registry(), log_, where);
      if (item == nullptr) {
        ++report.skipped;
        if (HasUnknownDefinition(stack, inventory_.Registry())) {
          carried.emplace_back(name, stack);
          ++report.carried;
        }
        continue;
      }
      // A stack without a usable index gets -1, the same value as the homeless stacks that are
      // added to the main collection later.
      IndexedStack indexed{IntMember(stack, "index").value_or(-1),
                           ItemStack{std::move(item), *amount}};
      if (collection == nullptr) {
        homeless.push_back(std::move(indexed.stack));
      } else {
        target.stacks.push_back(std::move(indexed));
      }
      // Homeless stacks count here too. Of five stacks, one with an unknown definition and one
      // from a lost collection, stacks is 4, skipped and carried are 1, and moved is 1 if the
      // others all find a place.
      ++report.stacks;
    }
    if (collection != nullptr) parsed.push_back(std::move(target));
  }

  // All collections join, not just those the record names, because homeless stacks can change the
  // main collection even when the record leaves it out.
  CollectionBatch batch;
  for (const auto& c : inventory_.Collections()) batch.Join(*c);
  ItemCollection& main = inventory_.MainCollection();
  for (auto& p : parsed) {
    // The main collection has to wait until the others have handed back the stacks they could not
    // place.
    if (p.collection == &main) continue;
    for (auto& unplaced : p.collection->ReplaceContent(std::move(p.stacks))) {
      log_.Warning("Inventory record \"" + key_ + "\": \"" + unplaced.item->Name() +
                   "\" has no place in \"" + p.collection->Name() +
                   "\" any more; moved to the main collection");
      homeless.push_back(std::move(unplaced));
    }
  }
  std::vector<IndexedStack> mainStacks;
  // A flag is needed because an empty mainStacks is ambiguous: a record that names the main
  // collection with no stacks empties it, while one that leaves it out must keep its content.
  bool mainNamed = false;
  for (auto& p : parsed) {
    if (p.collection == &main) {
      mainNamed = true;
      mainStacks = std::move(p.stacks);
    }
  }
  if (!mainNamed) {
    // ReplaceContent swaps the whole content, so the present stacks are put in the list again
    // before homeless ones join them.
    for (const auto& s : main.Stacks()) mainStacks.push_back({-1, s});
  }
  report.moved = static_cast<int>(homeless.size());
  for (auto& s : homeless) mainStacks.push_back({-1, std::move(s)});
  if (mainNamed || !homeless.empty()) main.ReplaceContent(std::move(mainStacks));
  // Replaced rather than appended to, so restoring the same record twice does not carry its
  // unknown stacks twice.
  carried_ = std::move(carried);
  report.applied = true;
  return report;
}

}  // namespace engine::inventory
