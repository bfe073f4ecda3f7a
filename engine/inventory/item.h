#pragma once
// One item instance: a definition plus the values written on this item only.
//
// Lookup order for an attribute name: the item's own override, then (with the definition
// fallback) its definition and the definition's parents, then (with the category fallback)
// the category and its parents. The first attribute of that name wins, whatever its type; a
// typed read of a value of another type reads as absent.
//
// Items are shared: a stack, a pickup and a hotbar slot may all point at the same item, so
// they are held by std::shared_ptr. Make them through the registry's factory, which gives
// each one an instance id and lets it be found by that id.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/inventory/attribute.h"
#include "engine/inventory/item_definitions.h"

namespace engine::inventory {

using ItemId = std::uint32_t;

// Instance id of a definition's default item and of "no item".
inline constexpr ItemId kNoItemId = 0;

// The attribute that holds an item's description text key.
inline constexpr std::string_view kDescriptionAttribute = "Description";

class Item {
 public:
  Item(ItemId id, const ItemDefinition* definition, bool isDefaultItem = false);
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;

  ItemId Id() const { return id_; }
  const ItemDefinition* Definition() const { return definition_; }
  const ItemCategory* Category() const;
  // The definition's name (an item has no name of its own).
  const std::string& Name() const;
  // An item without a definition is a placeholder and holds nothing.
  bool IsInitialized() const { return definition_ != nullptr; }
  bool IsDefaultItem() const { return isDefaultItem_; }

  const Attribute* FindAttribute(std::string_view name,
                                 AttributeFallback fallback = AttributeFallback::Both) const;
  bool HasAttribute(std::string_view name,
                    AttributeFallback fallback = AttributeFallback::Both) const {
    return FindAttribute(name, fallback) != nullptr;
  }
  template <typename T>
  std::optional<T> GetAttributeValue(std::string_view name,
                                     AttributeFallback fallback = AttributeFallback::Both) const {
    const Attribute* a = FindAttribute(name, fallback);
    if (a == nullptr) return std::nullopt;
    return ValueAs<T>(a->value);
  }
  template <typename T>
  bool TryGetAttributeValue(std::string_view name, T& out,
                            AttributeFallback fallback = AttributeFallback::Both) const {
    auto v = GetAttributeValue<T>(name, fallback);
    if (!v) return false;
    out = std::move(*v);
    return true;
  }
  std::optional<float> GetFloat(std::string_view name,
                                AttributeFallback f = AttributeFallback::Both) const {
    return GetAttributeValue<float>(name, f);
  }
  std::optional<int> GetInt(std::string_view name,
                            AttributeFallback f = AttributeFallback::Both) const {
    return GetAttributeValue<int>(name, f);
  }
  std::optional<bool> GetBool(std::string_view name,
                              AttributeFallback f = AttributeFallback::Both) const {
    return GetAttributeValue<bool>(name, f);
  }
  std::optional<std::string> GetString(std::string_view name,
                                       AttributeFallback f = AttributeFallback::Both) const {
    return GetAttributeValue<std::string>(name, f);
  }
  std::optional<SpriteId> GetSprite(std::string_view name,
                                    AttributeFallback f = AttributeFallback::Both) const {
    return GetAttributeValue<SpriteId>(name, f);
  }
  // A list is returned by pointer to spare a copy; null when absent or not a list.
  const AttributeList* GetList(std::string_view name,
                               AttributeFallback f = AttributeFallback::Both) const;

  // Values written on this item only. Writing raises the attribute's change event when the
  // value the item reads (with both fallbacks) changes. A default item refuses overrides:
  // changing it would change every view of its definition.
  const AttributeSet& Overrides() const { return overrides_; }
  bool SetOverride(const std::string& name, AttributeValue value);
  bool SetFloatOverride(const std::string& name, float value) {
    return SetOverride(name, AttributeValue(value));
  }
  bool RemoveOverride(std::string_view name);
  // Replaces every override at once (restoring and copying); raises no events.
  void ReplaceOverrides(AttributeSet overrides);

  // Raised with the attribute's name after its value changed on this item.
  Event<const std::string&>& OnAttributeChanged() { return onAttributeChanged_; }
  // Raised after the value of this one attribute changed on this item.
  Event<>& OnAttributeChanged(std::string_view name);

  // Same definition and the same own values: such items can share a stack, and "has
  // item" counts them as the same item.
  bool IsSimilarTo(const Item& other) const;

 private:
  void RaiseChanged(const std::string& name);

  ItemId id_;
  const ItemDefinition* definition_;
  bool isDefaultItem_;
  AttributeSet overrides_;
  Event<const std::string&> onAttributeChanged_;
  std::map<std::string, Event<>, std::less<>> attributeEvents_;
};

}  // namespace engine::inventory
