/*
 * Turns JSON texts into attribute declarations, item categories, definitions and recipes held by
 * an InventoryRegistry. A Loader stages the entries of the sources in the order given, then
 * resolves names and attribute values against both the staged entries and the registry, and at
 * last commits. Problems gather as issues carrying a file and a JSON pointer, so one run can
 * report many of them. The registry is consulted from the start but written in the commit step
 * alone, after the collected issues have had their chance to throw. The directory loader feeds the
 * file loader, which feeds the text loader.
 */
#include "engine/inventory/item_content.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "engine/content/content_issues.h"
#include "engine/content/content_json.h"
#include "engine/core/json_number.h"
#include "engine/core/json_path.h"

#include <nlohmann/json.hpp>

#include "engine/inventory/inventory_registry.h"

namespace engine::inventory {

using nlohmann::json;

namespace {

std::string Child(const std::string& path, std::string_view key) {
  return engine::JsonPointerChild(path, key);
}

std::string Child(const std::string& path, std::size_t index) {
  return engine::JsonPointerChild(path, index);
}

std::string Describe(const json& value) {
  return engine::DescribeJson(value);
}

// Whole numbers written as such: 2.0 is not an amount.
std::optional<int> AsInt(const json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  return engine::JsonNumberAs<int>(value);
}

// Zero is refused along with anything the conversion cannot fit, so a staged id starts at 1. As
// with amounts, 7.0 does not count as a whole number here.
std::optional<std::uint32_t> AsId(const json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  const auto n = engine::JsonNumberAs<std::uint32_t>(value);
  if (!n || *n < 1) return std::nullopt;
  return n;
}

// There is no whole-number test here, so 2 goes to the conversion just as 2.5 does.
std::optional<float> AsFloat(const json& value) {
  return engine::JsonNumberAs<float>(value);
}

// Where an entry was written: the source name and the JSON pointer inside it, such as
// "/categories/0". Kept with staged entries so that problems found after reading can still name
// their origin.
struct Place {
  std::string file;
  std::string path;
};

// A category that was read but is not yet in the registry. Parents stay as names because they may
// refer to a category in a later entry or file. The attributes pointer looks into a document owned
// by the Loader, or is null when the entry has no such key; values is filled from it by Resolve.
struct StagedCategory {
  std::string name;
  Place at;
  std::vector<std::pair<std::string, std::string>> parents;  // name, path
  const json* attributes = nullptr;
  AttributeSet values;
};

// Follows the same scheme as StagedCategory. Both references are optional, and a malformed one is
// reported and left unset, so an unset reference needs no further check later on.
struct StagedDefinition {
  DefinitionId id = 0;
  std::string name;
  Place at;
  std::optional<std::pair<std::string, std::string>> category;  // name, path
  std::optional<std::pair<std::string, std::string>> parent;
  const json* attributes = nullptr;
  AttributeSet values;
};

// One ingredient or output line. The flag tells which namespace the name belongs to, and therefore
// which lookup Resolve and Commit use; it stays false for outputs. The amount is at least 1 once
// ReadAmounts has stored it.
struct StagedAmount {
  bool isCategory = false;
  std::string name;
  int amount = 0;
  std::string path;
};

// The id is the key here: two recipes may share a name, but not an id.
struct StagedRecipe {
  RecipeId id = 0;
  std::string name;
  Place at;
  std::vector<StagedAmount> ingredients;
  std::vector<StagedAmount> outputs;
};

// Keeps the place next to the declaration so that a second declaration of the same name can say
// which file had the first.
struct StagedDeclaration {
  AttributeDeclaration declaration;
  Place at;
};

// Holds the state of one load. Read may run many times, then Resolve once, then Commit; the
// attribute pointers taken in Read are followed in Resolve, so both must happen on the same
// object. The caller has to look at Issues between Resolve and Commit, because Commit dereferences
// lookups that Resolve has merely reported on.
class Loader {
 public:
  explicit Loader(InventoryRegistry& registry) : registry_(registry) {}

  void Read(const ContentSource& source);
  void Resolve();
  ItemContentSummary Commit();
  engine::ContentIssues& Issues() { return issues_; }

 private:
  void Issue(const std::string& file, const std::string& path, std::string message) {
    issues_.Add(file, path, std::move(message));
  }
  void CheckKeys(const std::string& file, const std::string& path, const json& object,
                 std::initializer_list<std::string_view> allowed, std::string_view what) {
    issues_.CheckKeys(file, path, object, allowed, what);
  }
  std::optional<std::string> RequiredString(const std::string& file, const std::string& path,
                                            const json& object, const char* key,
                                            std::string_view what) {
    return issues_.RequiredString(file, path, object, key, what);
  }

  void ReadDeclarations(const std::string& file, const json& section);
  std::optional<AttributeDeclaration> ReadDeclaration(const std::string& file,
                                                      const std::string& path, const json& value);
  std::optional<AttributeFieldDeclaration> ReadField(const std::string& file,
                                                     const std::string& path,
                                                     const std::string& name, const json& value);
  void ReadCategories(const std::string& file, const json& section);
  void ReadDefinitions(const std::string& file, const json& section);
  void ReadRecipes(const std::string& file, const json& section);
  std::vector<StagedAmount> ReadAmounts(const std::string& file, const std::string& path,
                                        const json& list, bool allowCategory,
                                        std::string_view what);

