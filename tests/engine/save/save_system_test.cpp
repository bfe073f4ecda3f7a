/*
 * Runs the save system against real SQLite slot files in a scratch directory, from a plain save to
 * damaged bytes and killed processes. A test usually plays and saves with one Game, ends it,
 * changes the files directly or through SQLite, then starts another Game and compares its values
 * and notices. Each Game has its own engine, so a restarted game can only get old values from
 * disk. One game at a time may hold the directory, so a Game has to be destroyed before the next
 * one on the same slot can open. The later tests cover records that are applied only after their
 * objects are enabled.
 */
#include "engine/save/save_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using engine::SaveNoticeKind;
using engine::SaveRecords;
using keldara_test::ReadBytes;
using keldara_test::WriteBytes;

// The macro's WITH_DEFAULT form fills fields missing from the JSON with their defaults instead of
// throwing. The older-slot test depends on it: {"value":42} loads with an empty note.
struct CounterData {
  int value = 0;
  std::string note;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(CounterData, value, note)
};

class Counter : public engine::SavedComponentOf<CounterData> {
 public:
  // The value goes into both fields, so a record for 203 holds "counter at 203" plus 60 dots and
  // also "value":203. A text replace of 203 in the stored row therefore changes both places.
  void Set(int value) {
    data_.value = value;
    data_.note = "counter at " + std::to_string(value) + std::string(60, '.');
  }
  int Value() const { return data_.value; }
};

// One run of a game with `count` saved counters on the persistent scene.
struct Game {
  // Declared before `saves`, so it is destroyed after it: members go in reverse order and the save
  // system is built on a reference to this engine.
  engine::Engine engine;
  std::unique_ptr<engine::SaveSystem> saves;
  // Plain pointers to components created in the persistent scene, in key order: index i is
  // "Counter" + i. This struct does not own them.
  std::vector<Counter*> counters;
  bool opened = false;
  std::string error;

  Game(const fs::path& slot, int count, bool newGame) {
    engine.GetLog().SetEcho(false);
    // A fixed clock makes file names that carry the time predictable: a file moved aside at this
    // moment gets the suffix 20261223-021500.
    engine.SetClock(
        std::make_unique<engine::ManualWallClock>(engine::TicksFromCivil(2026, 12, 23, 2, 15, 0)));
    // The counters and their keys must exist before ApplyTo below, which hands the loaded records
    // to the objects in the scene.
    for (int i = 0; i < count; ++i) {
      auto* counter = engine.PersistentScene()
                          .CreateObject("Counter" + std::to_string(i))
                          ->AddComponent<Counter>();
      counter->SetKey("Counter" + std::to_string(i));
      counters.push_back(counter);
    }
    // The last argument is the save interval. With 0 the tests decide when a save happens; the
    // retry test passes 60 instead.
    saves = std::make_unique<engine::SaveSystem>(engine, slot, nullptr, 0);
    opened = saves->Open(newGame, error);
    // After a failed Open nothing is applied: the counters stay at 0 and `error` holds the reason.
    // Tests therefore check `opened` first.
    if (opened) saves->ApplyTo(engine.PersistentScene());
  }
  // Each counter gets its own number, so a record that ends up under the wrong key shows: base 200
  // gives Counter3 the value 203.
  void SetAll(int base) {
    for (std::size_t i = 0; i < counters.size(); ++i) counters[i]->Set(base + static_cast<int>(i));
  }
  bool Save() { return saves->Save(error); }
  // Looks through the whole list of notices, so other notices before or after the wanted one do
  // not matter.
  bool Told(SaveNoticeKind kind) const {
    for (const auto& n : saves->Notices()) {
      if (n.kind == kind) return true;
    }
    return false;
  }
};

