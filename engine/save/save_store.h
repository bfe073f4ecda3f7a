#pragma once
// The records of one slot held in memory while the game runs, and the timer that says when
// to write them back.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/save/save_slot.h"

namespace engine {

class SaveStore {
 public:
  // Replaces the held records by the slot's. On failure the held records stay as they were.
  // A slot of an older format is rewritten in full at the next commit.
  bool Load(const SaveSlot& slot, std::string& error);
  // Replaces the held records as read from a slot; `fullWrite` makes the next commit
  // rewrite the whole slot.
  void Reset(SaveRecords records, bool fullWrite = true);
  // Writes the records changed since the last commit to the slot in one transaction (all of
  // them after a load of an older format, a full Reset or MarkAllChanged); the slot then holds
  // exactly these records. Nothing is written when nothing changed.
  bool Commit(SaveSlot& slot, std::string& error);
  // Makes the next commit a full rewrite.
  void MarkAllChanged() { full_ = true; }

  // The record text under `key`; valid until the store next changes.
  std::optional<std::string_view> Get(std::string_view key) const;
  void Put(std::string key, std::string text);
  bool Remove(std::string_view key);
  void Clear();

  const SaveRecords& Records() const { return records_; }
  std::size_t Size() const { return records_.size(); }
  // Whether a commit would write anything.
  bool HasChanges() const { return full_ || !changed_.empty() || !removed_.empty(); }

 private:
  SaveRecords records_;
  std::set<std::string, std::less<>> changed_;
  std::set<std::string, std::less<>> removed_;
  bool full_ = false;
};

// Counts real (unscaled) seconds and says when an automatic save is due, so saving goes on
// while the game's time is stopped.
class AutoSaveTimer {
 public:
  // An interval of 0 or less never comes due.
  explicit AutoSaveTimer(double intervalSeconds) : interval_(intervalSeconds) {}

  // Adds a frame's real time; true when a save is due, and the count starts again. A long
  // stall is one save, not a burst of them.
  bool Tick(double realDeltaSeconds);
  // Starts the count again (after a save made for another reason, such as pausing).
  void Reset() { elapsed_ = 0; }
  // Makes the next save due after `seconds` at most (a retry after a failed save).
  void DueWithin(double seconds);

  double Interval() const { return interval_; }
  void SetInterval(double intervalSeconds) { interval_ = intervalSeconds; }
  double Elapsed() const { return elapsed_; }

 private:
  double interval_;
  double elapsed_ = 0;
};

}  // namespace engine
