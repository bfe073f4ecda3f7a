/*
 * Holds the level table, the player's progress and the rules that change it. The model loads its
 * table at creation through ParseLevelTable. A grant of experience travels as an event from the
 * model to LevelingController, which spreads it over the levels and writes back through the
 * model's setters, whose events inform the listeners. The controller also supplies the death model
 * with the current progress and takes its penalty off on a restart.
 */
#include "game/progression/leveling.h"

#include <string>

#include "game/framework/general_sounds.h"
#include "game/framework/messages_model.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "engine/content/content_error.h"
#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/json_number.h"
#include "engine/core/json_path.h"
#include "game/framework/models_holder.h"

namespace Keldara {

LevelInfoDictionary StandardLevelCurve() {
  constexpr int kTopLevel = 40;
  LevelInfoDictionary levels;
  int experience = 500;
  for (int level = 2; level <= kTopLevel; ++level) {
    // Integer division keeps the increment constant for four levels: levels 3 to 6 add 500 each,
    // reaching 2500, and level 7 is the first to add 1000, reaching 3500. Level 40 ends at 100500.
    if (level > 2) experience += 500 * ((level - 3) / 4 + 1);
    levels.Set(level, PlayerLevelInfo{experience, 1, 1, 0});
  }
  return levels;
}

namespace {

// A missing key reads as 0 without being checked against the minimum. A present one must be a JSON
// integer that fits an int, so 5.0 is refused even though its value is whole.
int ReadCount(const nlohmann::json& entry, const char* key, const std::string& file,
              const std::string& path, int minimum) {
  const auto it = entry.find(key);
  if (it == entry.end()) return 0;
  const auto n = it->is_number_integer() ? engine::JsonNumberAs<int>(*it) : std::nullopt;
  if (!n || *n < minimum) {
    throw engine::ContentError(file, engine::JsonPointerChild(path, key),
                               "expected a whole number from " + std::to_string(minimum) + " to " +
                                   std::to_string(INT32_MAX) + ", got " + it->dump());
  }
  return *n;
}

PlayerLevelInfo ReadLevel(const nlohmann::json& entry, int expectedLevel, const std::string& file,
                          const std::string& path) {
  static const std::set<std::string> kKeys = {"level", "experience", "attributePoints",
                                              "craftPoints", "healthPoints"};
  if (!entry.is_object()) throw engine::ContentError(file, path, "expected a level object");
  // Unknown keys are refused because a misspelt optional field would otherwise pass as missing and
  // silently read as 0.
  for (const auto& [key, value] : entry.items()) {
    if (kKeys.count(key) == 0)
      throw engine::ContentError(file, engine::JsonPointerChild(path, key), "unknown level field");
  }
  if (!entry.contains("level") || !entry.contains("experience")) {
    throw engine::ContentError(file, path, "a level needs \"level\" and \"experience\"");
  }
  // A level that does not read as an int gives an empty optional, which equals no number, so it is
  // refused here as well.
  if (engine::JsonNumberAs<int>(entry["level"]) != expectedLevel) {
    throw engine::ContentError(file, engine::JsonPointerChild(path, "level"),
                               "expected level " + std::to_string(expectedLevel) +
                                   " (levels run from 2 in order, without gaps)");
  }
  PlayerLevelInfo info;
  info.experience = ReadCount(entry, "experience", file, path, 0);
  info.attributePoints = ReadCount(entry, "attributePoints", file, path, 0);
  info.craftPoints = ReadCount(entry, "craftPoints", file, path, 0);
  if (const auto it = entry.find("healthPoints"); it != entry.end()) {
    // Unlike the counts, this may have a fraction and has no lower limit.
    const auto points = engine::JsonNumberAs<float>(*it);
    if (!points) {
      throw engine::ContentError(
          file, engine::JsonPointerChild(path, "healthPoints"),
          "expected " + engine::JsonNumberExpectation<float>() + ", got " + it->dump());
    }
    info.healthPoints = *points;
  }
  return info;
}

}  // namespace

LevelInfoDictionary ParseLevelTable(const nlohmann::json& doc, const std::string& file) {
  if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
    throw engine::ContentError(file, "/levels", "expected an array of levels");
  }
  const nlohmann::json& levels = doc["levels"];
  LevelInfoDictionary table;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Level 1 has no entry, so index 0 is level 2. ReadLevel checks the number written in the
    // entry against this one, and the first bad entry throws, so a partial table is never
    // returned.
    const int level = static_cast<int>(i) + 2;
    table.Set(level, ReadLevel(levels[i], level, file, engine::JsonPointerChild("/levels", i)));
  }
  return table;
}