class SaveSystemTest : public testing::Test {
 protected:
  // With newGame false this continues from the slot. The returned Game holds the directory until
  // it is destroyed, so callers reset it or let it go out of scope before starting the next.
  std::unique_ptr<Game> Start(int count = 10, bool newGame = false) {
    return std::make_unique<Game>(slot_, count, newGame);
  }

  // Plays two saves: the slot holds `base` 200.., its backup 100.. .
  SaveRecords PlayTwoSaves(int count = 10) {
    auto game = Start(count, true);
    EXPECT_TRUE(game->opened) << game->error;
    game->SetAll(100);
    EXPECT_TRUE(game->Save()) << game->error;
    game->SetAll(200);
    EXPECT_TRUE(game->Save()) << game->error;
    // The records are returned by value and outlive the game, which ends here and frees the
    // directory for the caller's next Start.
    return game->saves->Store().Records();
  }

  // Offsets count from 0 and the file keeps its length. It is used between games, when no game has
  // the slot open.
  void SetByte(std::size_t at, char value) {
    std::string bytes = ReadBytes(slot_);
    // A fatal assertion leaves only this helper. The test that called it goes on, with the failure
    // recorded.
    ASSERT_LT(at, bytes.size());
    bytes[at] = value;
    WriteBytes(slot_, bytes);
  }

  // Names come sorted as text, which matches number order only while the numbers have equally many
  // digits: backup-10 would sort before backup-9.
  std::vector<std::string> Backups() const {
    std::vector<std::string> names;
    for (const auto& name : keldara_test::OtherEntries(dir_.Path())) {
      // The copy under way towards the next backup is not one yet.
      if (name.find(".backup-") != std::string::npos && !name.ends_with("-new")) {
        names.push_back(name);
      }
    }
    return names;
  }

  // Must stay above slot_, whose initializer uses it. The directory is removed when the fixture is
  // destroyed, after the games local to the test body are gone.
  keldara_test::ScratchDir dir_;
  fs::path slot_ = dir_ / "slot0.db";
};

// The first save has nothing before it to keep, so eight saves make backups 1 to 7, where backup n
// holds save n. Keeping five leaves 3 to 7.
TEST_F(SaveSystemTest, EachSaveKeepsThePreviousOneAsABackupAndTheLastFiveStay) {
  auto game = Start(3, true);
  ASSERT_TRUE(game->opened) << game->error;
  for (int save = 1; save <= 8; ++save) {
    game->SetAll(save * 10);
    ASSERT_TRUE(game->Save()) << game->error;
    for (int frame = 0; frame < 3; ++frame) game->engine.Tick(1.0 / 60);
  }
  EXPECT_TRUE(game->Save()) << "nothing changed: no write and no new backup";
  // Had the unchanged save made a backup, this list would be 4 to 8.
  EXPECT_EQ(Backups(),
            (std::vector<std::string>{"slot0.db.backup-3", "slot0.db.backup-4", "slot0.db.backup-5",
                                      "slot0.db.backup-6", "slot0.db.backup-7"}));
  const auto backups = game->saves->Backups();
  ASSERT_EQ(backups.size(), 5U);
  // Index 0 is the newest backup. It holds save 7, hence the value 70 below, while the slot itself
  // holds save 8 with 80.
  EXPECT_TRUE(backups[0].clean);
  EXPECT_EQ(backups[0].records.at("Counter0"),
            R"({"note":"counter at 70)" + std::string(60, '.') + R"(","value":70})");
  EXPECT_GT(backups[0].info.savedAtTicks, 0);

  // The argument counts from the newest backup, starting at 1, and is not the number in the file
  // name: 1 is save 7 (70), 2 is save 6 (60) and 3 is save 5 (50).
  ASSERT_TRUE(game->saves->RestoreBackup(3, game->error)) << game->error;
  EXPECT_NE(game->saves->Store().Get("Counter0")->find("\"value\":50"), std::string::npos);
  // The live counters still hold save 8, because the restore changed the store and not the
  // components. RecordData is thus the text the slot had before.
  EXPECT_EQ(game->saves->Backups()[0].records.at("Counter0"), game->counters[0]->RecordData())
      << "what the slot held before the restore is the newest backup";
  EXPECT_FALSE(game->saves->RestoreBackup(9, game->error));
  EXPECT_NE(game->error.find("no backup 9"), std::string::npos) << game->error;
}

