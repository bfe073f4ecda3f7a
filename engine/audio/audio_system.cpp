/*
 * Holds the clip library, the listener volume and the sounds at points, and joins those sounds
 * with the voices of the listed sources. Sources advance themselves; sounds at points advance in
 * the subscription made by the constructor. Both scene walks visit the persistent scene before the
 * active one.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace engine::audio {

AudioSystem::AudioSystem(Engine& engine, ClipLibrary clips)
    : engine_(engine), clips_(std::move(clips)) {
  // Before the frame step, as sources advance in theirs: a sound started in a physics step
  // or the frame step of this frame stays at its start until the next.
  frame_ = engine_.OnBeforeFrame().Subscribe([this] {
    const Time& time = engine_.GetTime();
    // No pitch factor is applied, which agrees with the default pitch of 1 these voices report.
    pointSounds_.Advance(static_cast<double>(time.unscaledDeltaTime), time.frameCount);
  });
  // Serials keep counting across the clear, so a later sound is not mistaken for one that was cut
  // off.
  sceneLoaded_ = engine_.OnSceneLoaded().Subscribe([this] { pointSounds_.Clear(); });
}

void AudioSystem::PlayClipAtPoint(const AudioClip* clip, const glm::vec3& position, float volume) {
  if (!clip) {
    engine_.GetLog().Warning("The audio system got no clip to play at a point");
    return;
  }
  Playback playback;
  playback.clip = clip;
  // Clamping alone would let NaN through. Any value that is not finite gives silence, so infinity
  // becomes 0, whereas 1.5 becomes 1.
  playback.volumeScale = std::clamp(std::isfinite(volume) ? volume : 0.0F, 0.0F, 1.0F);
  playback.startFrame = engine_.GetTime().frameCount;
  playback.serial = nextPointSerial_++;
  playback.position = position;
  pointSounds_.Add(playback);
}

const AudioClip* AudioSystem::FindClip(std::string_view name) const {
  const AudioClip* clip = clips_.Find(name);
  if (!clip) engine_.GetLog().Warning("There is no audio clip named \"" + std::string(name) + "\"");
  return clip;
}

void AudioSystem::SetListenerVolume(float volume) {
  listenerVolume_ = std::clamp(volume, 0.0F, 1.0F);
}

const AudioListener* AudioSystem::ActiveListener() const {
  // Scenes form the outer loop so that a persistent listener wins even when one of the active
  // scene was listed earlier.
  for (const Scene* scene : {&engine_.PersistentScene(), engine_.ActiveScene()}) {
    if (!scene) continue;
    for (const AudioListener* listener : engine_.Listed<AudioListener>().Items()) {
      if (&listener->Object().GetScene() == scene && listener->IsActiveAndEnabled())
        return listener;
    }
  }
  return nullptr;
}

ListenerPose AudioSystem::Listener() const {
  // Without a listener the defaults stand and `present` stays false.
  ListenerPose pose;
  if (const AudioListener* listener = ActiveListener()) {
    const Transform& t = listener->GetTransform();
    pose.present = true;
    pose.position = t.Position();
    pose.forward = t.Forward();
    pose.up = t.Up();
  }
  return pose;
}

void AudioSystem::CollectVoices(std::vector<Voice>& out) const {
  // Sources append to `out`, so it is emptied once here and not in their CollectVoices.
  out.clear();
  for (const Scene* scene : {&engine_.PersistentScene(), engine_.ActiveScene()}) {
    if (!scene) continue;
    for (const AudioSource* source : engine_.Listed<AudioSource>().Items()) {
      if (&source->Object().GetScene() == scene && source->IsActiveAndEnabled()) {
        source->CollectVoices(listenerVolume_, out);
      }
    }
  }
  // These voices keep a null source and are told apart by serial alone. Listener volume 0.5 and
  // scale 0.4 give 0.2.
  for (const Playback& p : pointSounds_) {
    Voice v;
    v.serial = p.serial;
    v.clip = p.clip;
    v.volume = listenerVolume_ * p.volumeScale;
    v.spatialBlend = 1;
    v.position = p.position;
    v.time = p.time;
    out.push_back(v);
  }
}

std::vector<Voice> AudioSystem::Voices() const {
  std::vector<Voice> voices;
  CollectVoices(voices);
  return voices;
}

}  // namespace engine::audio
