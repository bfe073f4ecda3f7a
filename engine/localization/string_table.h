#pragma once
// One string table of one locale: a flat JSON object from key to text, as translators edit
// it ("content/localization/de/UI Table.json"). Loading never fails as a whole: every
// problem is reported with the file, the key and what was expected, and every good entry
// is kept.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine::localization {

class StringTable {
 public:
  using Entries = std::map<std::string, std::string, std::less<>>;

  // Parses `text`; `source` names it in the errors (normally the file's path).
  static StringTable Parse(std::string_view text, std::string_view source,
                           std::vector<std::string>& errors);
  // Reads and parses a file; a missing or unreadable file is an error and an empty table.
  static StringTable Load(const std::filesystem::path& path, std::vector<std::string>& errors);

  // The text of `key`, or null when the table lacks it.
  const std::string* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  std::size_t Size() const { return entries_.size(); }
  const Entries& AllEntries() const { return entries_; }

 private:
  Entries entries_;
};

}  // namespace engine::localization