TEST_F(SaveSystemTest, ADamagedRecordComesFromTheBackupAndTheRestStays) {
  PlayTwoSaves();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(slot_.c_str(), &db), SQLITE_OK);
  // Editing through SQLite keeps the database well formed, so only the record's checksum can show
  // the change. Counter3 goes from 203 to 903 while its stored checksum stays as it was.
  ASSERT_EQ(sqlite3_exec(
                db, "UPDATE records SET data = replace(data, '203', '903') WHERE key = 'Counter3'",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  auto game = Start();
  ASSERT_TRUE(game->opened) << game->error;
  EXPECT_TRUE(game->Told(SaveNoticeKind::RestoredFromBackup));
  // The backup is the first save, base 100, so Counter3 comes back as 103. Its neighbours keep the
  // values of the second save, base 200.
  EXPECT_EQ(game->counters[3]->Value(), 103) << "from the backup";
  EXPECT_EQ(game->counters[2]->Value(), 202) << "the rest stays";
  EXPECT_EQ(game->counters[9]->Value(), 209);
  const auto& notice = game->saves->Notices().front();
  EXPECT_NE(notice.text.find("1 records fail their checksum"), std::string::npos) << notice.text;
  EXPECT_NE(notice.text.find(".corrupt-20261223-021500"), std::string::npos) << notice.text;
  EXPECT_TRUE(fs::exists(dir_ / "slot0.db.corrupt-20261223-021500"));

  // The rebuilt slot is written at once and reads clean on the next start.
  game.reset();
  auto next = Start();
  EXPECT_TRUE(next->saves->Notices().empty());
  EXPECT_EQ(next->counters[3]->Value(), 103);
}

// A damaged header byte made the slot read-only (every save failed) or unopenable (even a
// new game could not start).
TEST_F(SaveSystemTest, DamagedHeaderBytesAreFoundAndNeitherLosesTheSaveNorBlocksANewGame) {
  const SaveRecords saved = PlayTwoSaves();
  // Copies of both files let the loop below put back the same starting state for each run.
  const std::string pristine = ReadBytes(slot_);
  const std::string backup = ReadBytes(dir_ / "slot0.db.backup-1");

  SetByte(18, 3);  // a write version this SQLite does not write: read-only
  {
    auto game = Start();
    ASSERT_TRUE(game->opened) << game->error;
    EXPECT_TRUE(game->Told(SaveNoticeKind::MovedAside));
    // Here the file is damaged but its records can all be read, so they equal the second save and
    // the backup is not needed.
    EXPECT_EQ(game->saves->Store().Records(), saved) << "every record was intact";
    game->SetAll(300);
    EXPECT_TRUE(game->Save()) << game->error;
    EXPECT_FALSE(game->saves->AnySaveFailed());
  }
  for (const bool newGame : {false, true}) {
    SCOPED_TRACE(newGame ? "new game" : "continue");
    // Backups and moved-aside files left by the run before could change what the next start finds,
    // so each run begins with just the slot and one backup.
    for (const auto& name : keldara_test::OtherEntries(dir_.Path())) fs::remove(dir_ / name);
    WriteBytes(slot_, pristine);
    WriteBytes(dir_ / "slot0.db.backup-1", backup);
    SetByte(47, 31);  // a schema format SQLite does not know
    auto game = Start(10, newGame);
    ASSERT_TRUE(game->opened) << game->error;
    // The same damage ends in two ways. A new game moves the slot aside and begins at 0, while
    // continuing takes the whole first save from the backup, so Counter0 is 100 and not 200.
    if (newGame) {
      EXPECT_TRUE(game->Told(SaveNoticeKind::MovedAside));
      EXPECT_EQ(game->counters[0]->Value(), 0);
    } else {
      EXPECT_TRUE(game->Told(SaveNoticeKind::RestoredFromBackup));
      EXPECT_EQ(game->counters[0]->Value(), 100);
    }
  }
}

// Both the slot and its one backup are overwritten with bytes that are no SQLite database. The
// game still opens, at the default values, and the log names the backup that was turned down.
TEST_F(SaveSystemTest, OnlyWhenNoBackupReadsCleanDoesANewGameStart) {
  PlayTwoSaves();
  WriteBytes(dir_ / "slot0.db.backup-1", "not a save");
  WriteBytes(slot_, std::string(8192, '\x5a'));
  auto game = Start();
  ASSERT_TRUE(game->opened) << game->error;
  EXPECT_TRUE(game->Told(SaveNoticeKind::NewGameAfterDamage));
  EXPECT_EQ(game->counters[0]->Value(), 0);
  EXPECT_TRUE(game->engine.GetLog().HasContaining(engine::LogLevel::Warning,
                                                  "slot0.db.backup-1' does not read clean"));
}

TEST_F(SaveSystemTest, AtMostFiveMovedAsideFilesAreKept) {
  for (int i = 0; i < 7; ++i) {
    WriteBytes(slot_, "damaged " + std::to_string(i));
    // Every start uses the same fixed clock, so the time alone cannot tell the seven moved-aside
    // files apart; their names need something more to avoid overwriting each other.
    auto game = Start(1);
    ASSERT_TRUE(game->opened) << game->error;
  }
  std::vector<std::string> aside;
  for (const auto& name : keldara_test::OtherEntries(dir_.Path())) {
    if (name.find(".corrupt-") != std::string::npos) aside.push_back(name);
  }
  EXPECT_EQ(aside.size(), 5U);
  std::vector<std::string> kept;
  // Contents are compared rather than names, as they show which files went: "damaged 0" and
  // "damaged 1", the two oldest. Sorting makes the result independent of how the names are
  // ordered.
  for (const auto& name : aside) kept.push_back(ReadBytes(dir_ / name));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"damaged 2", "damaged 3", "damaged 4", "damaged 5",
                                            "damaged 6"}));
}

