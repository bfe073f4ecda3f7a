/*
 * Stores a slot as an SQLite database with two tables, one of summary values and one of text
 * records with checksums. Opening goes through TryOpen, where Inspect sorts the file into usable,
 * corrupt or merely out of reach; only a corrupt one is moved aside and replaced by an empty slot.
 * A write is one transaction, so a save that fails before its commit leaves the previous one in
 * place. Reads compare records with their checksums and with the stored count. A backup copy runs
 * in steps between BeginCopy and FinishCopy, and a write finishes an open copy before it starts.
 */
#include "engine/save/save_slot.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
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
// Row names in the meta table. StampMeta writes all four, CreateSchema only the first two, so a
// new slot has no save time or play time until its first save.
constexpr const char* kFormatVersionName = "format_version";
constexpr const char* kRecordCountName = "record_count";
constexpr const char* kSavedAtName = "saved_at";
constexpr const char* kPlaySecondsName = "play_seconds";
// Files SQLite keeps beside a database; they travel with it when it is moved aside.
constexpr const char* kSidecarSuffixes[] = {"-journal", "-wal", "-shm"};

struct CloseConnection {
  // sqlite3_close_v2 puts off the real close while a statement or backup is still unfinished,
  // where sqlite3_close would refuse with SQLITE_BUSY.
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

// Owns one prepared statement and finalizes it on destruction. A failed prepare is only recorded,
// so callers test Prepared() before they bind or step.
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
    // SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so the text must outlive the
    // step that uses it. Callers bind constants or strings held by their containers, not
    // temporaries.
    return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  std::string ColumnText(int column) const {
    // The text is fetched before its size, because fetching may convert the value and change its
    // byte count. A null value becomes an empty string.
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
    // Autocommit is off only while a transaction is open. Some errors, such as a full disk, can
    // make SQLite roll back by itself, and then there is nothing left to undo.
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
  // Adds the operating system's reason when SQLite has one, since its own text may say no more
  // than that a disk operation failed.
  if (const int code = sqlite3_system_errno(db); code != 0) {
    text += " (" + std::generic_category().message(code) + ")";
  }
  return text;
}

// Problems of access rather than of the file: they leave the file alone.
bool IsAccessProblem(int code) {
  // Tested on the full code, because masking would hide it: 522 & 0xff is 10, the plain
  // SQLITE_IOERR that counts as an access problem below.
  if (code == SQLITE_IOERR_SHORT_READ) return false;  // the file is shorter than it says
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
    case SQLITE_FULL:
      return true;
    // Codes not listed, such as SQLITE_CORRUPT or SQLITE_NOTADB, blame the file, and FromError
    // turns them into a verdict that lets Open move it aside.
    default:
      return false;
  }
}

// Reads the connection's most recent error, so it has to run before another SQLite call on the
// same connection replaces it.
SaveFailure FailureOf(sqlite3* db) {
  const int code = sqlite3_extended_errcode(db);
  switch (code & 0xff) {
    case SQLITE_FULL:
      return SaveFailure::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return SaveFailure::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return SaveFailure::Locked;
    // An I/O error can stem from a full disk or a missing permission, so the system's error number
    // decides.
    case SQLITE_IOERR:
      switch (sqlite3_system_errno(db)) {
        case ENOSPC:
        case EDQUOT:
          return SaveFailure::DiskFull;
        case EROFS:
        case EACCES:
        case EPERM:
          return SaveFailure::ReadOnly;
        default:
          return SaveFailure::Other;
      }
    default:
      return SaveFailure::Other;
  }
}

enum class Verdict { Ok, Corrupt, Failed };

// What a look at the file found.
struct Inspection {
  // Starts as Failed, so a verdict that was not filled in leaves the file where it is.
  Verdict verdict = Verdict::Failed;
  std::string what;
};

// The shape of a readable slot.
struct Layout {
  // The defaults describe a slot that CreateSchema has just made; CheckVersion replaces them for
  // an existing one.
  int version = SaveSlot::kFormatVersion;
  bool checksums = true;
};

Inspection Corrupt(std::string what) {
  return {Verdict::Corrupt, std::move(what)};
}