  const AttributeDeclaration* Declaration(const std::string& name) const;
  AttributeSet ReadValues(const Place& at, const json* attributes, std::string_view owner);
  std::optional<AttributeValue> ReadValue(const std::string& file, const std::string& path,
                                          const std::string& name,
                                          const AttributeDeclaration& declaration,
                                          const json& value, std::string_view owner);
  std::optional<AttributeScalar> ReadFieldValue(const std::string& file, const std::string& path,
                                                const AttributeFieldDeclaration& field,
                                                const json& value);

  // A name counts as known if this load stages it or an earlier load put it into the registry, so
  // new content can build on what is already there.
  bool CategoryKnown(const std::string& name) const {
    return categoryIndex_.contains(name) || registry_.FindCategory(name) != nullptr;
  }
  bool DefinitionKnown(const std::string& name) const {
    return definitionIndex_.contains(name) || registry_.FindDefinition(name) != nullptr;
  }
  void CheckCategoryLoops();
  void CheckDefinitionLoops();

  InventoryRegistry& registry_;
  engine::ContentIssues issues_;
  // Owns the parsed documents until the Loader goes away, since staged entries point at their
  // attribute objects. Each document sits behind a unique_ptr so that growth of the vector moves
  // the pointer and leaves the json at its address.
  std::vector<std::unique_ptr<json>> documents_;
  int files_ = 0;
  // Unlike the other staged kinds, declarations live directly in the map, so Commit passes them on
  // in name order, not in reading order.
  std::map<std::string, StagedDeclaration, std::less<>> declarations_;
  std::vector<StagedCategory> categories_;
  // The index maps hold positions in the matching vectors, not pointers, because those vectors
  // reallocate while entries are being added. Entries are not removed or reordered, which keeps
  // the positions valid.
  std::map<std::string, std::size_t, std::less<>> categoryIndex_;
  std::vector<StagedDefinition> definitions_;
  std::map<std::string, std::size_t, std::less<>> definitionIndex_;
  // A definition is unique by name and by id alike, hence a second map over the same vector.
  std::map<DefinitionId, std::size_t> definitionIds_;
  std::vector<StagedRecipe> recipes_;
  std::map<RecipeId, std::size_t> recipeIds_;
};

// Stages one source. A text that fails to parse or whose root is not an object adds nothing but
// its issues, and later sources are still read. The order of the sections does not matter for
// references, since names are looked up in Resolve.
void Loader::Read(const ContentSource& source) {
  ++files_;
  const std::string& file = source.file;
  auto parsed = issues_.Parse(source.text, file);
  if (!parsed) return;
  auto document = std::make_unique<json>(std::move(*parsed));
  if (!document->is_object()) {
    // The empty path is the JSON pointer for the document as a whole.
    Issue(file, "",
          "expected an object with \"attributes\", \"categories\", \"definitions\" or "
          "\"recipes\", got " +
              Describe(*document));
    return;
  }
  // The reference is taken before the unique_ptr is moved into documents_. The move hands over
  // ownership without touching the object, so root stays valid for the section readers below.
  const json& root = *document;
  documents_.push_back(std::move(document));
  CheckKeys(file, "", root, {"attributes", "categories", "definitions", "recipes"},
            "a content file");
  if (auto it = root.find("attributes"); it != root.end()) ReadDeclarations(file, *it);
  if (auto it = root.find("categories"); it != root.end()) ReadCategories(file, *it);
  if (auto it = root.find("definitions"); it != root.end()) ReadDefinitions(file, *it);
  if (auto it = root.find("recipes"); it != root.end()) ReadRecipes(file, *it);
}

// Accepts two forms: a type name such as "float", or an object whose single key is "enum". Sprite
// and list are refused as field types, so records cannot nest and ReadFieldValue has just the
// scalar types to handle.
std::optional<AttributeFieldDeclaration> Loader::ReadField(const std::string& file,
                                                           const std::string& path,
                                                           const std::string& name,
                                                           const json& value) {
  AttributeFieldDeclaration field;
  field.name = name;
  if (value.is_string()) {
    const auto type = AttributeTypeFromString(value.get<std::string>());
    if (!type || (*type != AttributeType::Float && *type != AttributeType::Int &&
                  *type != AttributeType::Bool && *type != AttributeType::String)) {
      Issue(file, path,
            "expected a field type \"float\", \"int\", \"bool\" or \"string\", got " +
                Describe(value));
      return std::nullopt;
    }
    field.type = *type;
    return field;
  }
  // The size test makes {"enum": [...], "x": 1} fall through to the error at the end. The contains
  // test must come before the lookup, because indexing a const json with a missing key is
  // undefined.
  if (value.is_object() && value.size() == 1 && value.contains("enum")) {
    const json& names = value["enum"];
    if (!names.is_array() || names.empty()) {
      Issue(file, Child(path, "enum"), "expected a list of names, got " + Describe(names));
      return std::nullopt;
    }
    // The order of the names is meaningful: a name's position becomes its stored value. For
    // ["low", "high"], "low" is stored as 0 and "high" as 1, so inserting a name in the middle
    // changes the numbers of those behind it.
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!names[i].is_string()) {
        Issue(file, Child(Child(path, "enum"), i), "expected a name, got " + Describe(names[i]));
        return std::nullopt;
      }
      field.enumNames.push_back(names[i].get<std::string>());
    }
    // An enum is an Int field with a non-empty name list. Since an empty list was refused above, a
    // non-empty enumNames is a reliable mark of an enum.
    field.type = AttributeType::Int;
    return field;
  }
  Issue(file, path, "expected a field type or {\"enum\": [names]}, got " + Describe(value));
  return std::nullopt;
}