// Both games live in one process, so the lock has to hold between two save systems and not just
// between two programs. A new game is refused in the same way as a continued one.
TEST_F(SaveSystemTest, ASecondGameOnTheSameDirectoryRefusesToStart) {
  auto first = Start(1, true);
  ASSERT_TRUE(first->opened) << first->error;
  for (const bool newGame : {false, true}) {
    auto second = Start(1, newGame);
    EXPECT_FALSE(second->opened);
    EXPECT_NE(second->error.find("'" + dir_.Path().string() + "' is in use by another game"),
              std::string::npos)
        << second->error;
  }
  // Destroying the first game is what frees the directory; the next start then opens.
  first.reset();
  auto later = Start(1);
  EXPECT_TRUE(later->opened) << later->error;
}

// Another program holding the slot: the save fails, the game is told why, and the next
// chance (a retry a few seconds later) saves.
TEST_F(SaveSystemTest, AFailedSaveIsToldAndTriedAgain) {
  auto game = Start(2, true);
  ASSERT_TRUE(game->opened) << game->error;
  // The new system is constructed while the old one still exists, and the assignment then destroys
  // the old one. Taking the directory therefore has to wait for Open.
  game->saves = std::make_unique<engine::SaveSystem>(game->engine, slot_, nullptr, 60);
  // Saving on an interval now, so the retry shows; the system it replaces lets go of the lock.
  ASSERT_TRUE(game->saves->Open(true, game->error)) << game->error;
  // Declared before the subscription whose callback writes to it, so it is destroyed after it.
  std::vector<engine::SaveNotice> told;
  const engine::Subscription listening = game->saves->OnNotice().Subscribe(
      [&told](const engine::SaveNotice& n) { told.push_back(n); });
  game->SetAll(5);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(slot_.c_str(), &other), SQLITE_OK);
  // An exclusive transaction on a second connection keeps the game from writing to the slot until
  // the ROLLBACK below.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(game->Save());
  ASSERT_EQ(told.size(), 1U);
  EXPECT_EQ(told[0].kind, SaveNoticeKind::SaveFailed);
  EXPECT_EQ(told[0].failure, engine::SaveFailure::Locked);
  EXPECT_EQ(game->saves->Failing(), engine::SaveFailure::Locked);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // 360 frames of 1/60 second are 6 seconds of game time, far short of the 60 second interval, so
  // only a retry can account for the save.
  for (int frame = 0; frame < 6 * 60; ++frame) game->engine.Tick(1.0 / 60);
  ASSERT_EQ(told.size(), 2U) << "retried within seconds, not at the next interval";
  EXPECT_EQ(told[1].kind, SaveNoticeKind::SavedAgain);
  // The two queries differ on purpose: AnySaveFailed remembers the earlier failure, while Failing
  // describes the present state and returns to None once a save works.
  EXPECT_TRUE(game->saves->AnySaveFailed());
  EXPECT_EQ(game->saves->Failing(), engine::SaveFailure::None);
}