// A failed SQLite call is a problem of access (locked, no permission, disk trouble) that
// must leave the file alone, or else the file is not a slot this game can trust.
Inspection FromError(sqlite3* db, int code) {
  return {IsAccessProblem(code) ? Verdict::Failed : Verdict::Corrupt, Message(db)};
}

bool IsDamageFree(sqlite3* db, Inspection& found) {
  // The argument 1 ends the check at the first problem, as one is enough to reject the file. The
  // result is a single row holding "ok" or a description of the damage.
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

// A damaged header can make SQLite open a file read-only without failing; every save would
// then fail. Takes the write lock without writing anything.
bool IsWritable(sqlite3* db, Inspection& found) {
  if (sqlite3_db_readonly(db, "main") == 1) {
    found = Corrupt("it cannot be opened for writing");
    return false;
  }
  const int code = Exec(db, "BEGIN IMMEDIATE");
  if (code == SQLITE_OK) {
    // The lock was all that was wanted; rolling back frees it for the real transactions.
    Exec(db, "ROLLBACK");
    return true;
  }
  if ((code & 0xff) == SQLITE_READONLY) {
    found = Corrupt("it cannot be opened for writing: " + Message(db));
  } else {
    found = FromError(db, code);
  }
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
  // Only SQLITE_DONE means the list is whole. Taking a broken-off read as complete could make a
  // slot with tables look empty and send Inspect on to CreateSchema.
  if (code == SQLITE_DONE) return true;
  found = FromError(db, code);
  return false;
}

std::string JoinNames(const std::set<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

Inspection CheckVersion(sqlite3* db, Layout& layout) {
  // The query is prepared but not stepped: preparing alone fails with SQLITE_ERROR when the table
  // lacks one of these columns.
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
  // SQLite lets a column hold a value of another type and would convert text to 0 or to its
  // leading digits, so the stored type is checked before the number is read.
  if (sqlite3_column_type(version.Get(), 0) != SQLITE_INTEGER) {
    return Corrupt("its format version '" + version.ColumnText(0) + "' is not a number");
  }
  const sqlite3_int64 value = sqlite3_column_int64(version.Get(), 0);
  if (value < 1) return Corrupt("its format version " + std::to_string(value) + " is invalid");
  // A newer slot counts as corrupt as well, so Open moves it aside whole instead of writing over
  // data it cannot read.
  if (value > SaveSlot::kFormatVersion) {
    return Corrupt("its format version " + std::to_string(value) +
                   " is newer than this game reads (" + std::to_string(SaveSlot::kFormatVersion) +
                   ")");
  }
  // The range checks above make the narrowing to int lossless.
  layout.version = static_cast<int>(value);
  const Statement checksum(db, "SELECT checksum FROM records LIMIT 0");
  // Taken from the table itself and not from the version: an older slot may lack the column, while
  // from version 2 on its absence means damage.
  layout.checksums = checksum.Prepared();
  if (layout.version >= 2 && !layout.checksums) return Corrupt("its records have no checksums");
  return {Verdict::Ok, {}};
}

// The chain stops at the first call that fails, which leaves that call's error on the connection
// for the caller to report. The primary key on name makes the insert replace an earlier value
// instead of adding a second row.
bool PutMeta(sqlite3* db, const char* name, sqlite3_int64 value) {
  const Statement put(db, "INSERT OR REPLACE INTO meta(name, value) VALUES(?1, ?2)");
  return put.Prepared() && put.BindText(1, name) == SQLITE_OK &&
         sqlite3_bind_int64(put.Get(), 2, value) == SQLITE_OK && put.Step() == SQLITE_DONE;
}

bool PutMeta(sqlite3* db, const char* name, double value) {
  const Statement put(db, "INSERT OR REPLACE INTO meta(name, value) VALUES(?1, ?2)");
  return put.Prepared() && put.BindText(1, name) == SQLITE_OK &&
         sqlite3_bind_double(put.Get(), 2, value) == SQLITE_OK && put.Step() == SQLITE_DONE;
}

Inspection CreateSchema(sqlite3* db) {
  if (const int code = Exec(db, "BEGIN IMMEDIATE"); code != SQLITE_OK) return FromError(db, code);
  RollbackGuard guard(db);
  std::set<std::string> names;
  Inspection found;
  // Looked up again under the write lock, because another program may have made tables after
  // Inspect found none.
  if (!ReadTableNames(db, names, found)) return found;
  // Failed and not Corrupt, so the other program's file is not moved aside.
  if (!names.empty()) return {Verdict::Failed, "another program created tables while it opened"};
  // The value column has no declared type, so integers and floating-point numbers keep the type
  // they were bound with, which the readers check later.
  const char* create =
      "CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
      "CREATE TABLE records(key TEXT PRIMARY KEY NOT NULL, data TEXT NOT NULL, checksum INTEGER);";
  if (const int code = Exec(db, create); code != SQLITE_OK) return FromError(db, code);
  // The braces pick the integer overload of PutMeta; a plain int would match the integer and the
  // double version equally well and not compile.
  if (!PutMeta(db, kFormatVersionName, sqlite3_int64{SaveSlot::kFormatVersion}) ||
      !PutMeta(db, kRecordCountName, sqlite3_int64{0})) {
    return FromError(db, sqlite3_extended_errcode(db));
  }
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
  // Checked before the size is used, since file_size returns the largest possible value on
  // failure.
  if (ec) {
    found = {Verdict::Failed, "cannot read its size: " + ec.message()};
    return false;
  }
  // With 10 pages of 4096 bytes, 40960 are needed: 40000 is no whole number of pages and 36864 is
  // only 9 of them, so both fail. A new file passes with 0 bytes and 0 pages.
  if (pageSize > 0 && size % pageSize == 0 && size >= pageCount * pageSize) return true;
  found = Corrupt("it was cut short: " + std::to_string(size) + " bytes, not the " +
                  std::to_string(pageCount) + " pages of " + std::to_string(pageSize) +
                  " bytes it holds");
  return false;
}

// Checks that the open database is a slot this game reads, giving an empty one the slot's
// tables when `writable`. Reads only, until the file is known to be a slot.
Inspection Inspect(sqlite3* db, const fs::path& path, bool writable, Layout& layout) {
  Inspection found;
  // Damage and length come first because they only read; taking the write lock waits until the
  // file has proved sound.
  if (!IsDamageFree(db, found) || !IsWholePages(db, path, found)) return found;
  if (writable && !IsWritable(db, found)) return found;
  std::set<std::string> names;
  if (!ReadTableNames(db, names, found)) return found;
  if (names.empty()) {
    // A reader may not create tables, so an empty database is simply not a save for it.
    if (!writable) return Corrupt("it holds no save");
    found = CreateSchema(db);
  } else if (names.count("meta") != 0 && names.count("records") != 0) {
    found = CheckVersion(db, layout);
  } else {
    return Corrupt("it is not a save slot (its tables: " + JoinNames(names) + ")");
  }
  if (found.verdict != Verdict::Ok || !writable) return found;
  // Write-ahead mode is recorded in the database file and outlives the connection, so a slot that
  // arrives in that mode is asked back to a rollback journal. This can write, hence its place
  // after the checks.
  if (const int code = Exec(db, "PRAGMA journal_mode = DELETE"); code != SQLITE_OK) {
    return FromError(db, code);
  }
  return found;
}

// The connection can be open even when the verdict is bad, so Open has to drop it before it moves
// the file.
struct Attempt {
  Inspection found;
  Connection db;
  Layout layout;
};

Attempt TryOpen(const fs::path& path, bool writable) {
  Attempt attempt;
  std::error_code ec;
  const auto status = fs::status(path, ec);
  // A directory or device at this path is a Failed, not a Corrupt, so it is not moved.
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    attempt.found = {Verdict::Failed, "it is not a regular file"};
    return attempt;
  }
  if (!writable && !fs::exists(status)) {
    attempt.found = {Verdict::Failed, "there is no such file"};
    return attempt;
  }
  sqlite3* raw = nullptr;
  const int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  // Extended result codes are switched on here; without them IsAccessProblem could not tell a
  // short read from other I/O errors.
  const int code = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_EXRESCODE, nullptr);
  // SQLite usually hands back a connection even when opening fails, so it is owned before the code
  // is looked at and gets closed on both paths.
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
  // Makes a commit wait until the data has been flushed to disk. The setting belongs to the
  // connection, not the file, so BeginCopy sets it again for its own.
  if (const int sync = Exec(raw, "PRAGMA synchronous = FULL"); sync != SQLITE_OK) {
    attempt.found = FromError(raw, sync);
    return attempt;
  }
  attempt.found = Inspect(raw, path, writable, attempt.layout);
  return attempt;
}

