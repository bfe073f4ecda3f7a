#pragma once
// The game events reported to the analytics service, each under its fixed name with at
// most one parameter.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/event.h"
#include "game/framework/controllers.h"

namespace Keldara {

namespace CustomEventNames {
inline constexpr std::string_view EnemyKilled = "EnemyKilled";
inline constexpr std::string_view PlayerDeath = "PlayerDeath";
inline constexpr std::string_view BuildingPlaced = "BuildingPlaced";
inline constexpr std::string_view PurchaseMaked = "PurchaseMaked";
inline constexpr std::string_view LevelComplete = "LevelComplete";
inline constexpr std::string_view TutorialComplete = "TutorialComplete";
inline constexpr std::string_view CraftItem = "CraftItem";
}  // namespace CustomEventNames

namespace CustomParameterNames {
inline constexpr std::string_view Name = "Name";
inline constexpr std::string_view Level = "Level";
}  // namespace CustomParameterNames

struct AnalyticsEvent {
  std::string name;
  nlohmann::json parameters = nlohmann::json::object();
};

namespace AnalyticsEvents {
// Only a kill by the player is reported, and only when the killer is known at all.
std::optional<AnalyticsEvent> EnemyKilled(std::string_view enemy,
                                          std::optional<std::string_view> killer);
// A death with no killer (a fall, starvation, drowning) carries no name.
AnalyticsEvent PlayerDeath(std::optional<std::string_view> killer);
AnalyticsEvent BuildingPlaced(std::string_view piece);
AnalyticsEvent PurchaseMaked(std::string_view purchase);
AnalyticsEvent LevelComplete(int level);
AnalyticsEvent TutorialComplete();
AnalyticsEvent CraftItem(std::string_view item);
}  // namespace AnalyticsEvents

namespace Controllers {

// Reports the game's events while enabled. The sources that are part of the game today:
// purchases, level-ups and the player's death.
class AnalyticsEventsController : public ControllerBase {
 public:
  void Send(const AnalyticsEvent& event) const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Subscriptions subscriptions;
};

}  // namespace Controllers

}  // namespace Keldara
