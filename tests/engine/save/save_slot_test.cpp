/*
 * Writes records to a SQLite slot file and reads them back, then damages, locks or interrupts the
 * file to see what survives. Save and ReadBack each open their own slot and close it before
 * returning, so what is read comes from the file. A write replaces the full set of records or, if
 * it fails, leaves the previous set. A file that is not a usable slot is renamed with the clock's
 * time and an empty slot takes its place, while a lock or an unusable path makes Open fail with a
 * message.
 */
#include "engine/save/save_slot.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using engine::SaveRecords;
using engine::SaveSlot;
using keldara_test::ReadBytes;
using keldara_test::WriteBytes;

// Record text shaped like a saved component's.
std::string RecordFor(int i, std::size_t padding = 150) {
  // RecordFor(2, 3) gives {"id":2,"name":"Ünit \"2\"","pad":"ccc"}. The result depends on the
  // arguments alone, so a test can build the expected records again instead of keeping them.
  return R"({"id":)" + std::to_string(i) + R"(,"name":"Ünit \")" + std::to_string(i) +
         R"(\"","pad":")" + std::string(padding, static_cast<char>('a' + i % 26)) + R"("})";
}

SaveRecords ManyRecords(int count, std::size_t padding = 150) {
  SaveRecords records;
  for (int i = 0; i < count; ++i) {
    records["WorldObjectPositionSever.Data" + std::to_string(i)] = RecordFor(i, padding);
  }
  return records;
}

class SaveSlotTest : public testing::Test {
 protected:
  SaveSlotTest() { log_.SetEcho(false); }

  std::optional<SaveSlot> Open() {
    std::string error;
    auto slot = SaveSlot::Open(path_, log_, clock_, error);
    // EXPECT rather than ASSERT, since ASSERT_* cannot be used in a function that returns a value;
    // callers check the optional themselves.
    EXPECT_TRUE(slot) << error;
    return slot;
  }

  SaveRecords ReadBack() {
    auto slot = Open();
    SaveRecords records;
    std::string error;
    if (slot) {
      EXPECT_TRUE(slot->ReadAll(records, error)) << error;
    }
    return records;
  }

  void Save(const SaveRecords& records) {
    auto slot = Open();
    ASSERT_TRUE(slot);
    std::string error;
    ASSERT_TRUE(slot->WriteAll(records, error)) << error;
  }

  // The bytes of a real slot holding a few hundred records.
  std::string RealSlotBytes() {
    Save(ManyRecords(300));
    std::string bytes = ReadBytes(path_);
    fs::remove(path_);
    return bytes;
  }

  keldara_test::ScratchDir dir_;
  fs::path path_ = dir_ / "slot0.db";
  engine::Log log_;
  engine::ManualWallClock clock_{engine::TicksFromCivil(2026, 12, 23, 2, 15, 0)};
};

TEST_F(SaveSlotTest, RoundTripsManyRecordsAndAWriteReplacesThemAll) {
  SaveRecords records = ManyRecords(2000);
  records["empty"] = "";
  // A megabyte of text, and below it SQL with quotes, which must be stored as data and not run as
  // part of a statement.
  records["big"] = std::string(1 << 20, 'x');
  records["quote's \"key\""] = R"({"a":"'; DROP TABLE records; --"})";
  Save(records);
  EXPECT_EQ(ReadBack(), records);

  // Data0 to Data9 exist already and get shorter text, while the other keys must vanish, so this
  // covers both overwriting and removal.
  const SaveRecords fewer = ManyRecords(10, 5);
  Save(fewer);
  EXPECT_EQ(ReadBack(), fewer);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0U);
}

