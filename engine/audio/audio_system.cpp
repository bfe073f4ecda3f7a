/*
 * Answers the mixer's questions from the engine's lists of enabled sources and listeners. Both
 * queries walk the persistent scene first and the active scene second, filtering the shared list
 * by scene, so objects of other scenes are passed over. Nothing is cached: each call reads the
 * current state.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine::audio {

AudioSystem::AudioSystem(Engine& engine, ClipLibrary clips)
    : engine_(engine), clips_(std::move(clips)) {}

const AudioClip* AudioSystem::FindClip(std::string_view name) const {
  const AudioClip* clip = clips_.Find(name);
  if (!clip) engine_.GetLog().Warning("There is no audio clip named \"" + std::string(name) + "\"");
  return clip;
}

void AudioSystem::SetListenerVolume(float volume) {
  listenerVolume_ = std::clamp(volume, 0.0F, 1.0F);
}

const AudioListener* AudioSystem::ActiveListener() const {
  // The outer loop over scenes sets the priority: a persistent listener wins even if one in the
  // active scene was listed earlier. The active scene may be null.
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
  // Without a listener the pose keeps its defaults and present stays false.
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
  out.clear();
  for (const Scene* scene : {&engine_.PersistentScene(), engine_.ActiveScene()}) {
    if (!scene) continue;
    for (const AudioSource* source : engine_.Listed<AudioSource>().Items()) {
      if (&source->Object().GetScene() == scene && source->IsActiveAndEnabled()) {
        source->CollectVoices(listenerVolume_, out);
      }
    }
  }
}

std::vector<Voice> AudioSystem::Voices() const {
  std::vector<Voice> voices;
  CollectVoices(voices);
  return voices;
}

}  // namespace engine::audio
