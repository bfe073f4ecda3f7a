/*
 * Keeps the playback state of each source and copies it out as voices. OnFrame moves the main clip
 * and the one-shots on; CollectVoices only reads them, for sources that OnEnabled has entered in
 * the engine's list. Registered fields bind straight to the private members and bypass the
 * setters, so a clip named by content is resolved in OnCreated.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace engine::audio {

AudioSource::AudioSource() {
  ReceiveSteps(kFrameStep);
}

void AudioSource::SetClip(const AudioClip* clip) {
  clipName_ = clip ? clip->name : std::string();
  // Setting the clip it already has leaves the playback running; only the name is refreshed.
  if (clip == clip_) return;
  clip_ = clip;
  playing_ = false;
  main_ = {};
}

void AudioSource::SetClipByName(const std::string& name) {
  const AudioSystem* audio = GetEngine().GetServices().Find<AudioSystem>();
  if (!audio && !name.empty()) {
    GetEngine().GetLog().Warning("The audio source on \"" + Object().Path() +
                                 "\" cannot find clip \"" + name + "\": there is no audio system");
  }
  // SetClip overwrites clipName_, so the requested name has to be stored after this call.
  SetClip(audio && !name.empty() ? audio->FindClip(name) : nullptr);
  clipName_ = name;  // kept even when missing, so the console shows what content asked for
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0F, 1.0F);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::clamp(pitch, 0.0F, kMaxPitch);
}

void AudioSource::SetSpatialBlend(float blend) {
  spatialBlend_ = std::clamp(blend, 0.0F, 1.0F);
}

// The fresh serial makes a restart a new voice to the mixer, and the start frame keeps
// AdvancePlayback from moving it in this frame.
Playback AudioSource::Start(const AudioClip* clip, float volumeScale) {
  return {clip, 0.0, volumeScale, GetTime().frameCount, nextSerial_++};
}

void AudioSource::Warn(const char* what) const {
  GetEngine().GetLog().Warning("The audio source on \"" + Object().Path() + "\" " + what);
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Warn("is disabled and cannot play");
    return;
  }
  if (!clip_) {
    Warn("has no clip to play");
    return;
  }
  main_ = Start(clip_, 1.0F);
  playing_ = true;
}

void AudioSource::Stop() {
  playing_ = false;
  main_.time = 0;
  oneShots_.Clear();
}

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
  if (!IsActiveAndEnabled() || !clip) {
    Warn(clip ? "is disabled and cannot play" : "got no clip to play");
    return;
  }
  // Only negative scales are cut: -1 becomes 0, while 1.5 stays and plays louder than the source.
  oneShots_.Add(Start(clip, std::max(volumeScale, 0.0F)));
}

void AudioSource::OnCreated() {
  // The copy matters: SetClip rewrites clipName_ while the argument is still needed, so passing
  // the member itself would lose the name of a missing clip.
  if (!clip_ && !clipName_.empty()) SetClipByName(std::string(clipName_));
}

void AudioSource::OnEnabled() {
  entry_.Join(GetEngine().Listed<AudioSource>(), *this);
  // Checking clip_ here spares a source without a clip the warning Play would log.
  if (playOnEnable_ && clip_) Play();
}

void AudioSource::OnFrame() {
  // One-shots share this step: 0.02 s at pitch 1.5 moves each sound 0.03 s. At pitch 0 they hold
  // their place and do not end.
  const double seconds = static_cast<double>(GetTime().unscaledDeltaTime) * Pitch();
  const std::uint64_t frame = GetTime().frameCount;
  if (playing_ && !AdvancePlayback(main_, seconds, loop_, frame)) {
    playing_ = false;
    main_.time = 0;
  }
  oneShots_.Advance(seconds, frame);
}

void AudioSource::OnDisabled() {
  entry_.Leave();
  Stop();
}

void AudioListener::OnEnabled() {
  entry_.Join(GetEngine().Listed<AudioListener>(), *this);
}

void AudioListener::OnDisabled() {
  entry_.Leave();
}

Voice AudioSource::MakeVoice(const Playback& playback, float listenerVolume, bool loop) const {
  Voice v;
  v.source = this;
  v.serial = playback.serial;
  v.clip = playback.clip;
  v.volume = listenerVolume * Volume() * playback.volumeScale;
  v.pitch = Pitch();
  v.spatialBlend = SpatialBlend();
  // Read at each collection, so a voice follows its moving object; the playback's own position is
  // not used.
  v.position = Object().GetTransform().Position();
  v.loop = loop;
  v.time = playback.time;
  return v;
}

void AudioSource::CollectVoices(float listenerVolume, std::vector<Voice>& out) const {
  if (playing_) out.push_back(MakeVoice(main_, listenerVolume, loop_));
  // One-shots never loop, even on a looping source.
  for (const auto& p : oneShots_) out.push_back(MakeVoice(p, listenerVolume, false));
}

void RegisterAudioTypes(TypeRegistry& types) {
  types.Register<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clipName_)
      .Field("volume", &AudioSource::volume_)
      .Field("pitch", &AudioSource::pitch_)
      .Field("loop", &AudioSource::loop_)
      .Field("spatialBlend", &AudioSource::spatialBlend_)
      .Field("playOnEnable", &AudioSource::playOnEnable_)
      .Property("IsPlaying", &AudioSource::IsPlaying)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
  types.Register<AudioListener>("AudioListener");
}

}  // namespace engine::audio