// A slot of the first format (no checksums), as the game wrote it before: every value
// loads, the first save rewrites it in full, and records of owners absent from the scene
// are kept.
TEST_F(SaveSystemTest, AnOlderSlotLoadsIntactAndIsRewrittenInFull) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(slot_.c_str(), &db), SQLITE_OK);
    // The three rows cover a full record, one without a note, and one whose owner is in no scene
    // of this test.
    const char* sql =
        "CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
        "CREATE TABLE records(key TEXT PRIMARY KEY NOT NULL, data TEXT NOT NULL);"
        "INSERT INTO meta VALUES('format_version', 1);"
        "INSERT INTO records VALUES('Counter0', '{\"note\":\"old\",\"value\":41}');"
        "INSERT INTO records VALUES('Counter1', '{\"value\":42}');"
        "INSERT INTO records VALUES('ChestGone', '{\"items\":[1,2,3]}');";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  auto game = Start(2);
  ASSERT_TRUE(game->opened) << game->error;
  // Missing checksums in a version 1 slot do not count as damage, so nothing is reported.
  EXPECT_TRUE(game->saves->Notices().empty());
  EXPECT_EQ(game->counters[0]->Value(), 41);
  EXPECT_EQ(game->counters[0]->GetData().note, "old");
  EXPECT_EQ(game->counters[1]->Value(), 42);
  ASSERT_TRUE(game->Save()) << game->error;
  // The file is read after the game has ended, so the checks below see what reached the disk and
  // not what a store still held in memory.
  game.reset();

  SaveRecords records;
  engine::SlotContents contents;
  std::string error;
  ASSERT_TRUE(engine::SaveSlot::ReadFile(slot_, contents, error)) << error;
  EXPECT_TRUE(contents.Clean());
  EXPECT_EQ(contents.info.formatVersion, engine::SaveSlot::kFormatVersion);
  // A record without an owner is kept text for text. Counter1's is written again from its
  // component, which is why an empty note now appears in it.
  EXPECT_EQ(contents.records.at("ChestGone"), R"({"items":[1,2,3]})");
  EXPECT_EQ(contents.records.at("Counter1"), R"({"note":"","value":42})");
  EXPECT_EQ(Backups(), std::vector<std::string>{"slot0.db.backup-1"}) << "the old slot is kept";
}