bool ReadMetaNumber(sqlite3* db, const char* name, double& value) {
  const Statement query(db, "SELECT value FROM meta WHERE name = ?1");
  if (!query.Prepared()) return false;
  query.BindText(1, name);
  if (query.Step() != SQLITE_ROW) return false;
  const int type = sqlite3_column_type(query.Get(), 0);
  // Text that looks like a number is refused too, and value stays as the caller set it.
  if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return false;
  value = sqlite3_column_double(query.Get(), 0);
  return true;
}

// Rows that are missing or of the wrong type leave the field at its default; a slot that was
// created but not yet saved to reads this way.
SlotInfo ReadInfo(sqlite3* db, int version) {
  SlotInfo info;
  info.formatVersion = version;
  const Statement query(db, "SELECT value FROM meta WHERE name = ?1");
  if (query.Prepared()) {
    query.BindText(1, kSavedAtName);
    // Read as an integer and not through ReadMetaNumber, because a double cannot hold all large
    // integers: 9007199254740993 would come back as 9007199254740992.
    if (query.Step() == SQLITE_ROW && sqlite3_column_type(query.Get(), 0) == SQLITE_INTEGER) {
      info.savedAtTicks = sqlite3_column_int64(query.Get(), 0);
    }
  }
  double seconds = 0;
  // SQLite can store an infinity, which is no usable play time.
  if (ReadMetaNumber(db, kPlaySecondsName, seconds) && std::isfinite(seconds)) {
    info.playSeconds = seconds;
  }
  return info;
}

