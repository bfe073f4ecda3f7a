#pragma once
// Ties the engine's saved components to a save slot: records are read from the slot when
// the game starts, handed to each saved component before its scene starts, and written
// back on demand, at an interval of real time, and when the game pauses or quits.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/save/save_slot.h"
#include "engine/save/save_store.h"
#include "engine/save/saved_component.h"

namespace engine {

class TypeRegistry;

class SaveSystem {
 public:
  // `keyOf` names a component's record when it has no key of its own (its type name).
  SaveSystem(Engine& engine, std::filesystem::path slotPath,
             std::function<std::string(const SavedComponent&)> keyOf, double autoSaveSeconds = 60);
  SaveSystem(const SaveSystem&) = delete;
  SaveSystem& operator=(const SaveSystem&) = delete;

  // Opens the slot and reads its records, unless `newGame` (the records start empty; the
  // slot is only written at the next save). False with `error` when no slot can be used.
  bool Open(bool newGame, std::string& error);

  std::string KeyOf(const SavedComponent& component) const;
  // Hands each saved component of the scene (active or not) its record, if there is one.
  void ApplyTo(Scene& scene);
  void ApplyTo(SavedComponent& component);

  // Gathers the record of every saved component of the engine's scenes and writes the slot.
  // Records of components not in the scene now stay as they were read.
  bool Save(std::string& error);
  const SaveStore& Store() const { return store_; }
  const std::filesystem::path& SlotPath() const { return slotPath_; }

 private:
  void Gather(Scene& scene);
  void SaveLogged(const char* why);

  Engine& engine_;
  std::filesystem::path slotPath_;
  std::function<std::string(const SavedComponent&)> keyOf_;
  std::optional<SaveSlot> slot_;
  SaveStore store_;
  AutoSaveTimer timer_;
  Subscriptions subscriptions_;
};

}  // namespace engine
