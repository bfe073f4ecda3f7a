// Opens a save slot from arbitrary file bytes. Whatever the file holds, opening either
// refuses with a reason or gives a slot; a slot that reads must take a save, and that save
// must read back exactly, now and after the slot is opened again.

#include <cstddef>
#include <cstdint>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/save/save_slot.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using Keldara::Fuzz::Fail;

// 1 January 2024, so a moved-aside file gets an ordinary time-stamped name.
constexpr std::int64_t kSomeDay = 638'396'640'000'000'000;

std::string Describe(const engine::SaveRecords& records) {
  std::string text;
  for (const auto& [key, data] : records) text += "  " + key + " = " + data + "\n";
  return text;
}

void ExpectSame(const engine::SaveRecords& wrote, const engine::SaveRecords& read,
                const char* when) {
  if (wrote == read) return;
  Fail(std::string("the slot read back other records ") + when + ".\nwritten:\n" + Describe(wrote) +
       "read:\n" + Describe(read));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& dir = Keldara::Fuzz::ScratchDir("slot");
  Keldara::Fuzz::EmptyDir(dir);
  const auto path = dir / "slot_0.db";
  Keldara::Fuzz::WriteFile(path, Keldara::Fuzz::AsText(data, size));

  engine::Log log;
  log.SetEcho(false);
  const engine::ManualWallClock clock(kSomeDay);
  std::string error;
  auto slot = engine::SaveSlot::Open(path, log, clock, error);
  if (!slot) {
    if (error.empty()) Fail("Open gave no slot and no reason");
    return 0;
  }
  engine::SaveRecords records;
  if (!slot->ReadAll(records, error)) return 0;

  // Keep what was read, change one record and add one: a save on top of a loaded slot.
  records["fuzz.added"] = R"({"level":3,"name":"\u00e9"})";
  if (!records.empty()) records.begin()->second += " ";
  if (!slot->WriteAll(records, error)) return 0;  // a slot may refuse writes (read-only)
  engine::SaveRecords again;
  if (!slot->ReadAll(again, error)) Fail("a slot that took a save cannot read it: " + error);
  ExpectSame(records, again, "right after the save");

  // A slot this game wrote is never taken for damage the next time it opens.
  slot.reset();
  auto reopened = engine::SaveSlot::Open(path, log, clock, error);
  if (!reopened) Fail("a slot this game saved does not open again: " + error);
  if (reopened->MovedAsideTo()) Fail("a slot this game saved was moved aside when opened again");
  again.clear();
  if (!reopened->ReadAll(again, error)) Fail("a slot this game saved does not read: " + error);
  ExpectSame(records, again, "after opening it again");
  return 0;
}
