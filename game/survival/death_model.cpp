/*
 * Works out how much experience a restart costs. The progress comes from a callback installed by
 * another part of the game; GetExperiencePenalty calls it and hands the result to the static
 * calculation. Nothing here takes the experience away.
 */
#include "game/survival/death_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Keldara {

namespace Models {

// With a share of 0.2 and 1000 needed for the next level, the penalty is 200 when 500 has been
// gathered, but 150 when only 150 has.
int PlayerDeathModel::ExperiencePenalty(float relativePenalty, const ExperienceProgress& progress) {
  if (!progress.nextLevelExperience) return 0;
  // In float, as the share is configured: 0.7 of 1000 is 700, not 699.
  const float share = relativePenalty * static_cast<float>(*progress.nextLevelExperience);
  if (!(share > 0)) return 0;  // also a share that is not a number
  // As a float the largest int rounds up to 2^31, so the >= test catches every share the cast
  // could not hold; such a cast is undefined.
  constexpr auto kMax = static_cast<float>(std::numeric_limits<int>::max());
  const int penalty = share >= kMax ? std::numeric_limits<int>::max() : static_cast<int>(share);
  return std::clamp(progress.experience, 0, penalty);
}

int PlayerDeathModel::GetExperiencePenalty() const {
  // The copied pointer keeps the callback alive during the call, even if it is uninstalled or
  // replaced meanwhile.
  const auto source = slot->source;
  if (!source || !*source) return 0;
  return ExperiencePenalty(experienceRelativePenalty, (*source)());
}

engine::Subscription PlayerDeathModel::InstallProgressSource(ProgressSource source) {
  auto installed = std::make_shared<const ProgressSource>(std::move(source));
  slot->source = installed;
  return engine::Subscription([weakSlot = std::weak_ptr<Slot>(slot),
                               weakSource = std::weak_ptr<const ProgressSource>(installed)] {
    // Weak pointers keep neither the slot nor the callback alive, so ending the subscription after
    // the model is gone does nothing. If A is installed, then B, ending A's subscription finds B
    // in the slot and leaves it.
    const auto s = weakSlot.lock();
    if (s && s->source && s->source == weakSource.lock()) s->source.reset();
  });
}

}  // namespace Models

void RegisterPlayerDeathTypes(engine::TypeRegistry& types) {
  using Models::PlayerDeathModel;
  types.Register<PlayerDeathModel>("PlayerDeathModel")
      .Field("restartPlayerPosition", &PlayerDeathModel::restartPlayerPosition)
      .Field("experienceRelativePenalty", &PlayerDeathModel::experienceRelativePenalty)
      .Field("equipmentDurabilityRelativePenalty",
             &PlayerDeathModel::equipmentDurabilityRelativePenalty)
      .Field("resurectInvulnerabilityTime", &PlayerDeathModel::resurectInvulnerabilityTime)
      .Property("VideoResurrectUsed", &PlayerDeathModel::VideoResurrectUsed,
                &PlayerDeathModel::SetVideoResurrectUsed)
      .Property("ExperienceRelativePenalty", &PlayerDeathModel::ExperienceRelativePenalty)
      .Property("EquipmentDurabilityRelativePenalty",
                &PlayerDeathModel::EquipmentDurabilityRelativePenalty)
      .Property("ResurectInvulnerabilityTime", &PlayerDeathModel::ResurectInvulnerabilityTime)
      .Method("GetExperiencePenalty", &PlayerDeathModel::GetExperiencePenalty)
      .Method("Restart", &PlayerDeathModel::Restart)
      .Method("Resurect", &PlayerDeathModel::Resurect);
}

}  // namespace Keldara
