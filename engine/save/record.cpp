/*
 * Guards the loading of records from JSON text against silent changes of value. ApplyRecordText
 * drives it in a fixed order: ParseRecordText, FitNumbers before the real conversion, then
 * ReadsBackAs on the record written back to JSON. Both checks walk the text beside a second JSON
 * tree and share one path string that grows on the way down and is cut back after each child, so a
 * failure can name its field. The first mismatch ends the walk, and nesting past kMaxCheckedDepth
 * goes unchecked.
 */
#include "engine/save/record.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace engine {

using nlohmann::json;

const char* ToString(ApplyResult result) {
  switch (result) {
    case ApplyResult::Skipped:
      return "Skipped";
    case ApplyResult::NoRecord:
      return "NoRecord";
    case ApplyResult::Applied:
      return "Applied";
    case ApplyResult::Failed:
      return "Failed";
  }
  return "?";
}

namespace {

// Records are shallow; deeper JSON is left to the library's own checks.
constexpr int kMaxCheckedDepth = 128;

std::string Where(const std::string& path) {
  return path.empty() ? std::string("record") : "field '" + path + "'";
}

// The parser stores 5 as unsigned while an int field writes 5 back as signed, so the two kinds
// must compare as equal. A negative value is ruled out before the cast, or -1 would match
// 18446744073709551615.
bool SameInteger(const json& a, const json& b) {
  if (a.is_number_unsigned() && b.is_number_unsigned()) {
    return a.get<std::uint64_t>() == b.get<std::uint64_t>();
  }
  if (a.is_number_unsigned() || b.is_number_unsigned()) {
    const json& u = a.is_number_unsigned() ? a : b;
    const json& s = a.is_number_unsigned() ? b : a;
    const auto signedValue = s.get<std::int64_t>();
    return signedValue >= 0 && static_cast<std::uint64_t>(signedValue) == u.get<std::uint64_t>();
  }
  return a.get<std::int64_t>() == b.get<std::int64_t>();
}

// Whether the double `d` (as written in the text) is exactly the integer `integer`.
bool IsThatInteger(double d, const json& integer) {
  if (!std::isfinite(d) || std::trunc(d) != d) return false;
  // The bounds are powers of two because a double holds those exactly. They are tested before the
  // casts, since casting a double outside the target range is undefined.
  constexpr double kTwo63 = 9223372036854775808.0;
  if (integer.is_number_unsigned()) {
    return d >= 0 && d < 2 * kTwo63 &&
           static_cast<std::uint64_t>(d) == integer.get<std::uint64_t>();
  }
  return d >= -kTwo63 && d < kTwo63 && static_cast<std::int64_t>(d) == integer.get<std::int64_t>();
}

// Text true reads into an int as 1 and fails here as not a number; 4294967296 read into a 32-bit
// int comes back as 0 and fails as not fitting; 7.0 against 7 passes.
bool CheckInteger(const json& text, const json& record, const std::string& path,
                  std::string& error) {
  if (text.is_number_integer()) {
    if (SameInteger(text, record)) return true;
    error =
        Where(path) + ": " + text.dump() + " does not fit (it would read as " + record.dump() + ")";
    return false;
  }
  if (text.is_number_float()) {
    if (IsThatInteger(text.get<double>(), record)) return true;
    error = Where(path) + ": " + text.dump() + " is not a whole number that fits";
    return false;
  }
  error = Where(path) + ": expected a number, found " + text.type_name();
  return false;
}

bool Check(const json& text, const json& record, std::string& path, int depth, std::string& error);

bool CheckObject(const json& text, const json& record, std::string& path, int depth,
                 std::string& error) {
  if (!text.is_object()) return true;  // a hand-written from_json read another shape
  // Walks the record's keys, not the text's, so a key the record does not know is passed over.
  for (const auto& [key, value] : record.items()) {
    const auto it = text.find(key);
    if (it == text.end()) continue;  // a default
    const std::size_t mark = path.size();
    if (!path.empty()) path += '.';
    path += key;
    if (!Check(*it, value, path, depth + 1, error)) return false;
    path.resize(mark);
  }
  return true;
}

bool CheckArray(const json& text, const json& record, std::string& path, int depth,
                std::string& error) {
  if (!text.is_array()) return true;
  // A fixed-size array can keep two of three entries without complaint. Equal sizes also make
  // record[i] below a valid index.
  if (text.size() != record.size()) {
    error = Where(path) + " has " + std::to_string(text.size()) + " entries but the record keeps " +
            std::to_string(record.size());
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t mark = path.size();
    path += "[" + std::to_string(i) + "]";
    if (!Check(text[i], record[i], path, depth + 1, error)) return false;
    path.resize(mark);
  }
  return true;
}

bool Check(const json& text, const json& record, std::string& path, int depth, std::string& error) {
  if (depth > kMaxCheckedDepth) return true;
  switch (record.type()) {
    case json::value_t::object:
      return CheckObject(text, record, path, depth, error);
    case json::value_t::array:
      return CheckArray(text, record, path, depth, error);
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return CheckInteger(text, record, path, error);
    // A float field may round, so 0.1 read back as the nearest float is accepted; only a
    // non-number or a non-finite result fails.
    case json::value_t::number_float:
      if (!text.is_number()) {
        error = Where(path) + ": expected a number, found " + text.type_name();
        return false;
      }
      if (!std::isfinite(record.get<double>())) {
        error = Where(path) + ": " + text.dump() + " is out of range";
        return false;
      }
      return true;
    case json::value_t::string:
      // A name that maps to no enumerator reads back as another name.
      if (text.is_string() && text != record) {
        error = Where(path) + ": " + text.dump() + " is not an accepted value";
        return false;
      }
      return true;
    default:
      return true;
  }
}

constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo31 = 2147483648.0;
// 0.1 has no exact binary form, so a float and a double round it differently and the result tells
// them apart. A fraction such as 0.5 would read back the same from both.
constexpr double kProbeFraction = 0.1;

// Replaces every fractional number by its probe, n + 0.1 for the n-th, counting them.
void PlaceProbes(json& value, int depth, double& next) {
  if (depth > kMaxCheckedDepth) return;
  // In {"a": 2.5, "b": [3, 7.0]} the 2.5 becomes 0.1 and the 7.0 becomes 1.1; the integer 3 is
  // neither replaced nor counted.
  if (value.is_number_float()) {
    value = next + kProbeFraction;
    next += 1;
  } else if (value.is_structured()) {
    for (auto& child : value) PlaceProbes(child, depth + 1, next);
  }
}

struct NumberFit {
  const json* probe;    // the probes read back; null where the field is not known
  bool probed;          // whether the probe read at all
  bool unread = false;  // a key the record does not read (not in what it writes back)
  double next = 0;      // the probe of the next fractional number
};

// The number at `value` bound for an integer field: whole, in range, and rewritten as an
// integer.
bool FitInteger(json& value, bool isUnsigned, const std::string& path, std::string& error) {
  const double d = value.get<double>();
  const bool fits = std::isfinite(d) && std::trunc(d) == d &&
                    (isUnsigned ? d >= 0 && d < 2 * kTwo63 : d >= -kTwo63 && d < kTwo63);
  if (!fits) {
    error = Where(path) + ": " + value.dump() + " is not a whole number that fits";
    return false;
  }
  if (isUnsigned) {
    value = static_cast<std::uint64_t>(d);
  } else {
    value = static_cast<std::int64_t>(d);
  }
  return true;
}

// Chooses the rule from what the field gave back for its probe. For probe 1.1 an integer field
// gives 1, a double field 1.1 and a float field about 1.10000002.
bool FitLeaf(json& value, const json* read, bool unread, double probe, const std::string& path,
             std::string& error) {
  const double d = value.get<double>();
  const auto outOfRange = [&](const char* type) {
    error = Where(path) + ": " + value.dump() + " is out of range for " + type;
    return false;
  };
  // No field receives this number, so even 1e300 may pass.
  if (unread) return true;
  if (read == nullptr) {
    // The field's type is not known: only what fits every number type goes through.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return outOfRange("its field");
    // A whole number such as 7.0 becomes the integer 7, which an integer field can narrow without
    // undefined behaviour and a float field can still take.
    if (std::trunc(d) == d && d >= -kTwo63 && d < kTwo63) {
      value = static_cast<std::int64_t>(d);
      return true;
    }
    // What is left has a fraction or lies beyond 64 bits. 2.5 passes here, and ReadsBackAs refuses
    // it if the field turns out to be an integer; 3000000000.5 would overflow a 32-bit int and is
    // refused now.
    if (std::fabs(d) >= kTwo31) return outOfRange("its field");
    return true;
  }
  if (read->is_number_unsigned() || read->is_number_integer()) {
    return FitInteger(value, read->is_number_unsigned(), path, error);
  }
  if (read->is_number_float()) {
    const bool isDouble = read->get<double>() == probe;
    if (!std::isfinite(d)) return outOfRange(isDouble ? "a double" : "a float");
    if (!isDouble && std::fabs(d) > FLT_MAX) return outOfRange("a float");
  }
  return true;  // any other type refuses a number on its own
}

bool Fit(json& value, NumberFit& fit, std::string& path, int depth, std::string& error) {
  if (depth > kMaxCheckedDepth) return true;
  if (value.is_number_float()) {
    const double probe = fit.next + kProbeFraction;
    // Counts unread numbers too, in the same order and to the same depth as PlaceProbes; a skipped
    // step would compare later numbers with the wrong probe.
    fit.next += 1;
    return FitLeaf(value, fit.probe, fit.unread, probe, path, error);
  }
  if (!value.is_structured()) return true;
  // `fit` is reused for the children, so this level's values are kept here and put back after the
  // loop.
  const json* parent = fit.probe;
  const bool parentUnread = fit.unread;
  std::size_t index = 0;
  for (auto it = value.begin(); it != value.end(); ++it, ++index) {
    const json* child = nullptr;
    bool unread = parentUnread;
    const std::size_t mark = path.size();
    if (value.is_object()) {
      if (parent != nullptr && parent->is_object()) {
        const auto found = parent->find(it.key());
        if (found != parent->end()) {
          child = &*found;
        } else {
          unread = true;
        }
      }
      if (!path.empty()) path += '.';
      path += it.key();
    } else {
      // An entry the record dropped has no probe and falls under the stricter rule for unknown
      // fields.
      if (parent != nullptr && parent->is_array() && index < parent->size()) {
        child = &(*parent)[index];
      }
      path += "[" + std::to_string(index) + "]";
    }
    // A container the record read differently (a hand-written from_json) tells nothing.
    fit.probe = child;
    fit.unread = unread;
    const bool ok = Fit(*it, fit, path, depth + 1, error);
    path.resize(mark);
    if (!ok) return false;
  }
  fit.probe = parent;
  fit.unread = parentUnread;
  return true;
}

}  // namespace

namespace detail {

bool FitNumbers(json& text, const RecordRoundTrip& roundTrip, std::string& error) {
  json probe = text;
  double count = 0;
  PlaceProbes(probe, 0, count);
  if (count == 0) return true;  // integers convert to every number type without harm
  json read;
  // A wrong type elsewhere in the text can make this fail. The walk then runs without probes, and
  // each fractional number must meet the unknown-field rule.
  const bool probed = roundTrip(probe, read);
  NumberFit fit{probed ? &read : nullptr, probed};
  std::string path;
  return Fit(text, fit, path, 0, error);
}

bool ParseRecordText(std::string_view text, json& parsed, std::string& error) {
  try {
    parsed = json::parse(text.begin(), text.end());
    return true;
  } catch (const json::exception& e) {
    error = std::string("record is not valid JSON: ") + e.what();
    return false;
  }
}

bool ReadsBackAs(const json& text, const json& record, std::string& error) {
  std::string path;
  return Check(text, record, path, 0, error);
}

}  // namespace detail
}  // namespace engine