bool ReadRows(sqlite3* db, const Layout& layout, SlotContents& contents, std::string& error) {
  // The NULL stands in for the missing column, so both queries have three columns and the loop
  // serves both layouts.
  const Statement query(db, layout.checksums ? "SELECT key, data, checksum FROM records"
                                             : "SELECT key, data, NULL FROM records");
  if (!query.Prepared()) {
    error = Message(db);
    return false;
  }
  // Filled apart from the caller's contents, which stay unchanged if the read breaks off.
  SlotContents result;
  std::size_t rows = 0;
  int code = SQLITE_OK;
  while ((code = query.Step()) == SQLITE_ROW) {
    // Damaged rows count too. With 10 records stored and one failing its checksum, rows is still
    // 10, so the slot is complete with one damaged key.
    ++rows;
    std::string key = query.ColumnText(0);
    std::string text = query.ColumnText(1);
    if (layout.checksums && (sqlite3_column_type(query.Get(), 2) != SQLITE_INTEGER ||
                             sqlite3_column_int64(query.Get(), 2) != RecordChecksum(key, text))) {
      result.damaged.push_back(std::move(key));
      continue;
    }
    // A key twice means the table's index no longer guards it.
    if (!result.records.emplace(std::move(key), std::move(text)).second) result.complete = false;
  }
  if (code != SQLITE_DONE) {
    error = Message(db);
    return false;
  }
  double count = 0;
  // Slots before version 2 are not held to a count. From then on a count that is missing or
  // different marks the contents incomplete, but the read still succeeds.
  if (layout.version >= 2 &&
      (!ReadMetaNumber(db, kRecordCountName, count) || count != static_cast<double>(rows))) {
    result.complete = false;
  }
  result.info = ReadInfo(db, layout.version);
  contents = std::move(result);
  return true;
}

