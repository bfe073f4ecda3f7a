#pragma once
// JSON pointers (RFC 6901) for the places that content errors name: "/objects/0/fields/x".

#include <string>
#include <string_view>

namespace engine {

// `path` followed by the key, escaped ("~" as "~0", "/" as "~1").
inline std::string JsonPointerChild(const std::string& path, std::string_view key) {
  std::string out = path;
  out += '/';
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

inline std::string JsonPointerChild(const std::string& path, std::size_t index) {
  return path + "/" + std::to_string(index);
}

}  // namespace engine
