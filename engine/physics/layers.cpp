/*
 * Keeps the names of the 32 layers and turns names or JSON values into layer bit masks. `Find` is
 * the single lookup behind the uniqueness check in `SetName` and the name handling in `Mask` and
 * `ParseMask`. `Read` stores each entry through `SetName`, so names from content obey the same
 * rules as names set in code. Names must be in the table before a mask that uses them is parsed,
 * as unknown ones throw.
 */
#include "engine/physics/layers.h"

#include <stdexcept>

#include "engine/core/type_registry.h"

namespace engine::physics {

namespace {
// `Name` returns a reference, so the empty result needs a string that outlives the call.
const std::string kNoName;

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}
}  // namespace

LayerTable::LayerTable() {
  names_[kDefaultLayer] = "Default";
  names_[kIgnoreRaycastLayer] = "Ignore Raycast";
}

const std::string& LayerTable::Name(int layer) const {
  return layer >= 0 && layer < kLayerCount ? names_[static_cast<std::size_t>(layer)] : kNoName;
}

std::optional<int> LayerTable::Find(std::string_view name) const {
  // Unnamed layers hold empty strings, so without this check an empty name would match the first
  // of them, layer 1 in a fresh table.
  if (name.empty()) return std::nullopt;
  for (int i = 0; i < kLayerCount; ++i) {
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  }
  return std::nullopt;
}

void LayerTable::SetName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) {
    throw std::invalid_argument("layer " + std::to_string(layer) + " is outside 0..31");
  }
  if (name.empty()) throw std::invalid_argument("layer " + std::to_string(layer) + " needs a name");
  // Giving a layer the name it already has is allowed, so reading the same content twice passes.
  // Two layers cannot swap names directly; one needs a temporary name first.
  const auto existing = Find(name);
  if (existing && *existing != layer) {
    throw std::invalid_argument("layer name " + Quoted(name) + " is already used by layer " +
                                std::to_string(*existing));
  }
  names_[static_cast<std::size_t>(layer)] = std::move(name);
}

LayerMask LayerTable::Mask(std::initializer_list<std::string_view> names) const {
  LayerMask mask = kNoLayers;
  for (std::string_view name : names) {
    const auto layer = Find(name);
    if (!layer) throw std::invalid_argument("unknown layer " + Quoted(name));
    mask |= LayerBit(*layer);
  }
  return mask;
}

// Entries take effect one by one, so those before a failing entry stay set. Content may rename the
// built-in layers: {"Ground": 0} replaces "Default", which `Find` then no longer knows.
void LayerTable::Read(const nlohmann::json& names) {
  if (!names.is_object()) {
    throw std::invalid_argument("layer names: expected an object of name: number");
  }
  for (const auto& [name, number] : names.items()) {
    if (!number.is_number_integer()) {
      throw std::invalid_argument("layer " + Quoted(name) + ": expected a layer number");
    }
    try {
      SetName(ReadJsonNumber<int>(number), name);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument("layer " + Quoted(name) + ": " + e.what());
    }
  }
}

LayerMask LayerTable::ParseMask(const nlohmann::json& value) const {
  // Has to come before the signed read below: the largest 64-bit unsigned value would turn into -1
  // there and select every layer.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > kAllLayers) {
    throw std::invalid_argument("layer mask does not fit in 32 bits");
  }
  if (value.is_number_integer()) {
    const auto bits = value.get<std::int64_t>();
    // -1 is how a designer writes "everything".
    if (bits == -1) return kAllLayers;
    if (bits < 0)
      throw std::invalid_argument("layer mask " + std::to_string(bits) + " is negative");
    // A bare number is the bits themselves: 5 selects layers 0 and 2. Inside an array a number is
    // a layer, so [5] gives the mask 32.
    return static_cast<LayerMask>(bits);
  }
  const auto one = [this](const nlohmann::json& entry) -> LayerMask {
    if (entry.is_string()) {
      const auto layer = Find(entry.get<std::string>());
      if (!layer) throw std::invalid_argument("unknown layer " + Quoted(entry.get<std::string>()));
      return LayerBit(*layer);
    }
    if (entry.is_number_integer()) {
      // A number that yields no int becomes -1 and is refused by the range check.
      const auto layer = JsonNumberAs<int>(entry).value_or(-1);
      if (layer < 0 || layer >= kLayerCount) {
        throw std::invalid_argument("layer " + entry.dump() + " is outside 0..31");
      }
      return LayerBit(layer);
    }
    throw std::invalid_argument("expected a layer name or number");
  };
  // Only a lone name gets here, since lone integers were taken as bits above.
  if (value.is_string()) return one(value);
  if (!value.is_array()) {
    throw std::invalid_argument("layer mask: expected a number, a layer name or an array");
  }
  // An empty array therefore selects no layers, and repeated entries change nothing.
  LayerMask mask = kNoLayers;
  for (std::size_t i = 0; i < value.size(); ++i) {
    try {
      mask |= one(value[i]);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument("layer mask [" + std::to_string(i) + "]: " + e.what());
    }
  }
  return mask;
}

}  // namespace engine::physics