// Only what changed is written: a row changed behind the game's back stays until a full
// save rewrites every row.
TEST_F(SaveSystemTest, ASaveWritesOnlyTheRecordsThatChanged) {
  auto game = Start(3, true);
  ASSERT_TRUE(game->opened) << game->error;
  game->SetAll(1);
  ASSERT_TRUE(game->Save()) << game->error;
  const std::string planted = R"({"note":"planted","value":77})";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(slot_.c_str(), &db), SQLITE_OK);
    // The checksum is computed from the key and the new text together, so the planted row is a
    // valid record that merely differs from what the game holds.
    const std::string sql = "UPDATE records SET data = '" + planted + "', checksum = " +
                            std::to_string(engine::RecordChecksum("Counter2", planted)) +
                            " WHERE key = 'Counter2'";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // Reads the file anew on each call. A missing key gives an empty string, so the comparison fails
  // instead of throwing.
  const auto slotRecord = [this](const char* key) {
    engine::SlotContents contents;
    std::string error;
    EXPECT_TRUE(engine::SaveSlot::ReadFile(slot_, contents, error)) << error;
    return contents.records[key];
  };
  // Only Counter0 changes, so the save leaves the row of Counter2 alone and the planted 77
  // survives, although the game itself holds 3 there.
  game->counters[0]->Set(50);
  ASSERT_TRUE(game->Save()) << game->error;
  EXPECT_EQ(slotRecord("Counter2"), planted);
  EXPECT_EQ(slotRecord("Counter0"), game->counters[0]->RecordData());

  // No counter has changed since the last save, so without this call the next one would have
  // nothing to write and the planted row would stay.
  game->saves->SaveInFullNext();
  ASSERT_TRUE(game->Save()) << game->error;
  EXPECT_EQ(slotRecord("Counter2"), game->counters[2]->RecordData());
}

// An unset variable gives the fallback. Text that does not start with a number gives 0, and a loop
// counting up to it then runs no cases.
int EnvCount(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::atoi(text) : fallback;
}

// Random damage to a real slot (with its backup beside it): every start either loads
// exactly what was saved or tells the player what it did; none loads a different save
// in silence. KELDARA_DAMAGE_CASES and KELDARA_DAMAGE_BYTES run a larger sweep.
TEST_F(SaveSystemTest, RandomDamageIsNeverLoadedSilentlyAsADifferentSave) {
  const int cases = EnvCount("KELDARA_DAMAGE_CASES", 300);
  const int bytesPerCase = EnvCount("KELDARA_DAMAGE_BYTES", 1);
  const SaveRecords saved = PlayTwoSaves(40);
  const std::string pristine = ReadBytes(slot_);
  const std::string backup = ReadBytes(dir_ / "slot0.db.backup-1");
  // A fixed seed repeats the same damage on each run, so a reported case number can be reproduced
  // with the same two settings.
  std::mt19937 random(12);
  int exact = 0, restored = 0, movedAside = 0, lost = 0, newGame = 0, refused = 0, silent = 0;
  for (int c = 0; c < cases; ++c) {
    for (const auto& name : keldara_test::OtherEntries(dir_.Path())) fs::remove(dir_ / name);
    std::string bytes = pristine;
    for (int b = 0; b < bytesPerCase; ++b) {
      const std::size_t at = random() % bytes.size();
      char value = static_cast<char>(random() % 256);
      // A random byte may equal the one already there. Flipping its lowest bit makes it a real
      // change, for example 0x41 becomes 0x40.
      if (value == bytes[at]) value = static_cast<char>(value ^ 0x01);
      bytes[at] = value;
    }
    WriteBytes(slot_, bytes);
    WriteBytes(dir_ / "slot0.db.backup-1", backup);
    auto game = Start(40);
    if (!game->opened) {
      ++refused;
      // Records the failure without leaving the loop, so one refused start does not hide the
      // results of the later cases.
      ADD_FAILURE() << "case " << c << " did not start: " << game->error;
      continue;
    }
    // Each case is counted once, under the first kind that matches, even if the start gave several
    // notices. Only a start with none of these notices has its records compared with the saved
    // ones.
    if (game->Told(SaveNoticeKind::RestoredFromBackup)) {
      ++restored;
    } else if (game->Told(SaveNoticeKind::MovedAside)) {
      ++movedAside;
    } else if (game->Told(SaveNoticeKind::RecordsLost)) {
      ++lost;
    } else if (game->Told(SaveNoticeKind::NewGameAfterDamage)) {
      ++newGame;
    } else if (game->saves->Store().Records() == saved) {
      ++exact;
    } else {
      ++silent;
      ADD_FAILURE() << "case " << c << " loaded a different save without a word";
    }
  }
  std::cout << "[ damage   ] " << cases << " cases of " << bytesPerCase << " bytes: " << exact
            << " exact, " << restored << " restored from the backup, " << movedAside
            << " moved aside intact, " << lost << " records lost (told), " << newGame
            << " new game (told), " << refused << " refused, " << silent << " silent\n";
  EXPECT_EQ(silent, 0);
}