// Another program holding the file: the slot must say so and keep the previous save.
class SlotLockedByOtherProgram {
 public:
  // Needs an existing slot with a records table. The exclusive transaction keeps other connections
  // out, and its DELETE is never committed: the destructor rolls it back.
  explicit SlotLockedByOtherProgram(const fs::path& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE; DELETE FROM records;", nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  ~SlotLockedByOtherProgram() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST_F(SaveSlotTest, LockedSlotFailsHonestlyAndKeepsThePreviousSave) {
  const SaveRecords before = ManyRecords(20);
  Save(before);
  // Opened before the lock is taken, so that WriteAll itself meets the lock; the Open inside the
  // block meets it from the start.
  auto slot = Open();
  ASSERT_TRUE(slot);
  {
    const SlotLockedByOtherProgram lock(path_);
    std::string error;
    EXPECT_FALSE(slot->WriteAll(ManyRecords(5), error));
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    EXPECT_NE(error.find(path_.string()), std::string::npos) << error;

    std::string openError;
    EXPECT_FALSE(SaveSlot::Open(path_, log_, clock_, openError));
    EXPECT_NE(openError.find("locked"), std::string::npos) << openError;
  }
  slot.reset();
  EXPECT_EQ(keldara_test::OtherEntries(dir_.Path()), std::vector<std::string>{"slot0.db"});
  EXPECT_EQ(ReadBack(), before);
}

struct BadFile {
  const char* name;
  std::string bytes;
};

TEST_F(SaveSlotTest, UnreadableFileIsMovedAsideUnchangedAndANewSlotTakesItsPlace) {
  const std::string real = RealSlotBytes();
  ASSERT_GT(real.size(), 8U * 4096);
  std::string garbage(8192, '\0');
  // A fixed pattern, 0, 131, 11 and so on, which does not begin with SQLite's file signature.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 131 % 251);

  // Edits a valid slot through SQLite itself. The results are well-formed databases with the wrong
  // tables or version, so the slot's own checks have to refuse them.
  const auto withSql = [&](const char* sql) {
    Save(ManyRecords(3));
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    std::string bytes = ReadBytes(path_);
    fs::remove(path_);
    return bytes;
  };
  // The cuts range from a file with half of SQLite's 100-byte header to one that lacks a single
  // byte. The strings are built before the loop, while path_ is free for withSql to use.
  const BadFile files[] = {
      {"garbage", garbage},
      {"text", "my saves are here\n"},
      {"header only", real.substr(0, 50)},
      {"first page", real.substr(0, 4096)},
      {"half", real.substr(0, real.size() / 2)},
      {"one page short", real.substr(0, real.size() - 4096)},
      {"last byte cut", real.substr(0, real.size() - 1)},
      {"foreign tables", withSql("DROP TABLE records; DROP TABLE meta; CREATE TABLE t(x);")},
      {"newer format", withSql("UPDATE meta SET value = 99 WHERE name = 'format_version'")},
      {"no version", withSql("DELETE FROM meta")},
      {"records reshaped", withSql("DROP TABLE records; CREATE TABLE records(k, v)")},
  };
  for (const BadFile& file : files) {
    SCOPED_TRACE(file.name);
    log_.Clear();
    WriteBytes(path_, file.bytes);

    auto slot = Open();
    ASSERT_TRUE(slot);
    const fs::path aside = dir_ / "slot0.db.corrupt-20261223-021500";
    ASSERT_EQ(slot->MovedAsideTo(), aside);
    EXPECT_EQ(ReadBytes(aside), file.bytes);
    ASSERT_EQ(log_.Count(engine::LogLevel::Error), 1U);
    const std::string& message = log_.Entries().back().text;
    EXPECT_NE(message.find(path_.string()), std::string::npos) << message;
    EXPECT_NE(message.find(aside.string()), std::string::npos) << message;

    std::string error;
    SaveRecords records;
    ASSERT_TRUE(slot->ReadAll(records, error)) << error;
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(slot->WriteAll(ManyRecords(4), error)) << error;
    slot.reset();
    EXPECT_EQ(ReadBack(), ManyRecords(4));
    EXPECT_EQ(keldara_test::OtherEntries(dir_.Path()),
              (std::vector<std::string>{"slot0.db", aside.filename().string()}));
    // Both names must be free for the next case, which gets the same timestamp.
    fs::remove(aside);
    fs::remove(path_);
  }
}

TEST_F(SaveSlotTest, MovingAsideNeverReplacesAnEarlierCorruptFile) {
  const fs::path earlier = dir_ / "slot0.db.corrupt-20261223-021500";
  WriteBytes(earlier, "the first bad file");
  WriteBytes(path_, "the second bad file");
  auto slot = Open();
  ASSERT_TRUE(slot);
  // The clock gives the same second as the earlier file's name, so the new one gets a -2.
  EXPECT_EQ(slot->MovedAsideTo(), dir_ / "slot0.db.corrupt-20261223-021500-2");
  EXPECT_EQ(ReadBytes(earlier), "the first bad file");
  EXPECT_EQ(ReadBytes(*slot->MovedAsideTo()), "the second bad file");
}

TEST_F(SaveSlotTest, EmptyFileIsAnEmptySlot) {
  WriteBytes(path_, "");
  auto slot = Open();
  ASSERT_TRUE(slot);
  EXPECT_FALSE(slot->MovedAsideTo());
  std::string error;
  EXPECT_TRUE(slot->WriteAll(ManyRecords(2), error)) << error;
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0U);
}

TEST_F(SaveSlotTest, UnusablePathFailsWithoutTouchingAnything) {
  const fs::path cases[] = {dir_ / "no-such-dir" / "slot0.db", dir_ / "a-directory"};
  fs::create_directory(dir_ / "a-directory");
  for (const fs::path& path : cases) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_FALSE(SaveSlot::Open(path, log_, clock_, error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "a-directory"));
  // One entry is left: the missing directory was not created, and the existing one was not moved
  // aside like a bad file.
  EXPECT_EQ(keldara_test::OtherEntries(dir_.Path()), std::vector<std::string>{"a-directory"});
}

// A child process starts a large save and dies before its commit; the previous save must
// be what the next start reads.
TEST_F(SaveSlotTest, SaveInterruptedBeforeCommitLeavesThePreviousSave) {
  const SaveRecords previous = ManyRecords(300);
  for (const bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "killed" : "exited");
    Save(previous);
    const std::string bytesBefore = ReadBytes(path_);

    // Save has closed its slot by now, as a SQLite connection must not be carried over a fork. The
    // child leaves through _exit or SIGKILL, so no destructor runs: the transaction is not rolled
    // back, and the scratch directory is not deleted under the parent. Exit code 2 means the open
    // failed.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      engine::Log log;
      log.SetEcho(false);
      std::string error;
      auto slot = SaveSlot::Open(path_, log, clock_, error);
      if (!slot) _exit(2);
      slot->SetBeforeCommitHook([kill] {
        if (kill) raise(SIGKILL);
        _exit(0);
      });
      // More than SQLite's page cache holds, so pages reach the file before the commit.
      slot->WriteAll(ManyRecords(4000, 2000), error);
      _exit(3);  // the hook did not run
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (kill) {
      ASSERT_TRUE(WIFSIGNALED(status));
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_EQ(WEXITSTATUS(status), 0);
    }
    // The crash left the database file half-written, with its journal beside it.
    EXPECT_NE(ReadBytes(path_), bytesBefore);
    EXPECT_TRUE(fs::exists(dir_ / "slot0.db-journal"));

    // Opening finds the left-over journal and SQLite rolls the half-written pages back, so the
    // checks on the file's bytes and on the journal have to come before this line.
    EXPECT_EQ(ReadBack(), previous);
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0U);
    EXPECT_EQ(keldara_test::OtherEntries(dir_.Path()), std::vector<std::string>{"slot0.db"});
  }
}

}  // namespace