// Reads either the short form, "float", or the long form, {"type": "list", "fields": {...}}.
// Returns nothing once an issue makes the declaration unusable; an unexpected key goes to
// CheckKeys and does not by itself end the reading.
std::optional<AttributeDeclaration> Loader::ReadDeclaration(const std::string& file,
                                                            const std::string& path,
                                                            const json& value) {
  // Points at the value itself for the short form and is redirected to the "type" member for the
  // long one, so that one check below serves both.
  const json* typeValue = &value;
  if (value.is_object()) {
    CheckKeys(file, path, value, {"type", "fields"}, "an attribute declaration");
    auto it = value.find("type");
    if (it == value.end()) {
      Issue(file, path, "an attribute declaration has no \"type\"");
      return std::nullopt;
    }
    typeValue = &*it;
  }
  // The string test guards the conversion, as get<std::string> throws on other JSON types. A wrong
  // JSON type and an unknown type name therefore end in the same issue.
  const auto type = typeValue->is_string() ? AttributeTypeFromString(typeValue->get<std::string>())
                                           : std::nullopt;
  if (!type) {
    Issue(
        file, value.is_object() ? Child(path, "type") : path,
        "expected a type: \"float\", \"int\", \"bool\", \"string\", \"sprite\" or \"list\", got " +
            Describe(*typeValue));
    return std::nullopt;
  }
  AttributeDeclaration declaration;
  declaration.type = *type;
  if (value.is_object() && value.contains("fields")) {
    const json& fields = value["fields"];
    const std::string fieldsPath = Child(path, "fields");
    if (*type != AttributeType::List) {
      Issue(file, fieldsPath, "only a \"list\" attribute has fields");
      return std::nullopt;
    }
    if (!fields.is_object()) {
      Issue(file, fieldsPath, "expected an object of field types, got " + Describe(fields));
      return std::nullopt;
    }
    // Reading goes on after a bad field so that the other fields get their issues too; the
    // declaration is dropped afterwards.
    bool ok = true;
    // nlohmann::json keeps object members sorted by key, so the fields are stored in name order,
    // whatever order the file lists them in.
    for (const auto& [name, fieldValue] : fields.items()) {
      auto field = ReadField(file, Child(fieldsPath, name), name, fieldValue);
      if (field) {
        declaration.fields.push_back(std::move(*field));
      } else {
        ok = false;
      }
    }
    if (!ok) return std::nullopt;
  }
  return declaration;
}

void Loader::ReadDeclarations(const std::string& file, const json& section) {
  if (!section.is_object()) {
    Issue(file, "/attributes",
          "expected an object of attribute names and types, got " + Describe(section));
    return;
  }
  for (const auto& [name, value] : section.items()) {
    const std::string path = Child("/attributes", name);
    auto declaration = ReadDeclaration(file, path, value);
    if (!declaration) continue;
    // The first declaration in reading order stays and the later one is reported, even if both
    // give the same type.
    if (auto it = declarations_.find(name); it != declarations_.end()) {
      Issue(file, path, "attribute \"" + name + "\" is already declared in " + it->second.at.file);
      continue;
    }
    declarations_.emplace(name, StagedDeclaration{std::move(*declaration), {file, path}});
  }
}

// Stages categories without looking at whether their parents exist. An entry without a usable
// name, or with a name already taken, is left out; a bad parents list is reported while the
// category itself is still staged, which spares other entries a misleading "unknown category".
void Loader::ReadCategories(const std::string& file, const json& section) {
  if (!section.is_array()) {
    Issue(file, "/categories", "expected a list of categories, got " + Describe(section));
    return;
  }
  for (std::size_t i = 0; i < section.size(); ++i) {
    const json& entry = section[i];
    const std::string path = Child("/categories", i);
    if (!entry.is_object()) {
      Issue(file, path, "expected a category object, got " + Describe(entry));
      continue;
    }
    CheckKeys(file, path, entry, {"name", "parents", "attributes"}, "a category");
    auto name = RequiredString(file, path, entry, "name", "a category");
    if (!name) continue;
    // The clash may come from this load or from the registry. In the first case the message can
    // name the other file; the registry lookup gives no place, so the text just says "loaded".
    if (categoryIndex_.contains(*name) || registry_.FindCategory(*name) != nullptr) {
      const auto it = categoryIndex_.find(*name);
      Issue(file, Child(path, "name"),
            "category \"" + *name + "\" is already " +
                (it != categoryIndex_.end() ? "defined in " + categories_[it->second].at.file
                                            : std::string("loaded")));
      continue;
    }
    StagedCategory category{*name, {file, path}, {}, nullptr, {}};
    if (auto it = entry.find("parents"); it != entry.end()) {
      if (!it->is_array()) {
        Issue(file, Child(path, "parents"),
              "expected a list of category names, got " + Describe(*it));
      } else {
        for (std::size_t p = 0; p < it->size(); ++p) {
          const json& parent = (*it)[p];
          const std::string parentPath = Child(Child(path, "parents"), p);
          if (!parent.is_string()) {
            Issue(file, parentPath, "expected a category name, got " + Describe(parent));
            continue;
          }
          // The pointer to this list element travels with the name, so that an unknown parent or a
          // loop is reported at the very element, for example "/categories/2/parents/0".
          category.parents.emplace_back(parent.get<std::string>(), parentPath);
        }
      }
    }
    // Values cannot be read yet, because the declaration that gives their type may stand in a
    // later file. The pointer is remembered and its JSON type is checked in ReadValues.
    if (auto it = entry.find("attributes"); it != entry.end()) category.attributes = &*it;
    // The size before push_back is the position the category is about to take, so these two lines
    // must stay in this order.
    categoryIndex_.emplace(*name, categories_.size());
    categories_.push_back(std::move(category));
  }
}

