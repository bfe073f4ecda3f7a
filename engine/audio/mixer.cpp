/*
 * Renders voices in two steps: SetVoices matches the reported voices to those already followed and
 * refreshes their settings, then Mix adds up their samples and moves their positions on. Positions
 * advance by samples rendered, not by frame time. Clips are held by pointer, so they must outlive
 * the voices that use them.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::audio {

Mixer::Mixer(int sampleRate) : sampleRate_(std::max(sampleRate, 1)) {}

void Mixer::Gains(const Voice& voice, const ListenerPose& listener, float& left, float& right) {
  left = 1;
  right = 1;
  const float blend = std::clamp(voice.spatialBlend, 0.0F, 1.0F);
  if (blend <= 0) return;
  const glm::vec3 offset = voice.position - listener.position;
  const float distance = glm::length(offset);
  // Distances up to 2 give 1; a distance of 8 gives 2 / 8 = 0.25.
  const float fade = kFullVolumeDistance / std::max(distance, kFullVolumeDistance);
  float pan = 0;  // -1 left, 1 right
  const glm::vec3 side = glm::cross(listener.forward, listener.up);
  // Skips the divisions when the voice sits on the listener or forward and up are parallel; the
  // pan then stays centred.
  if (distance > 1e-4F && glm::length(side) > 1e-6F) {
    pan = std::clamp(glm::dot(offset / distance, glm::normalize(side)), -1.0F, 1.0F);
  }
  // Equal power: a voice straight ahead keeps its volume on both sides.
  const float angle = (pan + 1) * std::numbers::pi_v<float> / 4;
  // The factor sqrt 2 makes the centre come out at 1: pan 0 gives 0.707 * 1.414 on both sides,
  // while pan 1 gives 0 left and about 1.414 right.
  const float spatialLeft = fade * std::numbers::sqrt2_v<float> * std::cos(angle);
  const float spatialRight = fade * std::numbers::sqrt2_v<float> * std::sin(angle);
  left = 1 + (spatialLeft - 1) * blend;
  right = 1 + (spatialRight - 1) * blend;
}

void Mixer::SetVoices(std::span<const Voice> voices, const ListenerPose& listener) {
  for (Playing& p : playing_) p.reported = false;
  for (const Voice& v : voices) {
    if (!v.clip) continue;
    auto it = std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) {
      return p.source == v.source && p.serial == v.serial;
    });
    if (it == playing_.end()) {
      Playing p;
      p.source = v.source;
      p.serial = v.serial;
      p.clip = v.clip;
      p.time = std::max(v.time, 0.0);
      playing_.push_back(p);
      it = playing_.end() - 1;
    }
    it->reported = true;
    it->pitch = std::clamp(v.pitch, 0.0F, AudioSource::kMaxPitch);
    it->volume = std::isfinite(v.volume) ? std::clamp(v.volume, 0.0F, 1.0F) : 0.0F;
    it->loop = v.loop;
    Gains(v, listener, it->left, it->right);
  }
  // An ended voice stays listed while it is still reported; removing it sooner would make the next
  // report start it again as new.
  std::erase_if(playing_, [](const Playing& p) { return !p.reported; });
}

void Mixer::Mix(std::span<float> stereo) {
  std::fill(stereo.begin(), stereo.end(), 0.0F);
  const std::size_t frames = stereo.size() / 2;
  for (Playing& p : playing_) {
    if (p.ended || p.volume <= 0) {
      // A muted voice still moves on, so it comes back at the right place. Its position may pass
      // the clip's end; the loop below wraps or ends it once it is audible.
      if (!p.ended) p.time += static_cast<double>(frames) * p.pitch / sampleRate_;
      continue;
    }
    const double step = static_cast<double>(p.pitch) / sampleRate_;
    const double length = p.clip->length;
    for (std::size_t i = 0; i < frames; ++i) {
      if (p.time >= length) {
        if (!p.loop || length <= 0) {
          p.ended = true;
          break;
        }
        p.time = std::fmod(p.time, length);
      }
      const float s = SampleAt(*p.clip, p.time) * p.volume;
      stereo[2 * i] += s * p.left;
      stereo[2 * i + 1] += s * p.right;
      p.time += step;
    }
  }
  // Clamped after summing, since several voices together can exceed 1.
  for (float& s : stereo) s = std::clamp(s, -1.0F, 1.0F);
}

std::size_t Mixer::PlayingCount() const {
  return static_cast<std::size_t>(
      std::count_if(playing_.begin(), playing_.end(), [](const Playing& p) { return !p.ended; }));
}

}  // namespace engine::audio
