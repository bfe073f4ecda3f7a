#pragma once
// Records of saved components as JSON text.
//
// A saved component keeps its persisted fields in one record; the field names are the JSON
// keys. Records declare their fields with NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT, so a
// key missing from a saved record takes the record's default (saves made before a field
// was added still load) and unknown keys are ignored.
//
// Floats and doubles round-trip exactly. Non-finite values have no JSON form (they are
// written as null) and such a record does not read back: keep record fields finite.

#include <cstddef>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Raised by from_json of record helpers when the JSON has the right types but cannot be a
// value (mismatched key and value lists, duplicate keys).
class RecordFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A dictionary that keeps its insertion order and is saved in its own form, a key list and
// a value list: {"keys": [...], "values": [...]}.
template <typename K, typename V>
class SerializableDictionary {
 public:
  SerializableDictionary() = default;
  SerializableDictionary(std::initializer_list<std::pair<K, V>> entries) {
    for (const auto& [key, value] : entries) Set(key, value);
  }

  std::size_t Size() const { return keys_.size(); }
  bool Empty() const { return keys_.empty(); }
  bool ContainsKey(const K& key) const { return index_.count(key) != 0; }

  V* Find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &values_[it->second];
  }
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &values_[it->second];
  }

  // The value under `key`, added at the end (default-constructed) when it is new.
  V& operator[](const K& key) {
    if (V* value = Find(key)) return *value;
    Append(key, V{});
    return values_.back();
  }

  // Sets the value under `key`; a key already present keeps its place.
  void Set(const K& key, V value) {
    if (V* existing = Find(key)) {
      *existing = std::move(value);
    } else {
      Append(key, std::move(value));
    }
  }

  // Removes `key`; the other entries keep their order. False when it was absent.
  bool Remove(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t position = it->second;
    index_.erase(it);
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(position));
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(position));
    for (auto& entry : index_) {
      if (entry.second > position) --entry.second;
    }
    return true;
  }

  void Clear() {
    keys_.clear();
    values_.clear();
    index_.clear();
  }

  const std::vector<K>& Keys() const { return keys_; }
  const std::vector<V>& Values() const { return values_; }

  bool operator==(const SerializableDictionary& other) const {
    return keys_ == other.keys_ && values_ == other.values_;
  }

  // Builds a dictionary from its two lists; throws RecordFormatError when their lengths
  // differ or a key repeats.
  static SerializableDictionary FromLists(std::vector<K> keys, std::vector<V> values) {
    if (keys.size() != values.size()) {
      throw RecordFormatError("dictionary has " + std::to_string(keys.size()) + " keys but " +
                              std::to_string(values.size()) + " values");
    }
    SerializableDictionary result;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (result.ContainsKey(keys[i])) {
        throw RecordFormatError("dictionary key at index " + std::to_string(i) +
                                " repeats an earlier key");
      }
      result.Append(std::move(keys[i]), std::move(values[i]));
    }
    return result;
  }

 private:
  void Append(K key, V value) {
    index_.emplace(key, keys_.size());
    keys_.push_back(std::move(key));
    values_.push_back(std::move(value));
  }

  std::vector<K> keys_;
  std::vector<V> values_;
  std::map<K, std::size_t> index_;
};

// The JSON library finds these two by their names.
template <typename K, typename V>
// NOLINTNEXTLINE(readability-identifier-naming)
void to_json(nlohmann::json& json, const SerializableDictionary<K, V>& dictionary) {
  json = nlohmann::json{{"keys", dictionary.Keys()}, {"values", dictionary.Values()}};
}

template <typename K, typename V>
// NOLINTNEXTLINE(readability-identifier-naming)
void from_json(const nlohmann::json& json, SerializableDictionary<K, V>& dictionary) {
  dictionary = SerializableDictionary<K, V>::FromLists(json.at("keys").get<std::vector<K>>(),
                                                       json.at("values").get<std::vector<V>>());
}

enum class ApplyResult {
  Skipped,   // the text was null or empty: nothing to apply
  NoRecord,  // the text was JSON null: no record, the current one stays
  Applied,   // the text's record is now the current record
  Failed,    // the text was not a record of this type; the current one stays, `error` says why
};

const char* ToString(ApplyResult result);

namespace detail {
// Parses record text; false with `error` when it is not JSON.
bool ParseRecordText(std::string_view text, nlohmann::json& json, std::string& error);
// Checks that `record` (the parsed record written back) holds what `text` (the JSON it was
// read from) said, field by field: the JSON library silently turns 2.5 or true into an
// integer and wraps integers that do not fit, which would load a different record than was
// saved.
bool ReadsBackAs(const nlohmann::json& text, const nlohmann::json& record, std::string& error);
// Reads `probe` into a copy of the current record and writes it back; false when it does not
// read.
using RecordRoundTrip = std::function<bool(const nlohmann::json& probe, nlohmann::json& record)>;
// Checks every fractional number of `text` against the type of the field it would be read
// into, before any conversion: converting a double that does not fit an int or a float is
// undefined behaviour. The field types are found by reading a copy of the text whose
// fractional numbers are replaced by distinct probes (n + 0.1): an integer field reads one
// back whole, a float field rounded, a double field exactly. Whole numbers bound for an
// integer field are rewritten as integers, whose narrowing is defined (and which ReadsBackAs
// then catches). False with `error` naming the field when a number does not fit.
bool FitNumbers(nlohmann::json& text, const RecordRoundTrip& roundTrip, std::string& error);
}  // namespace detail

// ApplyData's rule: null or empty text changes nothing; otherwise the text is parsed, JSON
// null means there is no record, and anything that is not a record of type Data (bad JSON,
// a wrong type, a number that does not fit its field's type, checked before converting) leaves
// `current` as it was and says why in `error`. The record is read into a copy of `current`, so a
// failure half-way changes nothing.
template <typename Data>
ApplyResult ApplyRecordText(std::string_view text, Data& current, std::string& error) {
  if (text.empty()) return ApplyResult::Skipped;
  nlohmann::json json;
  if (!detail::ParseRecordText(text, json, error)) return ApplyResult::Failed;
  if (json.is_null()) return ApplyResult::NoRecord;
  const detail::RecordRoundTrip roundTrip = [&current](const nlohmann::json& probe,
                                                       nlohmann::json& out) {
    try {
      Data copy = current;
      probe.get_to(copy);
      out = nlohmann::json(copy);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  };
  if (!detail::FitNumbers(json, roundTrip, error)) return ApplyResult::Failed;
  Data record = current;
  try {
    json.get_to(record);
  } catch (const std::exception& e) {
    error = std::string("record does not match: ") + e.what();
    return ApplyResult::Failed;
  }
  if (!detail::ReadsBackAs(json, nlohmann::json(record), error)) return ApplyResult::Failed;
  current = std::move(record);
  return ApplyResult::Applied;
}

// The record as JSON text (RecordData's form). Invalid UTF-8 in strings is replaced rather
// than failing the save.
template <typename Data>
std::string RecordText(const Data& record) {
  return nlohmann::json(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