// Stages definitions much as ReadCategories does, but with two keys to guard. Name and id problems
// are looked for independently before an entry is given up, so one pass can report both.
void Loader::ReadDefinitions(const std::string& file, const json& section) {
  if (!section.is_array()) {
    Issue(file, "/definitions", "expected a list of item definitions, got " + Describe(section));
    return;
  }
  for (std::size_t i = 0; i < section.size(); ++i) {
    const json& entry = section[i];
    const std::string path = Child("/definitions", i);
    if (!entry.is_object()) {
      Issue(file, path, "expected an item definition object, got " + Describe(entry));
      continue;
    }
    CheckKeys(file, path, entry, {"id", "name", "category", "parent", "attributes"},
              "an item definition");
    auto name = RequiredString(file, path, entry, "name", "an item definition");
    auto idIt = entry.find("id");
    std::optional<DefinitionId> id;
    if (idIt == entry.end()) {
      // The assignment sits in the condition: id receives the converted value, and the branch is
      // taken when the conversion gave nothing.
      Issue(file, path, "an item definition has no \"id\"");
    } else if (id = AsId(*idIt); !id) {
      Issue(file, Child(path, "id"),
            "expected a whole number from 1 to 4294967295, got " + Describe(*idIt));
    }
    if (!name || !id) continue;
    // Collected in a flag instead of leaving at the first hit, so an entry whose name and id are
    // both taken gets an issue for each.
    bool clash = false;
    if (auto it = definitionIndex_.find(*name); it != definitionIndex_.end()) {
      Issue(file, Child(path, "name"),
            "item definition \"" + *name + "\" is already defined in " +
                definitions_[it->second].at.file);
      clash = true;
    } else if (registry_.FindDefinition(*name) != nullptr) {
      Issue(file, Child(path, "name"), "item definition \"" + *name + "\" is already loaded");
      clash = true;
    }
    if (auto it = definitionIds_.find(*id); it != definitionIds_.end()) {
      const auto& other = definitions_[it->second];
      Issue(file, Child(path, "id"),
            "id " + std::to_string(*id) + " is already used by \"" + other.name + "\" in " +
                other.at.file);
      clash = true;
    } else if (const auto* loaded = registry_.FindDefinition(*id)) {
      Issue(file, Child(path, "id"),
            "id " + std::to_string(*id) + " is already used by \"" + loaded->Name() + "\"");
      clash = true;
    }
    if (clash) continue;
    StagedDefinition definition;
    definition.id = *id;
    definition.name = *name;
    definition.at = {file, path};
    // Both references have the same shape, a non-empty string, so one loop reads them. The first
    // letter of the key picks the message and the member to fill; a further key would need another
    // test, as anything not starting with "c" goes to parent.
    for (const char* key : {"category", "parent"}) {
      auto it = entry.find(key);
      if (it == entry.end()) continue;
      if (!it->is_string() || it->get<std::string>().empty()) {
        Issue(file, Child(path, key),
              std::string("expected the name of ") +
                  (key[0] == 'c' ? "a category" : "an item definition") + ", got " + Describe(*it));
        continue;
      }
      auto ref = std::make_pair(it->get<std::string>(), Child(path, key));
      (key[0] == 'c' ? definition.category : definition.parent) = std::move(ref);
    }
    if (auto it = entry.find("attributes"); it != entry.end()) definition.attributes = &*it;
    definitionIndex_.emplace(*name, definitions_.size());
    definitionIds_.emplace(*id, definitions_.size());
    definitions_.push_back(std::move(definition));
  }
}

// Reads ingredients or outputs, told apart by allowCategory. Bad entries are reported and left
// out, so the result can be shorter than the list, or empty. Repeated names are kept as separate
// entries and not added up.
std::vector<StagedAmount> Loader::ReadAmounts(const std::string& file, const std::string& path,
                                              const json& list, bool allowCategory,
                                              std::string_view what) {
  std::vector<StagedAmount> amounts;
  if (!list.is_array()) {
    Issue(file, path, "expected a list of " + std::string(what) + ", got " + Describe(list));
    return amounts;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    const std::string entryPath = Child(path, i);
    if (!entry.is_object()) {
      Issue(file, entryPath,
            "expected {\"definition\": name, \"amount\": n}, got " + Describe(entry));
      continue;
    }
    if (allowCategory) {
      CheckKeys(file, entryPath, entry, {"definition", "category", "amount"}, "an ingredient");
    } else {
      CheckKeys(file, entryPath, entry, {"definition", "amount"}, "an output");
    }
    StagedAmount amount;
    amount.path = entryPath;
    const bool hasDefinition = entry.contains("definition");
    const bool hasCategory = allowCategory && entry.contains("category");
    // Equal flags mean both keys or neither. For an ingredient either case is an error. For an
    // output hasCategory is forced to false, so the test is true exactly when "definition" is
    // missing.
    if (hasDefinition == hasCategory) {
      Issue(file, entryPath,
            allowCategory ? "an ingredient names exactly one of \"definition\" or \"category\""
                          : "an output has no \"definition\"");
      continue;
    }
    amount.isCategory = hasCategory;
    const json& ref = entry[hasCategory ? "category" : "definition"];
    if (!ref.is_string()) {
      Issue(file, Child(entryPath, hasCategory ? "category" : "definition"),
            "expected a name, got " + Describe(ref));
      continue;
    }
    amount.name = ref.get<std::string>();
    auto amountIt = entry.find("amount");
    // A missing amount and an unusable one both leave n empty; the message then depends on whether
    // the key was present. There is no default, so 0, -3, 2.0 and an absent amount are all
    // refused.
    const auto n = amountIt != entry.end() ? AsInt(*amountIt) : std::nullopt;
    if (!n || *n < 1) {
      Issue(file, amountIt != entry.end() ? Child(entryPath, "amount") : entryPath,
            amountIt != entry.end()
                ? "expected a whole number of at least 1, got " + Describe(*amountIt)
                : "no \"amount\"");
      continue;
    }
    amount.amount = *n;
    amounts.push_back(std::move(amount));
  }
  return amounts;
}