// Moves the damaged slot and the journal files beside it out of the way.
std::optional<fs::path> MoveSlotFilesAside(const fs::path& path, std::int64_t ticks,
                                           std::string& error) {
  auto target = MoveAside(path, ticks, error);
  if (!target) return std::nullopt;
  for (const char* suffix : kSidecarSuffixes) {
    fs::path sidecar = path;
    sidecar += suffix;
    std::error_code ec;
    if (!fs::exists(sidecar, ec)) continue;
    // The journals take the database's new name plus their own suffix, because SQLite finds them
    // by that name when the moved file is opened.
    fs::path sidecarTarget = *target;
    sidecarTarget += suffix;
    if (!RenameNoReplace(sidecar, sidecarTarget, error)) return std::nullopt;
  }
  return target;
}

// The connection to the file should be closed first. Errors are dropped, so files that do not
// exist are no trouble.
void RemoveWithSidecars(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  for (const char* suffix : kSidecarSuffixes) {
    fs::path sidecar = path;
    sidecar += suffix;
    fs::remove(sidecar, ec);
  }
}

}  // namespace

const char* ToString(SaveFailure failure) {
  switch (failure) {
    case SaveFailure::None:
      return "none";
    case SaveFailure::ReadOnly:
      return "read-only";
    case SaveFailure::DiskFull:
      return "disk full";
    case SaveFailure::Locked:
      return "locked";
    case SaveFailure::Other:
      return "failed";
  }
  return "?";
}

// This is the 64-bit FNV-1a hash over key, zero byte and text. The results are stored in the
// slots, so a change to it would make existing records read as damaged.
std::int64_t RecordChecksum(std::string_view key, std::string_view text) {
  constexpr std::uint64_t kOffset = 14695981039346656037ULL;
  constexpr std::uint64_t kPrime = 1099511628211ULL;
  std::uint64_t hash = kOffset;
  const auto add = [&hash](std::string_view bytes) {
    for (const char c : bytes) {
      // Without the cast a byte such as 0xC3 could be sign-extended where char is signed, and
      // would then flip the upper bits of the hash too.
      hash ^= static_cast<unsigned char>(c);
      hash *= kPrime;
    }
  };
  add(key);
  // The zero byte marks where the key ends, so "ab" with "c" and "a" with "bc" feed different
  // bytes. The explicit length is needed, as the literal alone would give an empty view.
  add(std::string_view("\0", 1));
  add(text);
  // SQLite integers are signed, so a hash with its top bit set is stored as a negative number; the
  // comparison in ReadRows uses the same conversion.
  return static_cast<std::int64_t>(hash);
}

std::optional<fs::path> MoveSlotAside(const fs::path& path, std::int64_t ticks,
                                      std::string& error) {
  return MoveSlotFilesAside(path, ticks, error);
}

struct SaveSlot::Copy {
  fs::path target;
  Connection db;
  sqlite3_backup* backup = nullptr;
  bool done = false;
  bool failed = false;

  Copy() = default;
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;
  // The destructor body runs before the members are destroyed, so the backup is finished while its
  // target connection is still open.
  ~Copy() {
    if (backup != nullptr) sqlite3_backup_finish(backup);
  }
};

void SaveSlot::Closer::operator()(sqlite3* db) const {
  CloseConnection()(db);
}

SaveSlot::SaveSlot(fs::path path, Database db) : path_(std::move(path)), db_(std::move(db)) {}

// Defaulted here, after Copy has been defined, because destroying the pointer to a Copy needs the
// complete type.
SaveSlot::SaveSlot(SaveSlot&&) noexcept = default;
SaveSlot& SaveSlot::operator=(SaveSlot&&) noexcept = default;

SaveSlot::~SaveSlot() {
  if (copy_) {
    // The path lives inside the copy, so it is taken out before reset. The reset then closes the
    // file, and the unfinished copy is deleted instead of being left behind.
    const fs::path target = copy_->target;
    copy_.reset();
    RemoveWithSidecars(target);
  }
}

