/*
 * An item layers its own overrides over its definition and the definition's category, and a lookup
 * returns the first layer that has the name. Setting or removing an override compares the value
 * found before with the new one and raises the events only if they differ, while ReplaceOverrides
 * raises none.
 */
#include "engine/inventory/item.h"

namespace engine::inventory {

namespace {
// Name returns a reference, so the empty name needs an object that outlives the call.
const std::string kNoName;
}

Item::Item(ItemId id, const ItemDefinition* definition, bool isDefaultItem)
    : id_(id), definition_(definition), isDefaultItem_(isDefaultItem) {}

const ItemCategory* Item::Category() const {
  return definition_ != nullptr ? definition_->Category() : nullptr;
}

const std::string& Item::Name() const {
  return definition_ != nullptr ? definition_->Name() : kNoName;
}

const Attribute* Item::FindAttribute(std::string_view name, AttributeFallback fallback) const {
  if (const auto* a = overrides_.Find(name)) return a;
  if (definition_ == nullptr) return nullptr;
  if (Has(fallback, AttributeFallback::Definition)) {
    // The category is kept out here so that a caller asking for the definition alone does not get
    // a category value.
    if (const auto* a = definition_->FindAttribute(name, /*withCategory=*/false)) return a;
  }
  if (Has(fallback, AttributeFallback::Category)) {
    if (const auto* category = definition_->Category()) return category->FindAttribute(name);
  }
  return nullptr;
}

const AttributeList* Item::GetList(std::string_view name, AttributeFallback f) const {
  const auto* a = FindAttribute(name, f);
  return a != nullptr ? std::get_if<AttributeList>(&a->value) : nullptr;
}

bool Item::SetOverride(const std::string& name, AttributeValue value) {
  if (isDefaultItem_) return false;
  const Attribute* before = FindAttribute(name);
  // An override equal to the inherited value, such as 100 over a definition's 100, is still passed
  // on for storing but raises no event.
  const bool valueChanged = before == nullptr || before->value != value;
  const bool stored = overrides_.Set(name, std::move(value));
  if (valueChanged) RaiseChanged(name);
  return stored;
}

bool Item::RemoveOverride(std::string_view name) {
  const Attribute* own = overrides_.Find(name);
  if (own == nullptr) return false;
  // Value and name are copied first, because Remove can destroy the attribute that own, and
  // perhaps name, points into.
  const AttributeValue before = own->value;
  const std::string key(name);
  overrides_.Remove(name);
  const Attribute* after = FindAttribute(key);
  if (after == nullptr || after->value != before) RaiseChanged(key);
  return true;
}

void Item::ReplaceOverrides(AttributeSet overrides) {
  if (isDefaultItem_) return;
  overrides_ = std::move(overrides);
}

Event<>& Item::OnAttributeChanged(std::string_view name) {
  auto it = attributeEvents_.find(name);
  if (it == attributeEvents_.end())
    it = attributeEvents_.emplace(std::string(name), Event<>{}).first;
  return it->second;
}

// Ids are ignored, so a fresh copy is similar to its original until their overrides differ.
bool Item::IsSimilarTo(const Item& other) const {
  if (this == &other) return true;
  return definition_ == other.definition_ && overrides_ == other.overrides_;
}

void Item::RaiseChanged(const std::string& name) {
  if (auto it = attributeEvents_.find(name); it != attributeEvents_.end()) it->second.Invoke();
  onAttributeChanged_.Invoke(name);
}

}  // namespace engine::inventory