// Stages recipes keyed by id. Ingredients may be missing or empty, while outputs must be present
// and hold at least one entry.
void Loader::ReadRecipes(const std::string& file, const json& section) {
  if (!section.is_array()) {
    Issue(file, "/recipes", "expected a list of recipes, got " + Describe(section));
    return;
  }
  for (std::size_t i = 0; i < section.size(); ++i) {
    const json& entry = section[i];
    const std::string path = Child("/recipes", i);
    if (!entry.is_object()) {
      Issue(file, path, "expected a recipe object, got " + Describe(entry));
      continue;
    }
    CheckKeys(file, path, entry, {"id", "name", "ingredients", "outputs"}, "a recipe");
    auto name = RequiredString(file, path, entry, "name", "a recipe");
    auto idIt = entry.find("id");
    const auto id = idIt != entry.end() ? AsId(*idIt) : std::nullopt;
    if (!id) {
      Issue(file, idIt != entry.end() ? Child(path, "id") : path,
            idIt != entry.end()
                ? "expected a whole number from 1 to 4294967295, got " + Describe(*idIt)
                : "a recipe has no \"id\"");
    }
    if (!name || !id) continue;
    // The staged recipes are asked first because they can name the file of the other recipe, which
    // a loaded one cannot.
    if (auto it = recipeIds_.find(*id); it != recipeIds_.end()) {
      Issue(file, Child(path, "id"),
            "recipe id " + std::to_string(*id) + " is already used by \"" +
                recipes_[it->second].name + "\" in " + recipes_[it->second].at.file);
      continue;
    }
    if (const auto* loaded = registry_.FindRecipe(*id)) {
      Issue(file, Child(path, "id"),
            "recipe id " + std::to_string(*id) + " is already used by \"" + loaded->name + "\"");
      continue;
    }
    StagedRecipe recipe;
    recipe.id = *id;
    recipe.name = *name;
    recipe.at = {file, path};
    if (auto it = entry.find("ingredients"); it != entry.end()) {
      recipe.ingredients = ReadAmounts(file, Child(path, "ingredients"), *it, true, "ingredients");
    }
    auto outputs = entry.find("outputs");
    if (outputs == entry.end()) {
      Issue(file, path, "a recipe has no \"outputs\"");
    } else {
      recipe.outputs = ReadAmounts(file, Child(path, "outputs"), *outputs, false, "outputs");
      // Covers the empty list alone. A value that is not a list was reported by ReadAmounts, and a
      // list with nothing but bad entries has an issue for each of them already.
      if (outputs->is_array() && outputs->empty()) {
        Issue(file, Child(path, "outputs"), "a recipe needs at least one output");
      }
    }
    // The recipe is staged even when its outputs were faulty, so that its remaining names are
    // still checked in Resolve and a second use of the id is still noticed.
    recipeIds_.emplace(*id, recipes_.size());
    recipes_.push_back(std::move(recipe));
  }
}

// A declaration from this load hides one of the same name in the registry. Returns null when
// neither has it. The pointer into declarations_ holds because map nodes stay in place and nothing
// is added after reading.
const AttributeDeclaration* Loader::Declaration(const std::string& name) const {
  if (auto it = declarations_.find(name); it != declarations_.end()) return &it->second.declaration;
  return registry_.FindAttributeDeclaration(name);
}