std::optional<SaveSlot> SaveSlot::Open(const fs::path& path, Log& log, const WallClock& clock,
                                       std::string& error) {
  const std::string name = "'" + path.string() + "'";
  Attempt first = TryOpen(path, true);
  // The file may be fine but locked or not permitted, so Open gives up without touching it.
  if (first.found.verdict == Verdict::Failed) {
    error = "cannot open save slot " + name + ": " + first.found.what;
    return std::nullopt;
  }
  std::optional<fs::path> movedTo;
  std::string damage;
  if (first.found.verdict == Verdict::Corrupt) {
    first.db.reset();  // let go of the file before moving it
    std::string moveError;
    movedTo = MoveSlotFilesAside(path, clock.NowTicks(), moveError);
    if (!movedTo) {
      error = "save slot " + name + " is unreadable (" + first.found.what +
              ") and could not be moved aside, so it is left alone: " + moveError;
      log.Error(error);
      return std::nullopt;
    }
    damage = first.found.what;
    log.Error("save slot " + name + " is unreadable (" + first.found.what + "); moved it to '" +
              movedTo->string() + "' and starting with an empty slot");
    // The path is free after the move, so this attempt creates a new slot. It is not repeated:
    // another bad verdict ends in an error.
    first = TryOpen(path, true);
    if (first.found.verdict != Verdict::Ok) {
      error = "cannot create save slot " + name + ": " + first.found.what;
      return std::nullopt;
    }
  }
  SaveSlot slot(path, Database(first.db.release()));
  slot.movedAsideTo_ = std::move(movedTo);
  slot.damage_ = std::move(damage);
  slot.formatVersion_ = first.layout.version;
  slot.hasChecksums_ = first.layout.checksums;
  return slot;
}

// Opens read-only, so unlike Open it does not create, move or upgrade the file; a bad file only
// yields an error.
bool SaveSlot::ReadFile(const fs::path& path, SlotContents& contents, std::string& error) {
  Attempt attempt = TryOpen(path, false);
  if (attempt.found.verdict != Verdict::Ok) {
    error = "'" + path.string() + "' is not a readable save: " + attempt.found.what;
    return false;
  }
  std::string readError;
  if (!ReadRows(attempt.db.get(), attempt.layout, contents, readError)) {
    error = "cannot read '" + path.string() + "': " + readError;
    return false;
  }
  return true;
}

SlotInfo SaveSlot::Info() const {
  return ReadInfo(db_.get(), formatVersion_);
}

// A failed query also gives false, so false does not prove that there are records.
bool SaveSlot::Empty() const {
  const Statement query(db_.get(), "SELECT EXISTS(SELECT 1 FROM records)");
  return query.Prepared() && query.Step() == SQLITE_ROW && sqlite3_column_int(query.Get(), 0) == 0;
}

// Success means only that the rows could be read. Damaged keys and an incomplete count are left in
// the contents for the caller to judge, as ReadAll does.
bool SaveSlot::Read(SlotContents& contents, std::string& error) const {
  const Layout layout{formatVersion_, hasChecksums_};
  std::string readError;
  if (!ReadRows(db_.get(), layout, contents, readError)) {
    error = "cannot read save slot '" + path_.string() + "': " + readError;
    return false;
  }
  return true;
}

// The strict form of Read: one damaged record or a wrong count fails it, and records is replaced
// only when everything holds.
bool SaveSlot::ReadAll(SaveRecords& records, std::string& error) const {
  SlotContents contents;
  if (!Read(contents, error)) return false;
  if (!contents.damaged.empty()) {
    error = "save slot '" + path_.string() + "': " + std::to_string(contents.damaged.size()) +
            " records fail their checksum (the first: '" + contents.damaged.front() + "')";
    return false;
  }
  if (!contents.complete) {
    error = "save slot '" + path_.string() + "' does not hold the records it counts";
    return false;
  }
  records = std::move(contents.records);
  return true;
}

// Called in the return statement, before the caller's RollbackGuard runs, so the connection still
// reports the call that failed and not the rollback.
bool SaveSlot::Fail(const std::string& what, std::string& error) {
  lastFailure_ = FailureOf(db_.get());
  error = "cannot write save slot '" + path_.string() + "': " + what + ": " + Message(db_.get());
  return false;
}

