#include "engine/save/save_system.h"

namespace engine {

SaveSystem::SaveSystem(Engine& engine, std::filesystem::path slotPath,
                       std::function<std::string(const SavedComponent&)> keyOf,
                       double autoSaveSeconds)
    : engine_(engine),
      slotPath_(std::move(slotPath)),
      keyOf_(std::move(keyOf)),
      timer_(autoSaveSeconds) {
  subscriptions_ += engine_.OnAfterFrame().Subscribe([this] {
    if (timer_.Tick(engine_.GetTime().unscaledDeltaTime)) SaveLogged("interval");
  });
  subscriptions_ += engine_.OnPause().Subscribe([this](bool paused) {
    if (paused) SaveLogged("pause");
  });
  subscriptions_ += engine_.OnQuit().Subscribe([this] { SaveLogged("quit"); });
}

bool SaveSystem::Open(bool newGame, std::string& error) {
  slot_ = SaveSlot::Open(slotPath_, engine_.GetLog(), engine_.Clock(), error);
  if (!slot_) return false;
  if (newGame) {
    store_.Clear();
    return true;
  }
  return store_.Load(*slot_, error);
}

std::string SaveSystem::KeyOf(const SavedComponent& component) const {
  if (!component.Key().empty()) return component.Key();
  return keyOf_ ? keyOf_(component) : std::string();
}

void SaveSystem::ApplyTo(Scene& scene) {
  for (SavedComponent* c : scene.FindComponents<SavedComponent>(true)) ApplyTo(*c);
}

void SaveSystem::ApplyTo(SavedComponent& component) {
  const std::string key = KeyOf(component);
  if (key.empty()) return;
  if (component.Key().empty()) component.SetKey(key);  // so its reports name the record
  if (const auto text = store_.Get(key)) component.ApplyData(*text);
}

void SaveSystem::Gather(Scene& scene) {
  for (SavedComponent* c : scene.FindComponents<SavedComponent>(true)) {
    const std::string key = KeyOf(*c);
    if (!key.empty()) store_.Put(key, c->RecordData());
  }
}

bool SaveSystem::Save(std::string& error) {
  if (!slot_) {
    error = "no save slot is open";
    return false;
  }
  Gather(engine_.PersistentScene());
  if (Scene* active = engine_.ActiveScene()) Gather(*active);
  timer_.Reset();
  return store_.Commit(*slot_, error);
}

void SaveSystem::SaveLogged(const char* why) {
  if (!slot_) return;
  std::string error;
  if (!Save(error))
    engine_.GetLog().Error(std::string("Saving the game (") + why + ") failed: " + error);
}

}  // namespace engine
