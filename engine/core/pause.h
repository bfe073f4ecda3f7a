#pragma once
// Pause requests: whoever needs the game stopped (an open settings popup, the death screen,
// the rate prompt, an advert) holds a request of its own, and the game runs again once none
// is held. Owners never write the time scale themselves, so one that lets go cannot set the
// game running while another still needs it stopped, nor leave it stopped for ever.

#include <cstdint>
#include <string_view>

namespace engine {

enum class PauseOwner : std::uint8_t { Settings, Death, RatePrompt, Advert };
inline constexpr PauseOwner kPauseOwners[] = {PauseOwner::Settings, PauseOwner::Death,
                                              PauseOwner::RatePrompt, PauseOwner::Advert};
std::string_view PauseOwnerName(PauseOwner owner);

class PauseRequests {
 public:
  // Holding twice is holding once: each owner has one request.
  void Hold(PauseOwner owner) { held_ |= Bit(owner); }
  void Release(PauseOwner owner) { held_ &= static_cast<std::uint32_t>(~Bit(owner)); }
  bool IsHeld(PauseOwner owner) const { return (held_ & Bit(owner)) != 0; }
  bool AnyHeld() const { return held_ != 0; }

 private:
  static std::uint32_t Bit(PauseOwner owner) {
    return std::uint32_t{1} << static_cast<unsigned>(owner);
  }
  std::uint32_t held_ = 0;
};

}  // namespace engine
