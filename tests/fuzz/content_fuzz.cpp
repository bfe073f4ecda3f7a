// Hands arbitrary text to the content loaders, as a content file of the kind the first byte
// picks ('0' + the number of the loader below). A loader may refuse a file only with its
// content error, which names the file and the place in it; anything else escaping, or a
// sanitizer report, is a finding. What loads is used a little, the way the game first uses
// it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_content.h"
#include "engine/localization/localization.h"
#include "engine/terrain/island.h"
#include "game/progression/leveling.h"
#include "game/setup/game_modules.h"
#include "game/world/loot.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using Keldara::Fuzz::Fail;

// KELDARA_SOURCE_DIR has to expand to a string literal, because the two parts are joined at
// compile time.
const fs::path kShippedContent = KELDARA_SOURCE_DIR "/content";

// Hands back the same directory on each call, so a file written for one input stays until a later
// input overwrites it.
const fs::path& Root() {
  return Keldara::Fuzz::ScratchDir("content");
}

const engine::TypeRegistry& GameTypes() {
  static const Keldara::GameRegistries game;
  return game.types;
}

// The shipped items, which loot tables name.
const engine::inventory::InventoryRegistry& ShippedItems() {
  // The registry is never deleted, so references to it stay valid until the process ends. A
  // content error thrown here is not caught: the shipped items have to load.
  static const engine::inventory::InventoryRegistry* items = [] {
    auto* registry = new engine::inventory::InventoryRegistry();
    engine::inventory::LoadItemContentDirectory(*registry, kShippedContent / "items");
    return registry;
  }();
  return *items;
}

void LoadScene(std::string_view text) {
  Keldara::Fuzz::WriteFile(Root() / "scenes" / "fuzz.json", text);
  // Declared before the engine so that it is destroyed after it: the scene callback below holds a
  // reference to this library.
  const engine::ContentLibrary library(Root(), GameTypes());
  engine::Engine engine;
  engine.GetLog().SetEcho(false);
  engine.GetServices().Add<const engine::TypeRegistry>(GameTypes());
  engine.GetServices().Add<const engine::ContentLibrary>(library);
  // A content error is caught inside the callback, so it never travels through the engine's own
  // frames. After a refusal the engine still goes on to the tick below, with whatever the scene
  // holds by then.
  engine.RegisterScene(1, "Fuzz", [&library](engine::Scene& scene) {
    try {
      library.BuildScene("scenes/fuzz.json", scene);
    } catch (const engine::ContentError&) {
    }
  });
  engine.LoadScene(1);
  engine.Tick(1.0 / 60.0);
}

void LoadItems(std::string_view text) {
  const fs::path dir = Root() / "items";
  Keldara::Fuzz::WriteFile(dir / "fuzz.json", text);
  // A new registry for each input, so nothing registered by an earlier input can collide with this
  // one.
  engine::inventory::InventoryRegistry registry;
  try {
    engine::inventory::LoadItemContentDirectory(registry, dir);
  } catch (const engine::ContentError& e) {
    if (e.Issues().empty()) Fail("an item content error without issues");
  }
}

void LoadLoot(std::string_view text) {
  const fs::path dir = Root() / "loot";
  Keldara::Fuzz::WriteFile(dir / "fuzz.json", text);
  try {
    // Checked against the shipped items, so a fuzzed table can get past its item lookups by naming
    // a real item.
    Keldara::LoadLootTablesDirectory(ShippedItems(), dir);
  } catch (const engine::ContentError& e) {
    if (e.Issues().empty()) Fail("a loot content error without issues");
  }
}

void LoadLevels(std::string_view text) {
  Keldara::Fuzz::WriteFile(Root() / "progression" / "levels.json", text);
  // Built outside the try: an error from the constructor itself would escape and count as a
  // finding. Only reading and parsing may refuse the text.
  const engine::ContentLibrary library(Root(), GameTypes());
  try {
    Keldara::ParseLevelTable(library.Read("progression/levels.json"), "progression/levels.json");
  } catch (const engine::ContentError&) {
  }
}