// Runs inside the caller's transaction, so the count and times are committed together with the
// records they describe.
bool SaveSlot::StampMeta(std::size_t count) {
  sqlite3* db = db_.get();
  return PutMeta(db, kFormatVersionName, sqlite3_int64{kFormatVersion}) &&
         PutMeta(db, kRecordCountName, static_cast<sqlite3_int64>(count)) &&
         PutMeta(db, kSavedAtName, sqlite3_int64{writeInfo_.savedAtTicks}) &&
         PutMeta(db, kPlaySecondsName, writeInfo_.playSeconds);
}

bool SaveSlot::WriteAll(const SaveRecords& records, std::string& error) {
  sqlite3* db = db_.get();
  // An open copy is run to its end first, so it holds the slot as it was before this save. Its
  // outcome is dropped, and a later FinishCopy finds no copy and returns nullopt with an empty
  // error.
  if (copy_) {
    std::string ignored;
    FinishCopy(ignored);
  }
  if (Exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) return Fail("cannot start the save", error);
  RollbackGuard guard(db);
  // Part of the transaction, so a failed save also takes the new column back; hasChecksums_ is
  // therefore changed only after the commit.
  if (!hasChecksums_ && Exec(db, "ALTER TABLE records ADD COLUMN checksum INTEGER") != SQLITE_OK) {
    return Fail("cannot bring the slot to the current format", error);
  }
  if (Exec(db, "DELETE FROM records") != SQLITE_OK) return Fail("cannot clear the old save", error);
  {
    // The enclosing block finalizes this statement before the commit.
    const Statement insert(db, "INSERT INTO records(key, data, checksum) VALUES(?1, ?2, ?3)");
    if (!insert.Prepared()) return Fail("cannot prepare the save", error);
    for (const auto& [key, text] : records) {
      if (insert.BindText(1, key) != SQLITE_OK || insert.BindText(2, text) != SQLITE_OK ||
          sqlite3_bind_int64(insert.Get(), 3, RecordChecksum(key, text)) != SQLITE_OK ||
          insert.Step() != SQLITE_DONE) {
        return Fail("record '" + key + "'", error);
      }
      // A statement that has been stepped refuses new bindings until it is reset.
      sqlite3_reset(insert.Get());
    }
  }
  if (!StampMeta(records.size())) return Fail("cannot write the slot's summary", error);
  // At this point everything is written but nothing is committed, so an end of the process here
  // leaves the old save in force.
  if (beforeCommit_) beforeCommit_();
  if (Exec(db, "COMMIT") != SQLITE_OK) return Fail("cannot commit the save", error);
  guard.Release();
  // The remembered layout follows the file only now that the commit has worked; Read and
  // WriteChanges rely on it.
  formatVersion_ = kFormatVersion;
  hasChecksums_ = true;
  lastFailure_ = SaveFailure::None;
  return true;
}

bool SaveSlot::WriteChanges(const SaveRecords& changed, const std::vector<std::string>& removed,
                            std::size_t total, std::string& error) {
  // Changing single rows would leave the others without checksums. No SQLite call has failed here,
  // so the failure kind is set by hand instead of through Fail.
  if (NeedsFullWrite()) {
    lastFailure_ = SaveFailure::Other;
    error = "save slot '" + path_.string() + "' is of an older format and needs a full write";
    return false;
  }
  sqlite3* db = db_.get();
  if (copy_) {
    std::string ignored;
    FinishCopy(ignored);
  }
  if (Exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) return Fail("cannot start the save", error);
  RollbackGuard guard(db);
  {
    const Statement put(db,
                        "INSERT OR REPLACE INTO records(key, data, checksum) VALUES(?1, ?2, ?3)");
    const Statement remove(db, "DELETE FROM records WHERE key = ?1");
    if (!put.Prepared() || !remove.Prepared()) return Fail("cannot prepare the save", error);
    // Changes go in before removals, so a key present in both lists ends up removed.
    for (const auto& [key, text] : changed) {
      if (put.BindText(1, key) != SQLITE_OK || put.BindText(2, text) != SQLITE_OK ||
          sqlite3_bind_int64(put.Get(), 3, RecordChecksum(key, text)) != SQLITE_OK ||
          put.Step() != SQLITE_DONE) {
        return Fail("record '" + key + "'", error);
      }
      sqlite3_reset(put.Get());
    }
    for (const auto& key : removed) {
      // Removing a key that is not stored still ends in SQLITE_DONE and is no error.
      if (remove.BindText(1, key) != SQLITE_OK || remove.Step() != SQLITE_DONE) {
        return Fail("removing record '" + key + "'", error);
      }
      sqlite3_reset(remove.Get());
    }
  }
  // The total is the number of records after the change, not the number touched: 10 records with
  // one added and two removed need 9. A wrong total makes the next read incomplete.
  if (!StampMeta(total)) return Fail("cannot write the slot's summary", error);
  if (beforeCommit_) beforeCommit_();
  if (Exec(db, "COMMIT") != SQLITE_OK) return Fail("cannot commit the save", error);
  guard.Release();
  lastFailure_ = SaveFailure::None;
  return true;
}

