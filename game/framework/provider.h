#pragma once
// Configuration assets that map an enumeration value to a template or a configuration
// record; read-only while the game runs.

#include <string>

#include "engine/core/type_registry.h"
#include "engine/save/record.h"

namespace Keldara {

template <typename Key, typename Value>
class ProviderSOBase {
 public:
  using ProviderDictionary = engine::SerializableDictionary<Key, Value>;

  ProviderSOBase() = default;
  explicit ProviderSOBase(ProviderDictionary datas) : datas_(std::move(datas)) {}

  const ProviderDictionary& Datas() const { return datas_; }
  // The value stored for the key, or null when the key is absent; never fails.
  const Value* operator[](const Key& key) const { return datas_.Find(key); }

  friend void from_json(const nlohmann::json& j, ProviderSOBase& p) {
    p.datas_ =
        j.contains("datas") ? j.at("datas").get<ProviderDictionary>() : j.get<ProviderDictionary>();
  }
  friend void to_json(nlohmann::json& j, const ProviderSOBase& p) { j = {{"datas", p.datas_}}; }

 private:
  ProviderDictionary datas_;
};

}  // namespace Keldara

// A dictionary field in content, in its saved form {"keys": [...], "values": [...]}; keys and
// values use their own field codecs, so values may be references to scene components.
template <typename K, typename V>
struct engine::FieldCodec<engine::SerializableDictionary<K, V>> {
  using Dictionary = engine::SerializableDictionary<K, V>;
  static void Read(const Json& j, Dictionary& out, ReadContext& ctx) {
    if (!j.is_object() || !j.contains("keys") || !j.contains("values") || !j["keys"].is_array() ||
        !j["values"].is_array()) {
      throw FieldError("expected a dictionary {\"keys\": [...], \"values\": [...]}");
    }
    const Json& keysJson = j["keys"];
    const Json& valuesJson = j["values"];
    auto keys = std::make_shared<std::vector<K>>(keysJson.size());
    auto values = std::make_shared<std::vector<V>>(valuesJson.size());
    for (std::size_t i = 0; i < keys->size(); ++i) {
      FieldCodec<K>::Read(keysJson[i], (*keys)[i], ctx);
    }
    for (std::size_t i = 0; i < values->size(); ++i) {
      FieldCodec<V>::Read(valuesJson[i], (*values)[i], ctx);
    }
    // Runs after the element references are resolved.
    auto assemble = [&out, keys, values] { out = Dictionary::FromLists(*keys, *values); };
    if (ctx.defer) {
      ctx.defer(assemble);
    } else {
      assemble();
    }
  }
  static Json Write(const Dictionary& d) {
    Json keys = Json::array();
    Json values = Json::array();
    for (const auto& k : d.Keys()) keys.push_back(FieldCodec<K>::Write(k));
    for (const auto& v : d.Values()) values.push_back(FieldCodec<V>::Write(v));
    return {{"keys", keys}, {"values", values}};
  }
};
