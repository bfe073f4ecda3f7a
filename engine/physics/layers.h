#pragma once
// Physics layers: every object sits on one of 32 numbered layers (`GameObject::Layer`), and
// queries and collisions select layers by bit mask. Layers also have names, kept in a table
// that content fills; layer 0 is "Default" and layer 2 is "Ignore Raycast", which the
// default mask of ray and shape casts leaves out.

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine::physics {

using LayerMask = std::uint32_t;

inline constexpr int kLayerCount = 32;
inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;

inline constexpr LayerMask kNoLayers = 0;
inline constexpr LayerMask kAllLayers = ~LayerMask{0};

// The bit of a layer; 0 for a number outside 0..31.
constexpr LayerMask LayerBit(int layer) {
  return layer >= 0 && layer < kLayerCount ? LayerMask{1} << layer : 0;
}
constexpr bool InMask(LayerMask mask, int layer) {
  return (mask & LayerBit(layer)) != 0;
}

// What ray and shape casts search unless told otherwise: everything but "Ignore Raycast".
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~LayerBit(kIgnoreRaycastLayer);

class LayerTable {
 public:
  LayerTable();

  // The layer's name; empty when it has none or the number is out of range.
  const std::string& Name(int layer) const;
  std::optional<int> Find(std::string_view name) const;
  // Names a layer. Throws std::invalid_argument for a number outside 0..31, an empty name,
  // or a name another layer already has.
  void SetName(int layer, std::string name);

  // The mask of the named layers; throws std::invalid_argument naming an unknown layer.
  LayerMask Mask(std::initializer_list<std::string_view> names) const;

  // Reads names from content: {"Water": 4, "Player": 8}. Errors name the offending key.
  void Read(const nlohmann::json& names);
  // A mask from content: a number (the bits), a layer name, or an array of names and layer
  // numbers. Errors name the offending entry.
  LayerMask ParseMask(const nlohmann::json& value) const;

 private:
  std::array<std::string, kLayerCount> names_;
};

}  // namespace engine::physics
