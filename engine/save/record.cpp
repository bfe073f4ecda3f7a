#include "engine/save/record.h"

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
  constexpr double kTwo63 = 9223372036854775808.0;
  if (integer.is_number_unsigned()) {
    return d >= 0 && d < 2 * kTwo63 &&
           static_cast<std::uint64_t>(d) == integer.get<std::uint64_t>();
  }
  return d >= -kTwo63 && d < kTwo63 && static_cast<std::int64_t>(d) == integer.get<std::int64_t>();
}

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

}  // namespace

namespace detail {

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
