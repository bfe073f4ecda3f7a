#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"

namespace {

using engine::audio::AudioClip;
using engine::audio::AudioSource;
using engine::audio::AudioSystem;
using engine::audio::ClipLibrary;
using engine::audio::ListenerPose;
using engine::audio::Mixer;
using engine::audio::SampleAt;
using engine::audio::Voice;

constexpr int kRate = 8000;

// A 440 Hz sine of a quarter second at full level, from the same recipe form content uses.
ClipLibrary Tone() {
  std::vector<std::string> errors;
  ClipLibrary library = ClipLibrary::Parse(
      R"({"clips": [{"name": "tone", "length": 0.25,
                     "layers": [{"wave": "sine", "frequency": 440}]}]})",
      "test", errors);
  EXPECT_TRUE(errors.empty());
  return library;
}

class MixerTest : public ::testing::Test {
 protected:
  MixerTest() : audio_(engine_, Tone()) {
    engine_.GetLog().SetEcho(false);
    engine_.GetServices().Add<AudioSystem>(audio_);
    engine_.RegisterScene(0, "Test", [](engine::Scene&) {});
    scene_ = &engine_.LoadScene(0);
    source_ = scene_->CreateObject("Speaker")->AddComponent<AudioSource>();
    source_->SetClip(audio_.FindClip("tone"));
  }

  // One frame of the game, then `frames` samples mixed from what it plays.
  std::vector<float> Mix(std::size_t frames, const ListenerPose& listener = {}) {
    std::vector<Voice> voices;
    audio_.CollectVoices(voices);
    mixer_.SetVoices(voices, listener);
    std::vector<float> out(frames * 2);
    mixer_.Mix(out);
    return out;
  }

  engine::Engine engine_;
  AudioSystem audio_;
  engine::Scene* scene_ = nullptr;
  AudioSource* source_ = nullptr;
  Mixer mixer_{kRate};
};

TEST_F(MixerTest, MixesTheClipsSamplesAtTheVoicesVolumeAndGoesOnWhereItLeftOff) {
  source_->SetVolume(0.5F);
  source_->Play();
  const AudioClip& clip = *source_->Clip();
  std::vector<float> first = Mix(400);
  // The game's next frame does not move the mixer back to the game's playback time.
  engine_.Tick(0.01);
  std::vector<float> second = Mix(400);
  first.insert(first.end(), second.begin(), second.end());
  double energy = 0;
  for (std::size_t i = 0; i < 800; ++i) {
    const float expected = 0.5F * SampleAt(clip, static_cast<double>(i) / kRate);
    ASSERT_NEAR(first[2 * i], expected, 1e-5F) << "sample " << i;
    ASSERT_EQ(first[2 * i], first[2 * i + 1]) << "an interface sound is centred";
    energy += first[2 * i] * first[2 * i];
  }
  // A sine at half level: a mean square of 1/8.
  EXPECT_NEAR(energy / 800, 0.125, 0.01);
}

TEST_F(MixerTest, TheListenerVolumeSilencesAndAPlayedOutVoiceStaysSilent) {
  source_->Play();
  audio_.SetListenerVolume(0);  // the sound setting off
  for (const float s : Mix(200)) ASSERT_EQ(s, 0.0F);
  audio_.SetListenerVolume(1);
  std::vector<float> on = Mix(200);
  EXPECT_GT(std::abs(on[2 * 100]), 0.0F);
  // The clip is 2,000 samples long; after it the voice is silent even while the game's
  // slower frames still report it.
  Mix(2000);
  EXPECT_EQ(mixer_.PlayingCount(), 0U);
  for (const float s : Mix(100)) ASSERT_EQ(s, 0.0F);
  source_->Stop();
  Mix(10);
  source_->Play();  // a new playback is a new voice
  EXPECT_GT(std::abs(Mix(100)[2 * 50]), 0.0F);
}

TEST_F(MixerTest, SpatialVoicesArePannedAndFadeWithDistance) {
  ListenerPose listener;  // at the origin, looking along -Z: +X is on the right
  struct Case {
    glm::vec3 at;
    bool rightLouder;
    float loudest;
  };
  const Case cases[] = {{{5, 0, 0}, true, 2.0F / 5 * std::sqrt(2.0F)},
                        {{-1, 0, 0}, false, std::sqrt(2.0F)},
                        {{0, 0, -20}, false, 0.1F}};
  for (const Case& c : cases) {
    Voice v;
    v.spatialBlend = 1;
    v.position = c.at;
    float left = 0, right = 0;
    Mixer::Gains(v, listener, left, right);
    EXPECT_NEAR(std::max(left, right), c.loudest, 1e-4F) << c.at.x << "," << c.at.z;
    if (c.at.x != 0) {
      EXPECT_EQ(right > left, c.rightLouder);
    } else {
      EXPECT_NEAR(left, right, 1e-5F);
    }
  }
  Voice flat;  // heard as is
  float left = 0, right = 0;
  flat.position = {100, 0, 0};
  Mixer::Gains(flat, listener, left, right);
  EXPECT_EQ(left, 1.0F);
  EXPECT_EQ(right, 1.0F);
}

TEST_F(MixerTest, ASoundAtAPointIsAVoiceOfItsOwnBesideASourcesOfTheSameSerial) {
  source_->Play();                                     // serial 1 of the source
  audio_.PlayClipAtPoint(source_->Clip(), {3, 0, 0});  // serial 1 of the audio system
  ListenerPose listener;                               // +X on the right
  const std::vector<float> out = Mix(400, listener);
  EXPECT_EQ(mixer_.PlayingCount(), 2U);
  double left = 0, right = 0;
  for (std::size_t i = 0; i < 400; ++i) {
    left += std::abs(out[2 * i]);
    right += std::abs(out[2 * i + 1]);
  }
  EXPECT_GT(right, left);  // the centred source and the point sound on the right
}

TEST_F(MixerTest, ALoopingVoiceWrapsAndTheSumIsClamped) {
  source_->SetLoop(true);
  source_->Play();
  for (int i = 0; i < 3; ++i) source_->PlayOneShot(source_->Clip());
  const std::vector<float> out = Mix(4000);  // two lengths of the clip
  float peak = 0;
  for (const float s : out) peak = std::max(peak, std::abs(s));
  EXPECT_EQ(peak, 1.0F);                 // four full sines summed, held to the range
  EXPECT_EQ(mixer_.PlayingCount(), 1U);  // only the looping voice is left
  EXPECT_GT(std::abs(out[2 * 3000 + 0]) + std::abs(out[2 * 3010]), 0.0F);
}

}  // namespace
