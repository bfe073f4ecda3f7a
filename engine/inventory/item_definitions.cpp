/*
 * Resolves inheritance for categories, which may have several parents, and for definitions, which
 * form a chain with one parent each. Lookups start at the object itself and walk upwards, so the
 * nearest value wins. The walks have no guard of their own: they end because AddParent and
 * SetParent refuse a link that would close a loop.
 */
#include "engine/inventory/item_definitions.h"

#include "engine/inventory/item.h"

namespace engine::inventory {

bool ItemCategory::AddParent(const ItemCategory& parent) {
  // InheritsFrom also holds for the category itself, so this refuses a category as its own parent
  // too.
  if (parent.InheritsFrom(*this)) return false;
  for (const auto* p : parents_) {
    // A repeated parent counts as success but is not stored twice.
    if (p == &parent) return true;
  }
  parents_.push_back(&parent);
  return true;
}

bool ItemCategory::InheritsFrom(const ItemCategory& other) const {
  if (this == &other) return true;
  for (const auto* p : parents_) {
    if (p->InheritsFrom(other)) return true;
  }
  return false;
}

const Attribute* ItemCategory::FindAttribute(std::string_view name) const {
  if (const auto* a = attributes_.Find(name)) return a;
  for (const auto* p : parents_) {
    if (const auto* a = p->FindAttribute(name)) return a;
  }
  return nullptr;
}

ItemDefinition::ItemDefinition(DefinitionId id, std::string name)
    : id_(id),
      name_(std::move(name)),
      defaultItem_(std::make_shared<Item>(kNoItemId, this, /*isDefaultItem=*/true)) {}

ItemDefinition::~ItemDefinition() = default;

const ItemCategory* ItemDefinition::Category() const {
  for (const auto* d = this; d != nullptr; d = d->parent_) {
    if (d->category_ != nullptr) return d->category_;
  }
  return nullptr;
}

bool ItemDefinition::SetParent(const ItemDefinition* parent) {
  if (parent != nullptr && parent->InheritsFrom(*this)) return false;
  parent_ = parent;
  return true;
}

bool ItemDefinition::InheritsFrom(const ItemDefinition& other) const {
  for (const auto* d = this; d != nullptr; d = d->parent_) {
    if (d == &other) return true;
  }
  return false;
}

const Attribute* ItemDefinition::FindAttribute(std::string_view name, bool withCategory) const {
  for (const auto* d = this; d != nullptr; d = d->parent_) {
    if (const auto* a = d->attributes_.Find(name)) return a;
  }
  if (!withCategory) return nullptr;
  // Category() stops at the nearest definition that has one, so a different category further up
  // the chain is not searched.
  const auto* category = Category();
  return category != nullptr ? category->FindAttribute(name) : nullptr;
}

}  // namespace engine::inventory