// A localisation folder with the shipped locales and tables, one file replaced.
fs::path LocalizationWith(const std::string& file, std::string_view text) {
  const fs::path dir = Root() / "localization";
  // The old copy has to go first. It may still hold the file another loader replaced, and fs::copy
  // without an overwrite option fails on files that already exist.
  fs::remove_all(dir);
  fs::copy(kShippedContent / "localization", dir, fs::copy_options::recursive);
  Keldara::Fuzz::WriteFile(dir / file, text);
  return dir;
}

// Looks up each entry of each table in each locale twice, once bare and once with a number and a
// string as arguments, so fuzzed values pass through both forms of the call.
void UseLocalization(engine::localization::Localization& localization) {
  for (const auto& locale : localization.AvailableLocales()) {
    localization.SelectLocale(locale.code);
    for (const auto table : engine::localization::kTableNames) {
      for (const auto& [key, value] : localization.Table(table, locale.code).AllEntries()) {
        localization.GetLocalizedString(table, key);
        localization.GetLocalizedString(table, key, 12, "x");
      }
    }
  }
}

// Nothing is caught here or in LoadLocales, so any exception from the localisation code is a
// finding, even a content error.
void LoadStringTable(std::string_view text) {
  engine::Log log;
  log.SetEcho(false);
  engine::localization::Localization localization(log, LocalizationWith("de/UI Table.json", text));
  UseLocalization(localization);
}

void LoadLocales(std::string_view text) {
  engine::Log log;
  log.SetEcho(false);
  engine::localization::Localization localization(log, LocalizationWith("locales.json", text));
  UseLocalization(localization);
}

void LoadClips(std::string_view text) {
  const fs::path path = Root() / "audio" / "clips.json";
  Keldara::Fuzz::WriteFile(path, text);
  std::vector<std::string> errors;
  // Problems go into the errors list, which is not examined. Clips that loaded despite them are
  // still held to the checks below.
  const auto clips = engine::audio::ClipLibrary::Load(path, errors);
  for (const auto& name : clips.Names()) {
    const engine::audio::AudioClip* clip = clips.Find(name);
    if (!clip) Fail("a listed clip is not found: " + name);
    // Seventeen evenly spaced samples including both ends: a clip of 0.2 seconds is read every
    // 0.0125 seconds, the last time at its full length.
    for (int i = 0; i <= 16; ++i) {
      const float sample = engine::audio::SampleAt(*clip, clip->length * i / 16.0);
      // Written as a negated range test so that NaN fails too; comparing with < and > would let it
      // through.
      if (!(sample >= -1 && sample <= 1)) {
        Fail("clip " + name + " plays " + std::to_string(sample) + ", outside [-1, 1]");
      }
    }
  }
}

void LoadIsland(std::string_view text) {
  const fs::path path = Root() / "world" / "island.json";
  Keldara::Fuzz::WriteFile(path, text);
  try {
    engine::LoadIslandParams(path);
  } catch (const engine::ContentError&) {
  }
}

void LoadAnimator(std::string_view text) {
  Keldara::Fuzz::WriteFile(Root() / "animators" / "fuzz.json", text);
  const engine::ContentLibrary library(Root(), GameTypes());
  try {
    engine::animation::AnimatorController::FromJson(library.Read("animators/fuzz.json"), "fuzz");
  } catch (const engine::ContentError&) {
  } catch (const engine::animation::AnimatorError&) {
  }
}

// The position in this list is what the first byte of an input selects. Reordering it, or changing
// its length, makes stored inputs run a different loader.
const std::vector<std::function<void(std::string_view)>>& Loaders() {
  static const std::vector<std::function<void(std::string_view)>> loaders = {
      LoadScene,   LoadItems, LoadLoot,   LoadLevels,  LoadStringTable,
      LoadLocales, LoadClips, LoadIsland, LoadAnimator};
  return loaders;
}

}  // namespace

// Builds the shared registries before the first input, so their cost is not counted against it and
// broken shipped items stop the program at the start.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  GameTypes();
  ShippedItems();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The cast wraps bytes below '0' instead of leaving a negative number, and the remainder keeps
  // the index in range. With nine loaders '9' gives 9 % 9 = 0, LoadScene, and '/' gives 255 % 9 =
  // 3, LoadLevels.
  const auto pick = static_cast<std::uint8_t>(data[0] - '0') % Loaders().size();
  Loaders()[pick](Keldara::Fuzz::AsText(data + 1, size - 1));
  return 0;
}
