#pragma once
// Loading item content: attribute types, categories, definitions and recipes from JSON.
//
// A content file is an object with any of these members:
//
//   "attributes":  {"Weight": "float", "Icon": "sprite",
//                   "EquipmentAttributes": {"type": "list", "fields": {
//                       "attributeType": {"enum": ["Health", "Mana"]}, "value": "float"}}}
//   "categories":  [{"name": "Food", "parents": ["Consumable"], "attributes": {...}}]
//   "definitions": [{"id": 1001, "name": "Apple", "category": "Food", "parent": "Fruit",
//                    "attributes": {"Food": 10}}]
//   "recipes":     [{"id": 1, "name": "Plank", "ingredients": [{"definition": "Wood",
//                    "amount": 2}, {"category": "Ore", "amount": 1}],
//                    "outputs": [{"definition": "Plank", "amount": 4}]}]
//
// Types are float, int, bool, string, sprite and list. Every attribute a category or a
// definition sets must be declared (in any file of the load), so a misspelt name is an error
// rather than a silently missing value. Names refer across files; ids must be unique and
// not 0. Loading is all or nothing: every problem of every file is collected, and when there
// is any the registry is left untouched and one engine::ContentError lists them all.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/content_error.h"

namespace engine::inventory {

class InventoryRegistry;

struct ContentSource {
  std::string file;  // the name errors show
  std::string text;
};

struct ItemContentSummary {
  int files = 0;
  int attributes = 0;
  int categories = 0;
  int definitions = 0;
  int recipes = 0;
};

// Throws engine::ContentError.
ItemContentSummary LoadItemContent(InventoryRegistry& registry,
                                   const std::vector<ContentSource>& sources);
ItemContentSummary LoadItemContentFiles(InventoryRegistry& registry,
                                        const std::vector<std::filesystem::path>& files);
// Every *.json file directly in the directory, in name order.
ItemContentSummary LoadItemContentDirectory(InventoryRegistry& registry,
                                            const std::filesystem::path& directory);

}  // namespace engine::inventory