bool SaveSlot::BeginCopy(const fs::path& target, std::string& error) {
  // Dropping an earlier copy closes its connection before files at the target are removed.
  copy_.reset();
  RemoveWithSidecars(target);  // what a crash half-way through an earlier copy left
  auto copy = std::make_unique<Copy>();
  copy->target = target;
  sqlite3* raw = nullptr;
  const int code =
      sqlite3_open_v2(target.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
  copy->db.reset(raw);
  if (code != SQLITE_OK || Exec(raw, "PRAGMA synchronous = FULL") != SQLITE_OK) {
    // The message is read from the new connection, so it must be built before the reset below
    // closes it.
    error = "cannot create '" + target.string() +
            "': " + (raw != nullptr ? Message(raw) : std::string(sqlite3_errstr(code)));
    copy.reset();
    RemoveWithSidecars(target);
    return false;
  }
  copy->backup = sqlite3_backup_init(raw, "main", db_.get(), "main");
  if (copy->backup == nullptr) {
    // A failed sqlite3_backup_init leaves its error on the target connection, not on the slot's.
    error = "cannot copy the slot to '" + target.string() + "': " + Message(raw);
    copy.reset();
    RemoveWithSidecars(target);
    return false;
  }
  // Stored only once all steps have worked, so a copy held here has a running backup.
  copy_ = std::move(copy);
  return true;
}

// Returns true when no more steps are useful, after a failure as well; FinishCopy tells which.
// With 100 pages and steps of 30, the fourth call copies the last 10 and returns true.
bool SaveSlot::StepCopy(int pages) {
  if (!copy_) return false;
  if (copy_->done || copy_->failed) return true;
  const int code = sqlite3_backup_step(copy_->backup, pages);
  if (code == SQLITE_DONE) {
    copy_->done = true;
  } else if (code != SQLITE_OK && code != SQLITE_BUSY && code != SQLITE_LOCKED) {
    copy_->failed = true;
  }
  return copy_->done || copy_->failed;
}

std::optional<fs::path> SaveSlot::FinishCopy(std::string& error) {
  error.clear();
  if (!copy_) return std::nullopt;
  // Taken out of the slot at once, so no copy remains in it whatever the outcome.
  std::unique_ptr<Copy> copy = std::move(copy_);
  while (!copy->done && !copy->failed) {
    // A page count of -1 copies all that is left in one step.
    const int code = sqlite3_backup_step(copy->backup, -1);
    if (code == SQLITE_DONE) {
      copy->done = true;
    } else if (code != SQLITE_BUSY && code != SQLITE_LOCKED) {
      copy->failed = true;
    }
  }
  // Finishing is needed after a failure too, and its result can report an error of its own. The
  // pointer is then cleared so that the destructor does not finish the backup twice.
  const int finish = sqlite3_backup_finish(copy->backup);
  copy->backup = nullptr;
  if (copy->failed || finish != SQLITE_OK) {
    error = "cannot copy the slot to '" + copy->target.string() + "': " + Message(copy->db.get());
    const fs::path target = copy->target;
    copy.reset();
    RemoveWithSidecars(target);
    return std::nullopt;
  }
  // The path is copied out before the reset frees it. The caller gets a closed file that it can
  // rename, as SaveBackups::Adopt does.
  fs::path target = copy->target;
  copy.reset();  // closes the copy's connection
  return target;
}

}  // namespace engine
