/*
 * Tops SDL's queue up to a fixed lead with freshly mixed float stereo. The constructor opens the
 * device and gives the mixer the rate it actually got; Update then hands over the voices, measures
 * what is still queued and mixes the shortfall. A failed constructor leaves device_ at 0, which
 * turns Update into a no-op.
 */
#include "app/client/audio_output.h"

namespace Keldara::Client {

namespace {
constexpr int kChannels = 2;
constexpr std::size_t kBytesPerFrame = sizeof(float) * kChannels;
}  // namespace

AudioOutput::AudioOutput() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = SDL_GetError();
    return;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = engine::audio::Mixer::kDefaultSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the main thread
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error_ = SDL_GetError();
    return;
  }
  mixer_ = engine::audio::Mixer(have.freq);
  SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Update(const engine::audio::AudioSystem* audio) {
  if (device_ == 0) return;
  if (audio) {
    audio->CollectVoices(voices_);
    mixer_.SetVoices(voices_, audio->Listener());
  } else {
    voices_.clear();
    mixer_.SetVoices(voices_, {});
  }
  // At 48000 Hz the lead is 2880 frames; with 2000 still queued, 880 frames (1760 floats) are
  // mixed.
  const auto lead = static_cast<std::size_t>(kLeadSeconds * mixer_.SampleRate());
  const std::size_t queued = SDL_GetQueuedAudioSize(device_) / kBytesPerFrame;
  if (queued >= lead) return;
  buffer_.resize((lead - queued) * kChannels);
  mixer_.Mix(buffer_);
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace Keldara::Client