// A child saving over and over is killed at random moments; each start afterwards finds
// one whole save (the last committed, or the one in progress), never a mix and never damage.
TEST_F(SaveSystemTest, KillsDuringSavesLoseNothing) {
  const int kills = EnvCount("KELDARA_KILL_CASES", 100);
  // Smaller than the step of 1000 between saves, so the value ranges of two saves never overlap:
  // 5000 to 5199, then 6000 to 6199.
  constexpr int kCount = 200;
  std::mt19937 random(7);
  int committedBeforeKill = 0;
  for (int k = 0; k < kills; ++k) {
    int pipeEnds[2];
    // The child sends the number of each finished save through this pipe, which tells the parent
    // what must be on disk after the kill.
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      Game game(slot_, kCount, false);
      // _exit ends the child on the spot. Returning would run the rest of the test in the child
      // and remove the scratch directory the parent still uses.
      if (!game.opened) _exit(2);
      // Each child goes on from the save the kill before it left behind, so the numbers keep
      // growing over the whole test.
      int base = game.counters[0]->Value();
      for (;;) {
        base += 1000;
        // Every counter of a save carries the save's number, so a mix shows.
        game.SetAll(base);
        if (!game.Save()) _exit(3);
        // Sent only after Save has succeeded, so each number in the pipe stands for a committed
        // save.
        [[maybe_unused]] const ssize_t n = write(pipeEnds[1], &base, sizeof base);
        game.engine.Tick(1.0 / 60);
      }
    }
    // The parent has to close its own copy of the write end, or the read loop below would never
    // reach the end of the pipe.
    close(pipeEnds[1]);
    int first = 0;
    // Waits for the first finished save, so the kill falls after at least one commit. If the child
    // exits early, the read returns 0 and the test stops here.
    ASSERT_EQ(read(pipeEnds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
    usleep(static_cast<useconds_t>(random() % 20000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    int last = first;
    // The child is dead and its write end closed, so this drains the numbers still in the pipe and
    // then ends. `last` is the newest save the child could report.
    for (int value = 0; read(pipeEnds[0], &value, sizeof value) == sizeof value;) last = value;
    close(pipeEnds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own: " << status;
    ++committedBeforeKill;

    auto game = Start(kCount);
    ASSERT_TRUE(game->opened) << game->error;
    EXPECT_TRUE(game->saves->Notices().empty()) << game->saves->Notices().front().text;
    const int base = game->counters[0]->Value();
    // The kill can fall after a commit but before its number is sent. With 5000 as the last
    // number, both 5000 and 6000 are whole saves.
    EXPECT_TRUE(base == last || base == last + 1000)
        << "kill " << k << ": " << base << " after " << last;
    for (int i = 0; i < kCount; ++i) {
      ASSERT_EQ(game->counters[static_cast<std::size_t>(i)]->Value(), base + i)
          << "a mix, kill " << k;
    }
  }
  EXPECT_EQ(committedBeforeKill, kills);
}

}  // namespace

namespace {

// Notes whether its object was live (created and enabled) when its record arrived.
class LateCounter : public Counter {
 public:
  // Makes ApplyTo hold this record back until ApplyAfterEnable is called.
  bool AppliesAfterEnable() const override { return true; }
  bool liveWhenApplied = false;
  // Counts deliveries, so the test can tell a record not yet handed over (0) from one handed over
  // twice (2).
  int applied = 0;

 protected:
  void OnDataApplied() override {
    liveWhenApplied = IsActiveAndEnabled();
    ++applied;
  }
};

TEST_F(SaveSystemTest, RecordsThatApplyAfterEnableWaitForTheEnableStepsAndFindAMovedObject) {
  {
    auto game = Start(2, true);
    ASSERT_TRUE(game->opened) << game->error;
    auto* late = game->engine.PersistentScene().CreateObject("Late")->AddComponent<LateCounter>();
    late->SetKey("Late");
    late->Set(7);
    game->SetAll(3);
    ASSERT_TRUE(game->Save()) << game->error;
    // Another component drops its record: gone from the slot at the next save.
    game->saves->Forget("Counter1");
    game->saves->Forget("Late");
    game->counters[1]->Object().GetScene().Destroy(&game->counters[1]->Object());
    // A changed value after Forget would bring the record back if the next save still gathered
    // this object.
    late->Set(8);
    late->Object().GetScene().Destroy(&late->Object());  // on its way out: not gathered
    ASSERT_TRUE(game->Save()) << game->error;
    EXPECT_FALSE(game->saves->Store().Get("Counter1").has_value());
    EXPECT_FALSE(game->saves->Store().Get("Late").has_value());
  }
  {
    auto game = Start(2, false);
    ASSERT_TRUE(game->opened) << game->error;
    EXPECT_EQ(game->counters[0]->Value(), 3);
    // Its record was forgotten, so the new component keeps the default 0, while Counter0 above
    // still loads its 3.
    EXPECT_EQ(game->counters[1]->Value(), 0);
  }
  // A scene built with the save system's two steps: ordinary records before the scene
  // starts, late ones once it has enabled, even from where its start moved them.
  {
    auto game = Start(0, true);
    ASSERT_TRUE(game->opened) << game->error;
    auto* keeper =
        game->engine.PersistentScene().CreateObject("Keeper")->AddComponent<LateCounter>();
    keeper->SetKey("Keeper");
    keeper->Set(5);
    ASSERT_TRUE(game->Save()) << game->error;
  }
  auto game = Start(0, false);
  ASSERT_TRUE(game->opened) << game->error;
  // Declared after `game`, so it is destroyed before the engine it was built on.
  engine::Scene scene(game->engine, "Built", 1);
  LateCounter* keeper = nullptr;
  {
    // The enable steps run when this scope ends. ApplyTo is called inside it, so that ordinary
    // records arrive before the scene starts.
    engine::Scene::Construction construction(scene);
    keeper = scene.CreateObject("Keeper")->AddComponent<LateCounter>();
    keeper->SetKey("Keeper");
    game->saves->ApplyTo(scene);
    EXPECT_EQ(keeper->applied, 0);  // not yet: it waits for the enable steps
  }
  // The object leaves the scene ApplyTo was given while its record is still waiting, so the record
  // has to follow the object and not the scene.
  scene.MoveRootTo(&keeper->Object(), game->engine.PersistentScene());
  game->saves->ApplyAfterEnable();
  EXPECT_EQ(keeper->applied, 1);
  EXPECT_TRUE(keeper->liveWhenApplied);
  EXPECT_EQ(keeper->Value(), 5);
  game->saves->ApplyAfterEnable();  // handed over once
  EXPECT_EQ(keeper->applied, 1);
}

}  // namespace
