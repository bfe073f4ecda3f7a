#pragma once
// Item categories and item definitions: the read-only data that items are made from.
//
// A category has a name, attributes and parent categories. A definition has a stable id, a
// name, a category, an optional parent definition it inherits attributes from, attributes of
// its own and a default item (an item of the definition with no values of its own, used to
// show or read the definition as an item). Both are owned by the inventory registry and live
// as long as it does, so pointers to them stay valid.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/inventory/attribute.h"

namespace engine::inventory {

class Item;

using DefinitionId = std::uint32_t;

// Where an item's attribute lookup may look after the item's own values.
enum class AttributeFallback : unsigned {
  None = 0,
  Definition = 1,  // the definition, then its parent definitions
  Category = 2,    // the category, then its parent categories
  Both = 3,
};

constexpr bool Has(AttributeFallback set, AttributeFallback flag) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

class ItemCategory {
 public:
  explicit ItemCategory(std::string name) : name_(std::move(name)) {}
  ItemCategory(const ItemCategory&) = delete;
  ItemCategory& operator=(const ItemCategory&) = delete;

  const std::string& Name() const { return name_; }
  const std::vector<const ItemCategory*>& Parents() const { return parents_; }
  // Refuses (returns false) a parent that would make the hierarchy a loop.
  bool AddParent(const ItemCategory& parent);

  AttributeSet& Attributes() { return attributes_; }
  const AttributeSet& Attributes() const { return attributes_; }

  // True for this category and every category it descends from.
  bool InheritsFrom(const ItemCategory& other) const;
  // Own attributes first, then the parents depth-first in the order they were given.
  const Attribute* FindAttribute(std::string_view name) const;

 private:
  std::string name_;
  std::vector<const ItemCategory*> parents_;
  AttributeSet attributes_;
};

class ItemDefinition {
 public:
  ItemDefinition(DefinitionId id, std::string name);
  ~ItemDefinition();
  ItemDefinition(const ItemDefinition&) = delete;
  ItemDefinition& operator=(const ItemDefinition&) = delete;

  DefinitionId Id() const { return id_; }
  const std::string& Name() const { return name_; }

  // The category given to this definition, or else the nearest parent definition's.
  const ItemCategory* Category() const;
  const ItemCategory* OwnCategory() const { return category_; }
  void SetCategory(const ItemCategory* category) { category_ = category; }

  const ItemDefinition* Parent() const { return parent_; }
  // Refuses (returns false) a parent that would make the chain a loop.
  bool SetParent(const ItemDefinition* parent);
  // True for this definition and every definition derived from it.
  bool InheritsFrom(const ItemDefinition& other) const;

  AttributeSet& Attributes() { return attributes_; }
  const AttributeSet& Attributes() const { return attributes_; }

  // This definition, then its parents; then, when asked, the category chain.
  const Attribute* FindAttribute(std::string_view name, bool withCategory = true) const;
  template <typename T>
  std::optional<T> GetAttributeValue(std::string_view name, bool withCategory = true) const {
    const Attribute* a = FindAttribute(name, withCategory);
    if (a == nullptr) return std::nullopt;
    return ValueAs<T>(a->value);
  }

  // An item of this definition with no values of its own. It is never put into a
  // collection: collections store a fresh item instead.
  const std::shared_ptr<Item>& DefaultItem() const { return defaultItem_; }

 private:
  DefinitionId id_;
  std::string name_;
  const ItemCategory* category_ = nullptr;
  const ItemDefinition* parent_ = nullptr;
  AttributeSet attributes_;
  std::shared_ptr<Item> defaultItem_;
};

// A definition and an amount: a recipe ingredient or output, a required hand-in, a loot roll.
struct DefinitionAmount {
  const ItemDefinition* definition = nullptr;
  int amount = 0;
};

// A category and an amount: a recipe ingredient that any item of the category satisfies.
struct CategoryAmount {
  const ItemCategory* category = nullptr;
  int amount = 0;
};

}  // namespace engine::inventory
