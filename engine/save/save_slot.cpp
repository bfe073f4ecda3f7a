#include "engine/save/save_slot.h"

#include <sqlite3.h>

#include <cstring>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/save/safe_file.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The game runs on one thread; waiting longer for another program's lock would freeze it.
constexpr int kBusyTimeoutMs = 500;
constexpr const char* kFormatVersionName = "format_version";
// Files SQLite keeps beside a database; they travel with it when it is moved aside.
constexpr const char* kSidecarSuffixes[] = {"-journal", "-wal", "-shm"};

struct CloseConnection {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql) {
    code_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  bool Prepared() const { return code_ == SQLITE_OK; }
  int PrepareCode() const { return code_; }
  sqlite3_stmt* Get() const { return stmt_; }
  int Step() const { return sqlite3_step(stmt_); }
  int BindText(int index, std::string_view text) const {
    return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  std::string ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(size));
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int code_ = SQLITE_OK;
};

// Rolls back a transaction that did not reach its commit.
class RollbackGuard {
 public:
  explicit RollbackGuard(sqlite3* db) : db_(db) {}
  RollbackGuard(const RollbackGuard&) = delete;
  RollbackGuard& operator=(const RollbackGuard&) = delete;
  ~RollbackGuard() {
    if (db_ != nullptr && sqlite3_get_autocommit(db_) == 0) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }
  void Release() { db_ = nullptr; }

 private:
  sqlite3* db_;
};

int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

std::string Message(sqlite3* db) {
  std::string text = sqlite3_errmsg(db);
  if (const int code = sqlite3_system_errno(db); code != 0) {
    text += " (" + std::generic_category().message(code) + ")";
  }
  return text;
}

