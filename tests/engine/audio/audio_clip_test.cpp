/*
 * Checks the sound clips that are described in JSON and computed as waves. The shipped clip list
 * must load without errors and hold the sounds named here; a deliberately broken list shows that
 * mistakes are collected as messages while the good clips stay usable. The last test samples clips
 * built in code at chosen times and compares the values with the wave, envelope and timing.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::audio::AudioClip;
using engine::audio::ClipLibrary;
using engine::audio::SampleAt;
using engine::audio::SoundLayer;
using engine::audio::Wave;

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

TEST(AudioClips, ContentClipsLoadCleanly) {
  std::vector<std::string> errors;
  // Problems are added to the list instead of being thrown, so the test has to look at it; the
  // joined messages then show in the failure output.
  const auto library = ClipLibrary::Load(
      std::filesystem::path(KELDARA_SOURCE_DIR) / "content" / "audio" / "clips.json", errors);
  EXPECT_TRUE(errors.empty()) << Joined(errors);
  for (const char* name : {"buttonClick", "questComplete", "questStarted", "levelUp", "itemBroken",
                           "consume", "pickup", "craft", "lose"}) {
    const AudioClip* clip = library.Find(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(clip->length, 0.0F) << name;
  }
}

TEST(AudioClips, BrokenClipsAreReportedWithFileClipAndFieldAndLeftOut) {
  // The paths in the messages count from 0, so /clips/6 is the second "good". In "tooLong" the
  // layer would end at 0.4 + 0.2 = 0.6 s, after the clip's 0.5 s.
  const char* text = R"({"clips": [
    {"name": "good", "length": 0.5, "layers": [{"wave": "sine", "frequency": 440}]},
    {"name": "badWave", "length": 0.5, "layers": [{"wave": "sin", "frequency": 440}]},
    {"name": "noLength", "layers": [{"wave": "sine", "frequency": 440}]},
    {"name": "badFrequency", "length": 0.5, "layers": [{"wave": "saw", "frequency": -3}]},
    {"name": "tooLong", "length": 0.5, "layers": [{"wave": "saw", "frequency": 3, "start": 0.4, "length": 0.2}]},
    {"name": "badSustain", "length": 0.5, "layers": [{"wave": "noise", "frequency": 3, "envelope": {"sustain": 2}}]},
    {"name": "good", "length": 1, "layers": [{"wave": "sine", "frequency": 220}]},
    {"name": "typo", "length": 1, "layers": [{"wave": "sine", "frequency": 220, "frequncyEnd": 1}]},
    7]})";
  std::vector<std::string> errors;
  const auto library = ClipLibrary::Parse(text, "clips.json", errors);
  const std::string all = Joined(errors);
  for (const char* part :
       {"clips.json: /clips/1/layers/0/wave: clip \"badWave\": expected one of sine, square, "
        "triangle, saw, noise, found \"sin\"",
        "clips.json: /clips/2/length: clip \"noLength\": required",
        "clips.json: /clips/3/layers/0/frequency: clip \"badFrequency\": expected a number above",
        "clips.json: /clips/4/layers/0: clip \"tooLong\": the layer (start + length) must end",
        "clips.json: /clips/5/layers/0/envelope/sustain: clip \"badSustain\": expected a number "
        "from 0 to 1",
        "clips.json: /clips/6: clip \"good\": the name is used twice",
        "clips.json: /clips/7/layers/0: clip \"typo\": unknown fields \"frequncyEnd\" are ignored",
        "clips.json: /clips/8: expected an object"}) {
    EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
  }
  // An unknown field is reported but does not cost the clip, so "typo" stays while the clips with
  // wrong or missing values are left out.
  EXPECT_EQ(library.Names(), (std::vector<std::string>{"good", "typo"}));
  EXPECT_EQ(library.Find("good")->length, 0.5F);  // the first of the two is kept

  errors.clear();
  ClipLibrary::Parse("{\"clips\": [\n,]}", "bad.json", errors);
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_NE(errors[0].find("bad.json: /clips/0: not valid JSON: parse error at line 2"),
            std::string::npos)
      << errors[0];
}

TEST(AudioClips, SamplesFollowWaveEnvelopeAndTiming) {
  SoundLayer square;
  square.wave = Wave::Square;
  // Equal start and end frequencies hold the pitch at one cycle per second, so each half-cycle
  // lasts 0.5 s.
  square.frequency = square.frequencyEnd = 1;
  square.gain = 0.5F;
  square.start = 1;
  square.length = 2;
  square.envelope.attack = 0.5F;
  const AudioClip clip{"test", 3, {square}};
  EXPECT_EQ(SampleAt(clip, -0.1), 0.0F);
  EXPECT_EQ(SampleAt(clip, 0.5), 0.0F);          // before the layer starts
  // The time within the layer is 1.25 - 1 = 0.25 s, half of the 0.5 s attack: gain 0.5 times 0.5
  // gives 0.25. At 1.75 the attack is over and the wave is in its negative half, giving -0.5.
  EXPECT_FLOAT_EQ(SampleAt(clip, 1.25), 0.25F);  // half way up the attack, first half-cycle
  EXPECT_FLOAT_EQ(SampleAt(clip, 1.75), -0.5F);  // full level, second half-cycle
  EXPECT_EQ(SampleAt(clip, 3.0), 0.0F);          // the clip has ended

  SoundLayer noise;
  noise.wave = Wave::Noise;
  noise.frequency = noise.frequencyEnd = 100;
  noise.length = 1;
  const AudioClip hiss{"hiss", 1, {noise}};
  EXPECT_EQ(SampleAt(hiss, 0.123), SampleAt(hiss, 0.123));  // the same at the same time
  bool varies = false;
  for (int i = 0; i < 100; ++i) {
    // At 100 Hz a cycle lasts 0.01 s, so each sample falls in the middle of a cycle of its own,
    // away from the edges where rounding could decide. The first sample is the one compared
    // against, so only the later ones can show that the noise varies.
    const float v = SampleAt(hiss, i / 100.0 + 0.005);
    EXPECT_LE(std::abs(v), 1.0F);
    varies = varies || v != SampleAt(hiss, 0.005);
  }
  EXPECT_TRUE(varies);
}

}  // namespace
