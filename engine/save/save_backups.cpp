/*
 * Numbers and prunes the copies kept beside a slot file. Both jobs scan the slot's directory and
 * pick files by name prefix, so the names on disk are the state and nothing is cached between
 * calls. A copy is written at PendingPath, whose ending is not a number, so List passes over it
 * until Adopt renames it to the next number. Adopt prunes only after that rename has worked;
 * moved-aside files are bounded separately by PruneMovedAside.
 */
#include "engine/save/save_backups.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>
#include <tuple>

#include "engine/save/safe_file.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBackupTag = ".backup-";
constexpr std::string_view kMovedAsideTag = ".corrupt-";
constexpr std::string_view kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

bool ParseNumber(std::string_view text, unsigned& out) {
  if (text.empty()) return false;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars stops at the first character that is not a digit, so the end check turns away
  // "12-wal"; a number too large for unsigned comes back as an error.
  return ec == std::errc() && ptr == text.data() + text.size();
}

bool IsJournal(std::string_view name) {
  return std::any_of(std::begin(kJournalSuffixes), std::end(kJournalSuffixes),
                     [name](std::string_view suffix) { return name.ends_with(suffix); });
}

void RemoveFileAndJournals(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  for (const std::string_view suffix : kJournalSuffixes) {
    fs::path journal = path;
    journal += std::string(suffix);
    fs::remove(journal, ec);
  }
}

using MovedAsideKey = std::tuple<std::string, fs::file_time_type, unsigned>;

// A moved-aside file's order: its time stamp, then (a name freed by pruning is taken again
// within the same second) when it was last written, then the number added to a taken name.
MovedAsideKey MovedAsideOrder(std::string_view rest, const fs::path& path) {
  constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS
  const std::string stamp(rest.substr(0, kStampLength));
  unsigned number = 1;
  // With "-2" after the stamp the rest is 17 characters long, more than 16, and substr(16) gives
  // "2"; a bare stamp of 15 keeps number 1.
  if (rest.size() > kStampLength + 1) ParseNumber(rest.substr(kStampLength + 1), number);
  std::error_code ec;
  const auto written = fs::last_write_time(path, ec);
  return {stamp, ec ? fs::file_time_type::min() : written, number};
}

}  // namespace

std::vector<SaveBackups::Entry> SaveBackups::List() const {
  std::vector<Entry> entries;
  const std::string prefix = slotPath_.filename().string() + std::string(kBackupTag);
  std::error_code ec;
  for (const auto& file : fs::directory_iterator(slotPath_.parent_path(), ec)) {
    const std::string name = file.path().filename().string();
    unsigned number = 0;
    if (!name.starts_with(prefix) ||
        !ParseNumber(std::string_view(name).substr(prefix.size()), number)) {
      continue;
    }
    entries.push_back({file.path(), number});
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.number > b.number; });
  return entries;
}

fs::path SaveBackups::PendingPath() const {
  fs::path path = slotPath_;
  path += std::string(kBackupTag) + "new";
  return path;
}

std::optional<fs::path> SaveBackups::Adopt(const fs::path& copy, std::string& error) const {
  const std::vector<Entry> entries = List();
  // The list is newest first, so the front has the highest number: 7, 6, 5 leads to 8.
  const unsigned next = entries.empty() ? 1 : entries.front().number + 1;
  fs::path target = slotPath_;
  target += std::string(kBackupTag) + std::to_string(next);
  if (!RenameNoReplace(copy, target, error)) {
    RemoveFileAndJournals(copy);
    return std::nullopt;
  }
  // The list was read before the rename and lacks the new backup, so four old ones stay: of 5
  // entries only index 4, the oldest, goes.
  for (std::size_t i = kKeep - 1; i < entries.size(); ++i) RemoveFileAndJournals(entries[i].path);
  return target;
}

void SaveBackups::PruneMovedAside(Log& log) const {
  const std::string prefix = slotPath_.filename().string() + std::string(kMovedAsideTag);
  std::vector<std::pair<MovedAsideKey, fs::path>> files;
  std::error_code ec;
  for (const auto& file : fs::directory_iterator(slotPath_.parent_path(), ec)) {
    const std::string name = file.path().filename().string();
    // Journals do not count towards the limit; they go together with the file they belong to.
    if (!name.starts_with(prefix) || IsJournal(name)) continue;
    files.emplace_back(MovedAsideOrder(std::string_view(name).substr(prefix.size()), file.path()),
                       file.path());
  }
  if (files.size() <= kKeepMovedAside) return;
  std::sort(files.begin(), files.end());
  // The order is oldest first: with 7 files, 0 + 5 and 1 + 5 are below 7, so the first two go and
  // five stay.
  for (std::size_t i = 0; i + kKeepMovedAside < files.size(); ++i) {
    RemoveFileAndJournals(files[i].second);
    log.Warning("removed the oldest moved-aside save '" + files[i].second.string() + "' (at most " +
                std::to_string(kKeepMovedAside) + " are kept)");
  }
}

}  // namespace engine
