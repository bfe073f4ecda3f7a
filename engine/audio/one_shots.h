#pragma once
// Sounds played once over each other, held in place: at most N of them (the oldest is
// dropped beyond that), so playing one never allocates. Audio sources keep their one-shots
// here, and the audio system its sounds at points.

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace engine::audio {

struct Playback {
  const AudioClip* clip = nullptr;
  double time = 0;  // seconds into the clip
  float volumeScale = 1;
  std::uint64_t startFrame = 0;  // the frame that started it does not also advance it
  std::uint32_t serial = 0;
  glm::vec3 position{0.0F};  // where a sound at a point is heard (sources use their own)
};

// Moves a playback on by `seconds` in frame `frame`; false once a non-looping one has
// reached its end.
inline bool AdvancePlayback(Playback& playback, double seconds, bool loop, std::uint64_t frame) {
  if (playback.startFrame == frame) return true;
  playback.time += seconds;
  const double length = playback.clip->length;
  if (playback.time < length) return true;
  if (!loop || !(length > 0)) return false;
  playback.time = std::fmod(playback.time, length);
  return true;
}

template <std::size_t N>
class OneShots {
 public:
  static constexpr std::size_t kCapacity = N;

  void Add(const Playback& playback) {
    if (size_ == N) {
      std::move(items_.begin() + 1, items_.end(), items_.begin());
      --size_;
    }
    items_[size_++] = playback;
  }
  void Clear() { size_ = 0; }
  std::size_t Size() const { return size_; }

  // Advances each one in frame `frame` and drops those that ended, keeping the order.
  void Advance(double seconds, std::uint64_t frame) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      if (AdvancePlayback(items_[i], seconds, false, frame)) items_[kept++] = items_[i];
    }
    size_ = kept;
  }

  // NOLINTBEGIN(readability-identifier-naming): the names a range-for looks for
  const Playback* begin() const { return items_.data(); }
  const Playback* end() const { return items_.data() + size_; }
  // NOLINTEND(readability-identifier-naming)

 private:
  std::array<Playback, N> items_{};
  std::size_t size_ = 0;
};

}  // namespace engine::audio