// Converts one field of a list record to a scalar, or reports why it cannot. The caller decides
// what a failure means for the record and the list.
std::optional<AttributeScalar> Loader::ReadFieldValue(const std::string& file,
                                                      const std::string& path,
                                                      const AttributeFieldDeclaration& field,
                                                      const json& value) {
  // This must come before the switch, because an enum field has type Int. Without it the name
  // "high" would be refused and a plain number accepted.
  if (!field.enumNames.empty()) {
    if (value.is_string()) {
      const auto& names = field.enumNames;
      auto it = std::find(names.begin(), names.end(), value.get<std::string>());
      // The position in the list is the stored value: with names {"low", "high"}, "high" gives 1.
      // If a name is listed twice, find returns the first position.
      if (it != names.end()) return AttributeScalar(static_cast<int>(it - names.begin()));
    }
    std::string list;
    for (const auto& n : field.enumNames) list += (list.empty() ? "" : ", ") + n;
    Issue(file, path, "expected one of " + list + ", got " + Describe(value));
    return std::nullopt;
  }
  switch (field.type) {
    case AttributeType::Float:
      if (auto n = AsFloat(value)) return AttributeScalar(*n);
      Issue(file, path,
            "expected " + engine::JsonNumberExpectation<float>() + ", got " + Describe(value));
      return std::nullopt;
    case AttributeType::Int:
      if (auto n = AsInt(value)) return AttributeScalar(*n);
      Issue(file, path,
            "expected " + engine::JsonNumberExpectation<int>() + ", got " + Describe(value));
      return std::nullopt;
    case AttributeType::Bool:
      if (value.is_boolean()) return AttributeScalar(value.get<bool>());
      Issue(file, path, "expected true or false, got " + Describe(value));
      return std::nullopt;
    // String ends up here. ReadField and the undeclared fields in ReadValue produce no other type
    // beyond the cases above.
    default:
      if (value.is_string()) return AttributeScalar(value.get<std::string>());
      Issue(file, path, "expected a string, got " + Describe(value));
      return std::nullopt;
  }
}

// Converts one attribute value by its declared type. The scalar cases return from inside the
// switch; List breaks out of it and is handled below as an array of records.
std::optional<AttributeValue> Loader::ReadValue(const std::string& file, const std::string& path,
                                                const std::string& name,
                                                const AttributeDeclaration& declaration,
                                                const json& value, std::string_view owner) {
  // Shared tail of the messages, for example: for attribute "weight" of category "tools". It
  // starts with a space, so the texts before it must not end in one.
  const std::string of = " for attribute \"" + name + "\" of " + std::string(owner);
  switch (declaration.type) {
    case AttributeType::Float:
      if (auto n = AsFloat(value)) return AttributeValue(*n);
      Issue(file, path,
            "expected " + engine::JsonNumberExpectation<float>() + of + ", got " + Describe(value));
      return std::nullopt;
    case AttributeType::Int:
      if (auto n = AsInt(value)) return AttributeValue(*n);
      Issue(file, path,
            "expected " + engine::JsonNumberExpectation<int>() + of + ", got " + Describe(value));
      return std::nullopt;
    case AttributeType::Bool:
      if (value.is_boolean()) return AttributeValue(value.get<bool>());
      Issue(file, path, "expected true or false" + of + ", got " + Describe(value));
      return std::nullopt;
    case AttributeType::String:
      if (value.is_string()) return AttributeValue(value.get<std::string>());
      Issue(file, path, "expected a string" + of + ", got " + Describe(value));
      return std::nullopt;
    case AttributeType::Sprite:
      // A sprite is stored by name without being looked up here; an empty name is refused.
      if (value.is_string() && !value.get<std::string>().empty()) {
        return AttributeValue(SpriteId{value.get<std::string>()});
      }
      Issue(file, path, "expected a sprite name" + of + ", got " + Describe(value));
      return std::nullopt;
    case AttributeType::List:
      break;
  }
  if (!value.is_array()) {
    Issue(file, path, "expected a list of records" + of + ", got " + Describe(value));
    return std::nullopt;
  }
  AttributeList list;
  // One bad record makes the whole list unusable, but the loop goes on so that the remaining
  // records are checked as well. The partly filled list is thrown away at the end.
  bool ok = true;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const json& entry = value[i];
    const std::string entryPath = Child(path, i);
    if (!entry.is_object()) {
      Issue(file, entryPath, "expected a record" + of + ", got " + Describe(entry));
      ok = false;
      continue;
    }
    AttributeRecord record;
    // A list declared without fields, or with an empty fields object, takes records of free shape,
    // and each field's type is inferred from its JSON value.
    if (declaration.fields.empty()) {
      for (const auto& [key, field] : entry.items()) {
        // The integer test must precede the general number test, since an integer is a number too:
        // 3 becomes Int, 3.5 and 3.0 become Float. Null, arrays and objects fall to String and are
        // then refused by ReadFieldValue with "expected a string".
        const AttributeFieldDeclaration free{key,
                                             field.is_boolean()          ? AttributeType::Bool
                                             : field.is_number_integer() ? AttributeType::Int
                                             : field.is_number()         ? AttributeType::Float
                                                                         : AttributeType::String,
                                             {}};
        auto v = ReadFieldValue(file, Child(entryPath, key), free, field);
        if (v) record.Set(key, std::move(*v));
        ok = ok && v.has_value();
      }
    } else {
      // With declared fields a record must match them exactly. This loop finds keys that are not
      // declared, and the next one finds declared fields that are missing, so a misspelt key shows
      // up as both.
      for (const auto& member : entry.items()) {
        const std::string& key = member.key();
        const bool known = std::any_of(declaration.fields.begin(), declaration.fields.end(),
                                       [&key](const auto& f) { return f.name == key; });
        if (!known) {
          std::string message = "unknown field \"" + key + "\"";
          message += of;
          Issue(file, Child(entryPath, key), std::move(message));
          ok = false;
        }
      }
      for (const auto& field : declaration.fields) {
        auto it = entry.find(field.name);
        if (it == entry.end()) {
          Issue(file, entryPath, "missing field \"" + field.name + "\"" + of);
          ok = false;
          continue;
        }
        auto v = ReadFieldValue(file, Child(entryPath, field.name), field, *it);
        if (v) record.Set(field.name, std::move(*v));
        ok = ok && v.has_value();
      }
    }
    list.push_back(std::move(record));
  }
  if (!ok) return std::nullopt;
  return AttributeValue(std::move(list));
}

