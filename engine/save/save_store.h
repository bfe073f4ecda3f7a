#pragma once
// The records of one slot held in memory while the game runs, and the timer that says when
// to write them back.

#include <optional>
#include <string>
#include <string_view>

#include "engine/save/save_slot.h"

namespace engine {

class SaveStore {
 public:
  // Replaces the held records by the slot's. On failure the held records stay as they were.
  bool Load(const SaveSlot& slot, std::string& error);
  // Writes every held record to the slot in one transaction; the slot then holds exactly
  // these records.
  bool Commit(SaveSlot& slot, std::string& error) const;

  // The record text under `key`; valid until the store next changes.
  std::optional<std::string_view> Get(std::string_view key) const;
  void Put(std::string key, std::string text);
  bool Remove(std::string_view key);
  void Clear() { records_.clear(); }

  const SaveRecords& Records() const { return records_; }
  std::size_t Size() const { return records_.size(); }

 private:
  SaveRecords records_;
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

  double Interval() const { return interval_; }
  void SetInterval(double intervalSeconds) { interval_ = intervalSeconds; }
  double Elapsed() const { return elapsed_; }

 private:
  double interval_;
  double elapsed_ = 0;
};

}  // namespace engine