namespace Models {

void LevelingModel::SetPlayerLevel(int level) {
  data_.playerLevel = level;
  OnLevelChanged.Invoke();
}

void LevelingModel::SetPlayerExperience(int experience) {
  data_.playerExperience = experience;
  OnExperienceChanged.Invoke();
}

// On false, info is left as the caller had it. That is the normal result at level 1, which has no
// entry in a parsed or standard table.
bool LevelingModel::TryGetCurrentLevelInfo(PlayerLevelInfo& info) const {
  const PlayerLevelInfo* found = levelsData.Find(data_.playerLevel);
  if (found) info = *found;
  return found != nullptr;
}

bool LevelingModel::TryGetNexLevelInfo(PlayerLevelInfo& info) const {
  // Adding 1 to the largest int would overflow, which is undefined behaviour.
  if (data_.playerLevel == INT32_MAX) return false;
  const PlayerLevelInfo* found = levelsData.Find(data_.playerLevel + 1);
  if (found) info = *found;
  return found != nullptr;
}

// True whenever the next level has no entry, so also for an empty table.
bool LevelingModel::IsLastLevel() const {
  PlayerLevelInfo next;
  return !TryGetNexLevelInfo(next);
}

// Adds up in long long and clamps at the end, so large values in a table cannot overflow the int.
// On the standard curve, level 5 gives 4 points, one each for levels 2 to 5.
int LevelingModel::GetAllAttributePoints() const {
  long long points = 0;
  for (std::size_t i = 0; i < levelsData.Size(); ++i) {
    if (levelsData.Keys()[i] <= data_.playerLevel) points += levelsData.Values()[i].attributePoints;
  }
  return static_cast<int>(std::clamp<long long>(points, INT32_MIN, INT32_MAX));
}

ExperienceProgress LevelingModel::Progress() const {
  ExperienceProgress progress{data_.playerExperience, std::nullopt};
  PlayerLevelInfo next;
  // Left empty at the last level, which is how the reader can tell that there is no next
  // requirement.
  if (TryGetNexLevelInfo(next)) progress.nextLevelExperience = next.experience;
  return progress;
}

void LevelingModel::OnCreated() {
  LoadLevelsFile();
}

void LevelingModel::LoadLevelsFile() {
  if (levelsFile.empty()) return;
  const auto* content = GetEngine().GetServices().Find<engine::ContentLibrary>();
  if (!content) return;  // no game content (tests build their tables)
  try {
    // Assigned only once reading and parsing have both succeeded, so a ContentError leaves the
    // existing table in place.
    levelsData = ParseLevelTable(content->Read(levelsFile), levelsFile);
  } catch (const engine::ContentError& e) {
    GetEngine().GetLog().Error(std::string("The level table was not loaded: ") + e.what());
  }
}

// Applied data does not pass through the setters, so both events are raised here to refresh the
// listeners. OnLevelUP is not raised, as nothing was earned.
void LevelingModel::OnDataApplied() {
  OnLevelChanged.Invoke();
  OnExperienceChanged.Invoke();
}

}  // namespace Models

namespace Controllers {

namespace {
Models::LevelingModel* Leveling() {
  return ModelsHolder::Get(&ModelsHolder::levelingModel);
}
}  // namespace

void LevelingController::OnEnabled() {
  Models::LevelingModel* leveling = ModelsHolder::Get(&ModelsHolder::levelingModel);
  if (!leveling) {
    GetEngine().GetLog().Error(
        "LevelingController: there is no leveling model in the models holder");
    return;
  }
  subscriptions +=
      leveling->OnAddExperience.Subscribe([this](int exp) { OnTryAddExperience(exp); });
  // Grants are already subscribed at this point, so without a death model only the penalty and its
  // progress source are missing.
  if (Models::PlayerDeathModel* death = ModelsHolder::Get(&ModelsHolder::playerDeathModel)) {
    subscriptions += death->OnRestart.Subscribe([this] { RestartExperiencePenalty(); });
    // The penalty follows the leveling model of the moment, as every rule here does.
    subscriptions += death->InstallProgressSource([] {
      const Models::LevelingModel* model = Leveling();
      return model ? model->Progress() : Models::ExperienceProgress{};
    });
  } else {
    GetEngine().GetLog().Error(
        "LevelingController: there is no player death model in the models holder");
  }
}

void LevelingController::OnDisabled() {
  subscriptions.Clear();
}

void LevelingController::OnTryAddExperience(int exp) {
  // Shown for every request, also at the highest level and for nothing gained.
  if (auto* messages = ModelsHolder::Get(&ModelsHolder::messageViewModel)) {
    messages->ShowMessage("+" + std::to_string(exp) + " EXP", MessageColor::Green);
  }
  Models::LevelingModel* model = Leveling();
  if (!model) return;
  long long remaining = exp;
  PlayerLevelInfo next;
  // On the standard curve, 1700 granted at level 1 with 400 experience goes as follows: 100
  // completes level 2, 1000 completes level 3, and the last 600 stay as experience towards level
  // 4. Each pass either raises the level or uses up the rest, so the loop ends.
  while (model->TryGetNexLevelInfo(next) && remaining > 0) {
    remaining = AddExperience(*model, remaining, next);
  }
}

long long LevelingController::AddExperience(Models::LevelingModel& model, long long exp,
                                            const PlayerLevelInfo& nextLevel) {
  const long long current = model.PlayerExperience();
  const long long room = nextLevel.experience - current;
  // Not std::clamp: a saved experience above the requirement makes the room negative, and the
  // step then takes the experience down to exactly the requirement.
  const long long taken = exp < 0 ? 0 : (exp > room ? room : exp);
  const long long left = exp - taken;
  // The cast cannot overflow upwards, since the sum never exceeds the next level's requirement,
  // which is an int.
  model.SetPlayerExperience(static_cast<int>(current + taken));
  if (model.PlayerExperience() < nextLevel.experience) return left;
  // The order is visible to listeners: OnLevelChanged is raised while the experience still stands
  // at the old requirement, and OnLevelUP only after the reset, with the new level at 0
  // experience.
  model.SetPlayerLevel(model.PlayerLevel() + 1);
  model.SetPlayerExperience(0);
  model.LevelUP();
  if (auto* sounds = ModelsHolder::Get(&ModelsHolder::generalSoundsModel)) {
    sounds->PlaySound(sounds->Clips().levelUp);
  }
  return left;
}

void LevelingController::RestartExperiencePenalty() {
  Models::LevelingModel* model = Leveling();
  const Models::PlayerDeathModel* death = ModelsHolder::Get(&ModelsHolder::playerDeathModel);
  if (!model || !death) return;
  // Written through the setter so that OnExperienceChanged is raised and the experience bar
  // follows.
  model->SetPlayerExperience(model->PlayerExperience() - death->GetExperiencePenalty());
}

}  // namespace Controllers
}  // namespace Keldara
