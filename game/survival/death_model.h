#pragma once
// Death and its penalties: the settings of a restart and a resurrection, the saved flag that
// the advert resurrection has been used, and the two outcome events. The penalties are
// applied by their owners when `OnRestart` is raised (experience by the leveling controller,
// durability by the equipment wear controller).

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/event.h"
#include "engine/core/type_registry.h"
#include "engine/save/saved_component.h"

namespace Keldara::Models {

// The player's progress within the current level, as the experience penalty reads it.
struct ExperienceProgress {
  int experience = 0;                      // gathered within the current level
  std::optional<int> nextLevelExperience;  // what the next level needs; none at the top level
};

struct PlayerDeathData {
  bool videoResurrectUsed = false;  // never cleared within a saved game
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(PlayerDeathData, videoResurrectUsed)
};

class PlayerDeathModel : public engine::SavedComponentOf<PlayerDeathData> {
 public:
  using ProgressSource = std::function<ExperienceProgress()>;

  std::array<float, 3> restartPlayerPosition{0, 0, 0};
  float experienceRelativePenalty = 0.2F;
  float equipmentDurabilityRelativePenalty = 0.2F;
  float resurectInvulnerabilityTime = 3;

  bool VideoResurrectUsed() const { return data_.videoResurrectUsed; }
  void SetVideoResurrectUsed(bool used) { data_.videoResurrectUsed = used; }
  glm::vec3 RestartPlayerPosition() const {
    return {restartPlayerPosition[0], restartPlayerPosition[1], restartPlayerPosition[2]};
  }
  float ExperienceRelativePenalty() const { return experienceRelativePenalty; }
  float EquipmentDurabilityRelativePenalty() const { return equipmentDurabilityRelativePenalty; }
  float ResurectInvulnerabilityTime() const { return resurectInvulnerabilityTime; }

  // The experience a restart costs now: the share of what the next level needs, truncated,
  // and never more than the experience gathered (nor less than 0). Nothing at the top level
  // or while no progress source is installed.
  int GetExperiencePenalty() const;
  static int ExperiencePenalty(float relativePenalty, const ExperienceProgress& progress);

  // The leveling side installs where the player's progress is read; removed with the
  // returned subscription unless another source replaced it meanwhile.
  [[nodiscard]] engine::Subscription InstallProgressSource(ProgressSource source);

  void Restart() { OnRestart.Invoke(); }
  void Resurect() { OnResurect.Invoke(); }

  engine::Event<> OnRestart;
  engine::Event<> OnResurect;

 private:
  struct Slot {
    std::shared_ptr<const ProgressSource> source;
  };
  std::shared_ptr<Slot> slot = std::make_shared<Slot>();
};

}  // namespace Keldara::Models

namespace Keldara {

void RegisterPlayerDeathTypes(engine::TypeRegistry& types);

}  // namespace Keldara