bool IsCorruption(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

enum class Verdict { Ok, Corrupt, Failed };

// What a look at the file found, with the connection when it is usable.
struct Inspection {
  Verdict verdict = Verdict::Failed;
  std::string what;
};

Inspection Corrupt(std::string what) {
  return {Verdict::Corrupt, std::move(what)};
}

// A failed SQLite call is damage when SQLite says so, and otherwise a problem of access that
// must leave the file alone.
Inspection FromError(sqlite3* db, int code) {
  return {IsCorruption(code) ? Verdict::Corrupt : Verdict::Failed, Message(db)};
}

bool IsDamageFree(sqlite3* db, Inspection& found) {
  const Statement check(db, "PRAGMA quick_check(1)");
  if (!check.Prepared()) {
    found = FromError(db, check.PrepareCode());
    return false;
  }
  const int code = check.Step();
  if (code != SQLITE_ROW) {
    found = FromError(db, code);
    return false;
  }
  const std::string result = check.ColumnText(0);
  if (result == "ok") return true;
  found = Corrupt("the database is damaged: " + result);
  return false;
}

bool ReadTableNames(sqlite3* db, std::set<std::string>& names, Inspection& found) {
  const Statement query(db, "SELECT name FROM sqlite_schema WHERE type = 'table'");
  if (!query.Prepared()) {
    found = FromError(db, query.PrepareCode());
    return false;
  }
  int code = SQLITE_OK;
  while ((code = query.Step()) == SQLITE_ROW) names.insert(query.ColumnText(0));
  if (code == SQLITE_DONE) return true;
  found = FromError(db, code);
  return false;
}

std::string JoinNames(const std::set<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

Inspection CheckVersion(sqlite3* db) {
  const Statement columns(db, "SELECT key, data FROM records LIMIT 0");
  if (!columns.Prepared()) {
    return columns.PrepareCode() == SQLITE_ERROR
               ? Corrupt("its records table is not a save's: " + Message(db))
               : FromError(db, columns.PrepareCode());
  }
  const Statement version(db, "SELECT value FROM meta WHERE name = ?1");
  if (!version.Prepared()) {
    return version.PrepareCode() == SQLITE_ERROR
               ? Corrupt("its meta table is not a save's: " + Message(db))
               : FromError(db, version.PrepareCode());
  }
  version.BindText(1, kFormatVersionName);
  const int code = version.Step();
  if (code == SQLITE_DONE) return Corrupt("it has no format version");
  if (code != SQLITE_ROW) return FromError(db, code);
  if (sqlite3_column_type(version.Get(), 0) != SQLITE_INTEGER) {
    return Corrupt("its format version '" + version.ColumnText(0) + "' is not a number");
  }
  const sqlite3_int64 value = sqlite3_column_int64(version.Get(), 0);
  if (value < 1) return Corrupt("its format version " + std::to_string(value) + " is invalid");
  if (value > SaveSlot::kFormatVersion) {
    return Corrupt("its format version " + std::to_string(value) +
                   " is newer than this game reads (" + std::to_string(SaveSlot::kFormatVersion) +
                   ")");
  }
  return {Verdict::Ok, {}};
}

Inspection CreateSchema(sqlite3* db) {
  if (const int code = Exec(db, "BEGIN IMMEDIATE"); code != SQLITE_OK) return FromError(db, code);
  RollbackGuard guard(db);
  std::set<std::string> names;
  Inspection found;
  if (!ReadTableNames(db, names, found)) return found;
  if (!names.empty()) return {Verdict::Failed, "another program created tables while it opened"};
  const char* create =
      "CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
      "CREATE TABLE records(key TEXT PRIMARY KEY NOT NULL, data TEXT NOT NULL);";
  if (const int code = Exec(db, create); code != SQLITE_OK) return FromError(db, code);
  const Statement insert(db, "INSERT INTO meta(name, value) VALUES(?1, ?2)");
  if (!insert.Prepared()) return FromError(db, insert.PrepareCode());
  insert.BindText(1, kFormatVersionName);
  sqlite3_bind_int(insert.Get(), 2, SaveSlot::kFormatVersion);
  if (const int code = insert.Step(); code != SQLITE_DONE) return FromError(db, code);
  if (const int code = Exec(db, "COMMIT"); code != SQLITE_OK) return FromError(db, code);
  guard.Release();
  return {Verdict::Ok, {}};
}

bool PragmaInt(sqlite3* db, const char* sql, sqlite3_int64& value, Inspection& found) {
  const Statement query(db, sql);
  if (!query.Prepared()) {
    found = FromError(db, query.PrepareCode());
    return false;
  }
  const int code = query.Step();
  if (code != SQLITE_ROW) {
    found = FromError(db, code);
    return false;
  }
  value = sqlite3_column_int64(query.Get(), 0);
  return true;
}

// SQLite reads a cut-off last page as zeros without calling it damage, so a file shorter
// than its pages would load records with their ends missing.
bool IsWholePages(sqlite3* db, const fs::path& path, Inspection& found) {
  sqlite3_int64 pageSize = 0;
  sqlite3_int64 pageCount = 0;
  if (!PragmaInt(db, "PRAGMA page_size", pageSize, found) ||
      !PragmaInt(db, "PRAGMA page_count", pageCount, found)) {
    return false;
  }
  std::error_code ec;
  const auto size = static_cast<sqlite3_int64>(fs::file_size(path, ec));
  if (ec) {
    found = {Verdict::Failed, "cannot read its size: " + ec.message()};
    return false;
  }
  if (pageSize > 0 && size % pageSize == 0 && size >= pageCount * pageSize) return true;
  found = Corrupt("it was cut short: " + std::to_string(size) + " bytes, not the " +
                  std::to_string(pageCount) + " pages of " + std::to_string(pageSize) +
                  " bytes it holds");
  return false;
}

// Checks that the open database is a slot this game reads, giving an empty one the slot's
// tables. Reads only, until the file is known to be a slot.
Inspection Inspect(sqlite3* db, const fs::path& path) {
  Inspection found;
  if (!IsDamageFree(db, found) || !IsWholePages(db, path, found)) return found;
  std::set<std::string> names;
  if (!ReadTableNames(db, names, found)) return found;
  if (names.empty()) {
    found = CreateSchema(db);
  } else if (names.count("meta") != 0 && names.count("records") != 0) {
    found = CheckVersion(db);
  } else {
    return Corrupt("it is not a save slot (its tables: " + JoinNames(names) + ")");
  }
  if (found.verdict != Verdict::Ok) return found;
  if (const int code = Exec(db, "PRAGMA journal_mode = DELETE"); code != SQLITE_OK) {
    return FromError(db, code);
  }
  return found;
}

struct Attempt {
  Inspection found;
  Connection db;
};

Attempt TryOpen(const fs::path& path) {
  Attempt attempt;
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    attempt.found = {Verdict::Failed, "it is not a regular file"};
    return attempt;
  }
  sqlite3* raw = nullptr;
  const int code =
      sqlite3_open_v2(path.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
  attempt.db.reset(raw);
  if (code != SQLITE_OK) {
    attempt.found = {Verdict::Failed,
                     raw != nullptr ? Message(raw) : std::string(sqlite3_errstr(code))};
    return attempt;
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // A slot file can come from anywhere: keep its schema from running anything clever.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  if (const int sync = Exec(raw, "PRAGMA synchronous = FULL"); sync != SQLITE_OK) {
    attempt.found = FromError(raw, sync);
    return attempt;
  }
  attempt.found = Inspect(raw, path);
  return attempt;
}

// Moves the damaged slot and the journal files beside it out of the way.
std::optional<fs::path> MoveSlotAside(const fs::path& path, std::int64_t ticks,
                                      std::string& error) {
  auto target = MoveAside(path, ticks, error);
  if (!target) return std::nullopt;
  for (const char* suffix : kSidecarSuffixes) {
    fs::path sidecar = path;
    sidecar += suffix;
    std::error_code ec;
    if (!fs::exists(sidecar, ec)) continue;
    fs::path sidecarTarget = *target;
    sidecarTarget += suffix;
    if (!RenameNoReplace(sidecar, sidecarTarget, error)) return std::nullopt;
  }
  return target;
}

}  // namespace

void SaveSlot::Closer::operator()(sqlite3* db) const {
  CloseConnection()(db);
}

SaveSlot::SaveSlot(fs::path path, Database db) : path_(std::move(path)), db_(std::move(db)) {}

SaveSlot::~SaveSlot() = default;

std::optional<SaveSlot> SaveSlot::Open(const fs::path& path, Log& log, const WallClock& clock,
                                       std::string& error) {
  const std::string name = "'" + path.string() + "'";
  Attempt first = TryOpen(path);
  if (first.found.verdict == Verdict::Failed) {
    error = "cannot open save slot " + name + ": " + first.found.what;
    return std::nullopt;
  }
  std::optional<fs::path> movedTo;
  if (first.found.verdict == Verdict::Corrupt) {
    first.db.reset();  // let go of the file before moving it
    std::string moveError;
    movedTo = MoveSlotAside(path, clock.NowTicks(), moveError);
    if (!movedTo) {
      error = "save slot " + name + " is unreadable (" + first.found.what +
              ") and could not be moved aside, so it is left alone: " + moveError;
      log.Error(error);
      return std::nullopt;
    }
    log.Error("save slot " + name + " is unreadable (" + first.found.what + "); moved it to '" +
              movedTo->string() + "' and starting with an empty slot");
    first = TryOpen(path);
    if (first.found.verdict != Verdict::Ok) {
      error = "cannot create save slot " + name + ": " + first.found.what;
      return std::nullopt;
    }
  }
  if (sqlite3_db_readonly(first.db.get(), "main") == 1) {
    log.Warning("save slot " + name + " is read-only: saving will fail");
  }
  SaveSlot slot(path, Database(first.db.release()));
  slot.movedAsideTo_ = std::move(movedTo);
  return slot;
}

bool SaveSlot::ReadAll(SaveRecords& records, std::string& error) const {
  sqlite3* db = db_.get();
  const Statement query(db, "SELECT key, data FROM records");
  if (!query.Prepared()) {
    error = "cannot read save slot '" + path_.string() + "': " + Message(db);
    return false;
  }
  SaveRecords result;
  int code = SQLITE_OK;
  while ((code = query.Step()) == SQLITE_ROW) {
    result.insert_or_assign(query.ColumnText(0), query.ColumnText(1));
  }
  if (code != SQLITE_DONE) {
    error = "cannot read save slot '" + path_.string() + "': " + Message(db);
    return false;
  }
  records = std::move(result);
  return true;
}

bool SaveSlot::WriteAll(const SaveRecords& records, std::string& error) {
  sqlite3* db = db_.get();
  const auto fail = [&](const std::string& what) {
    error = "cannot write save slot '" + path_.string() + "': " + what + ": " + Message(db);
    return false;
  };
  if (Exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) return fail("cannot start the save");
  RollbackGuard guard(db);
  if (Exec(db, "DELETE FROM records") != SQLITE_OK) return fail("cannot clear the old save");
  const Statement insert(db, "INSERT INTO records(key, data) VALUES(?1, ?2)");
  if (!insert.Prepared()) return fail("cannot prepare the save");
  for (const auto& [key, text] : records) {
    if (insert.BindText(1, key) != SQLITE_OK || insert.BindText(2, text) != SQLITE_OK ||
        insert.Step() != SQLITE_DONE) {
      return fail("record '" + key + "'");
    }
    sqlite3_reset(insert.Get());
  }
  if (beforeCommit_) beforeCommit_();
  if (Exec(db, "COMMIT") != SQLITE_OK) return fail("cannot commit the save");
  guard.Release();
  return true;
}

}  // namespace engine