// Turns an attributes object into typed values. A null pointer means that the entry had none and
// gives an empty set. Values that fail are left out and reported, so the result is complete just
// when no issue was added. The owner text serves the messages alone.
AttributeSet Loader::ReadValues(const Place& at, const json* attributes, std::string_view owner) {
  AttributeSet values;
  if (attributes == nullptr) return values;
  const std::string path = Child(at.path, "attributes");
  if (!attributes->is_object()) {
    Issue(at.file, path, "expected an object of attribute values, got " + Describe(*attributes));
    return values;
  }
  for (const auto& [name, value] : attributes->items()) {
    const std::string valuePath = Child(path, name);
    // The type comes from the declaration, not from the JSON, which is why an undeclared name
    // cannot be stored and is reported.
    const auto* declaration = Declaration(name);
    if (declaration == nullptr) {
      Issue(at.file, valuePath,
            "unknown attribute \"" + name + "\" of " + std::string(owner) +
                " (declare it under \"attributes\" with its type)");
      continue;
    }
    if (auto v = ReadValue(at.file, valuePath, name, *declaration, value, owner)) {
      values.Set(name, std::move(*v));
    }
  }
  return values;
}

// Searches upwards from every staged category, through each of its direct parents in turn.
// Searching per parent allows the issue to point at the list element that leads back. In a loop A,
// B, A both categories are reported.
void Loader::CheckCategoryLoops() {
  // Registry categories cannot point back at new ones, so a loop lies within this load.
  for (std::size_t i = 0; i < categories_.size(); ++i) {
    for (const auto& [parent, path] : categories_[i].parents) {
      std::vector<std::size_t> open;
      std::set<std::size_t> seen;
      // A parent that is not staged ends the search here: it is either in the registry, which the
      // note above rules out, or unknown and reported elsewhere.
      if (auto it = categoryIndex_.find(parent); it != categoryIndex_.end()) {
        open.push_back(it->second);
      }
      bool loop = false;
      while (!open.empty() && !loop) {
        const std::size_t j = open.back();
        open.pop_back();
        loop = j == i;
        // The seen set stops the search from circling in a loop that does not contain the start.
        // With A under B, B under C and C under B, the search from A visits B and C, meets B again
        // and ends without blaming A; B and C are reported on their own turns.
        if (loop || !seen.insert(j).second) continue;
        for (const auto& grand : categories_[j].parents) {
          if (auto it = categoryIndex_.find(grand.first); it != categoryIndex_.end()) {
            open.push_back(it->second);
          }
        }
      }
      if (loop) {
        Issue(categories_[i].at.file, path,
              "category \"" + categories_[i].name + "\" descends from itself through \"" + parent +
                  "\"");
      }
    }
  }
}

// A definition has at most one parent, so a plain walk up the chain replaces the search used for
// categories. It ends at a definition without a parent, at one that is not staged, at the start
// itself or at a name met before.
void Loader::CheckDefinitionLoops() {
  for (const auto& definition : definitions_) {
    std::set<std::string, std::less<>> seen{definition.name};
    const StagedDefinition* d = &definition;
    while (d->parent) {
      const std::string& parent = d->parent->first;
      if (parent == definition.name) {
        Issue(definition.at.file, definition.parent->second,
              "item definition \"" + definition.name + "\" descends from itself through \"" +
                  definition.parent->first + "\"");
        break;
      }
      // A loop further up belongs to the definitions on it and is reported there.
      if (!seen.insert(parent).second) break;
      auto it = definitionIndex_.find(parent);
      if (it == definitionIndex_.end()) break;
      d = &definitions_[it->second];
    }
  }
}

// Must run after the last Read, since a reference may point forward within a file or into a later
// source. It reports unknown names and loops and fills the values of staged categories and
// definitions; problems do not stop it, so unrelated ones are found in the same run.
void Loader::Resolve() {
  for (auto& category : categories_) {
    for (const auto& [parent, path] : category.parents) {
      if (!CategoryKnown(parent)) {
        Issue(category.at.file, path, "unknown parent category \"" + parent + "\"");
      }
    }
    category.values =
        ReadValues(category.at, category.attributes, "category \"" + category.name + "\"");
  }
  CheckCategoryLoops();
  for (auto& definition : definitions_) {
    if (definition.category && !CategoryKnown(definition.category->first)) {
      Issue(definition.at.file, definition.category->second,
            "unknown category \"" + definition.category->first + "\"");
    }
    if (definition.parent && !DefinitionKnown(definition.parent->first)) {
      Issue(definition.at.file, definition.parent->second,
            "unknown parent item definition \"" + definition.parent->first + "\"");
    }
    definition.values = ReadValues(definition.at, definition.attributes,
                                   "item definition \"" + definition.name + "\"");
  }
  CheckDefinitionLoops();
  for (const auto& recipe : recipes_) {
    // Ingredients and outputs take the same check; outputs have isCategory false and so are looked
    // up as definitions.
    for (const auto* list : {&recipe.ingredients, &recipe.outputs}) {
      for (const auto& amount : *list) {
        const bool known =
            amount.isCategory ? CategoryKnown(amount.name) : DefinitionKnown(amount.name);
        if (!known) {
          Issue(recipe.at.file, Child(amount.path, amount.isCategory ? "category" : "definition"),
                std::string("unknown ") + (amount.isCategory ? "category" : "item definition") +
                    " \"" + amount.name + "\" in recipe \"" + recipe.name + "\"");
        }
      }
    }
  }
}

