/*
 * Turns things that happen in the game into analytics events and passes them to the analytics
 * service. The functions in AnalyticsEvents only build events and send nothing. The controller
 * subscribes to its sources when enabled, builds an event in each handler and hands it to Send.
 * Its subscriptions last until it is disabled.
 */
#include "game/economy/analytics_events.h"

#include "engine/core/engine.h"
#include "engine/services/analytics.h"
#include "game/combat/player_damageable.h"
#include "game/economy/purchases.h"
#include "game/framework/models_holder.h"
#include "game/progression/leveling.h"

namespace Keldara {

namespace AnalyticsEvents {

namespace {
// Both views are copied into strings, so the event may outlive its arguments. The nested braces
// form a JSON object, such as {"Name": "Wolf"}.
AnalyticsEvent Named(std::string_view event, std::string_view name) {
  return {std::string(event), {{std::string(CustomParameterNames::Name), std::string(name)}}};
}
}  // namespace

std::optional<AnalyticsEvent> EnemyKilled(std::string_view enemy,
                                          std::optional<std::string_view> killer) {
  // The match is exact and case-sensitive: killer "Player" gives an event, while "player", another
  // name or no killer gives none.
  if (!killer || *killer != "Player") return std::nullopt;
  return Named(CustomEventNames::EnemyKilled, enemy);
}

AnalyticsEvent PlayerDeath(std::optional<std::string_view> killer) {
  if (!killer) return {std::string(CustomEventNames::PlayerDeath)};
  return Named(CustomEventNames::PlayerDeath, *killer);
}

AnalyticsEvent BuildingPlaced(std::string_view piece) {
  return Named(CustomEventNames::BuildingPlaced, piece);
}

AnalyticsEvent PurchaseMaked(std::string_view purchase) {
  return Named(CustomEventNames::PurchaseMaked, purchase);
}

// The level stays a JSON number, so level 3 gives {"Level": 3}, not a string.
AnalyticsEvent LevelComplete(int level) {
  return {std::string(CustomEventNames::LevelComplete),
          {{std::string(CustomParameterNames::Level), level}}};
}

AnalyticsEvent TutorialComplete() {
  return {std::string(CustomEventNames::TutorialComplete)};
}

AnalyticsEvent CraftItem(std::string_view item) {
  return Named(CustomEventNames::CraftItem, item);
}

}  // namespace AnalyticsEvents

namespace Controllers {

// The service is looked up on every call, and without one the event is dropped.
void AnalyticsEventsController::Send(const AnalyticsEvent& event) const {
  if (auto* analytics = GetEngine().GetServices().Find<engine::IAnalytics>())
    analytics->LogEvent(event.name, event.parameters);
}

void AnalyticsEventsController::OnEnabled() {
  ModelsHolder* holder = ModelsHolder::Instance();
  if (!holder) return;
  // Each source is checked on its own, so a missing model costs only its own reports.
  if (holder->purchasesModel) {
    subscriptions += holder->purchasesModel->OnPurchaseMaked.Subscribe(
        [this](const Purchase& p) { Send(AnalyticsEvents::PurchaseMaked(p.name)); });
  }
  if (Models::LevelingModel* leveling = holder->levelingModel) {
    // The level is read when the event fires, not when subscribing, so each report carries the
    // level the model holds at that moment.
    subscriptions += leveling->OnLevelUP.Subscribe(
        [this, leveling] { Send(AnalyticsEvents::LevelComplete(leveling->PlayerLevel())); });
  }
  // The player object is tried first, then its direct children until one has the component; deeper
  // descendants are not searched.
  PlayerDamageable* damageable = nullptr;
  if (holder->playerGO) {
    damageable = holder->playerGO->GetComponent<PlayerDamageable>();
    for (engine::GameObject* child : holder->playerGO->Children()) {
      if (damageable) break;
      damageable = child->GetComponent<PlayerDamageable>();
    }
  }
  if (damageable) {
    // The attacker's name comes with the targets' identities; until enemies exist, every
    // death of the player has no killer, and one whose killer has gone reports none.
    subscriptions += damageable->OnDeathFrom.Subscribe(
        [this](const engine::Ref<Target>&) { Send(AnalyticsEvents::PlayerDeath(std::nullopt)); });
  }
}

void AnalyticsEventsController::OnDisabled() {
  // OnEnabled adds a fresh set of subscriptions each time, so keeping the old ones would report
  // every event twice after a re-enable.
  subscriptions.Clear();
}

}  // namespace Controllers

}  // namespace Keldara