// Writes the staged entries to the registry and counts them. It checks nothing itself: names must
// be known, ids free and parents without loops, which holds when reading and resolving added no
// issue. The order is declarations, categories, definitions, recipes, so that what an entry refers
// to is present when it is linked.
ItemContentSummary Loader::Commit() {
  ItemContentSummary summary;
  summary.files = files_;
  for (auto& [name, staged] : declarations_) {
    registry_.DeclareAttribute(name, staged.declaration);
    ++summary.attributes;
  }
  // Remembers the created categories by position, parallel to categories_, for the second pass.
  // This relies on the registry keeping a category at its address while more are added.
  std::vector<ItemCategory*> categories;
  for (auto& staged : categories_) {
    auto& category = registry_.AddCategory(staged.name);
    for (const auto& attribute : staged.values)
      category.Attributes().Set(attribute.name, attribute.value);
    categories.push_back(&category);
  }
  // Parents are linked in a separate pass because a category may be listed before its parent;
  // during the first pass the lookup could still return null, and the result is dereferenced here.
  for (std::size_t i = 0; i < categories_.size(); ++i) {
    for (const auto& [parent, path] : categories_[i].parents) {
      categories[i]->AddParent(*registry_.FindCategory(parent));
    }
  }
  summary.categories = static_cast<int>(categories_.size());
  std::vector<ItemDefinition*> definitions;
  for (auto& staged : definitions_) {
    auto& definition = registry_.AddDefinition(staged.id, staged.name);
    for (const auto& attribute : staged.values)
      definition.Attributes().Set(attribute.name, attribute.value);
    // This link needs no second pass: the categories, staged and earlier ones alike, are in the
    // registry by now.
    if (staged.category) definition.SetCategory(registry_.FindCategory(staged.category->first));
    definitions.push_back(&definition);
  }
  // As with categories, a parent definition may come later in the list, so parents are set once
  // the definitions exist.
  for (std::size_t i = 0; i < definitions_.size(); ++i) {
    if (definitions_[i].parent) {
      definitions[i]->SetParent(registry_.FindDefinition(definitions_[i].parent->first));
    }
  }
  summary.definitions = static_cast<int>(definitions_.size());
  for (const auto& staged : recipes_) {
    auto& recipe = registry_.AddRecipe(staged.id, staged.name);
    for (const auto& a : staged.ingredients) {
      // The two kinds of ingredient go to separate lists of the recipe, so their order relative to
      // each other in the file is not kept.
      if (a.isCategory) {
        recipe.categoryIngredients.push_back({registry_.FindCategory(a.name), a.amount});
      } else {
        recipe.ingredients.push_back({registry_.FindDefinition(a.name), a.amount});
      }
    }
    for (const auto& a : staged.outputs)
      recipe.outputs.push_back({registry_.FindDefinition(a.name), a.amount});
  }
  summary.recipes = static_cast<int>(recipes_.size());
  return summary;
}

}  // namespace

// Loads already read texts. The issue check stands between Resolve and Commit, so content with any
// reported issue throws before the registry is changed. An empty source list gives a summary of
// zeros.
ItemContentSummary LoadItemContent(InventoryRegistry& registry,
                                   const std::vector<ContentSource>& sources) {
  Loader loader(registry);
  for (const auto& source : sources) loader.Read(source);
  loader.Resolve();
  loader.Issues().ThrowIfAny();
  return loader.Commit();
}

// Reads the files before parsing any of them. Unreadable files are gathered and thrown together,
// in which case the contents of the readable ones are not examined.
ItemContentSummary LoadItemContentFiles(InventoryRegistry& registry,
                                        const std::vector<std::filesystem::path>& files) {
  std::vector<ContentSource> sources;
  engine::ContentIssues unreadable;
  for (const auto& file : files) {
    try {
      sources.push_back({file.string(), engine::ReadContentText(file, file.string())});
    } catch (const engine::ContentError& e) {
      // Just content errors are collected; another kind of exception leaves the function at once.
      unreadable.Add(e);
    }
  }
  unreadable.ThrowIfAny();
  return LoadItemContent(registry, sources);
}

// Loads the ".json" files that lie directly in the directory; subdirectories are not entered, and
// the extension is compared case-sensitively. A directory without such files loads nothing.
ItemContentSummary LoadItemContentDirectory(InventoryRegistry& registry,
                                            const std::filesystem::path& directory) {
  std::error_code error;
  // With an error code argument is_directory returns false instead of throwing, so a path that
  // does not exist gets this message too.
  if (!std::filesystem::is_directory(directory, error)) {
    throw engine::ContentError(directory.string(), "", "is not a directory");
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path());
  }
  if (error)
    throw engine::ContentError(directory.string(), "", "cannot be listed: " + error.message());
  // The iterator's order is unspecified. Sorting makes reading order repeatable, and with it which
  // of two duplicates is reported: if a.json and b.json define the same name, the issue lands on
  // b.json and names a.json.
  std::sort(files.begin(), files.end());
  return LoadItemContentFiles(registry, files);
}

}  // namespace engine::inventory
