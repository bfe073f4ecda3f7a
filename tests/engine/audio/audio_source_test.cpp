/*
 * Runs sources and audio systems through whole engine ticks and checks the state they report:
 * playback time, one-shot and point-sound counts, and the voice list. No sound is produced. Each
 * test starts from a new engine with an empty scene 0 and a "Speaker" object whose source holds
 * the one-second clip. A test that needs voices, a listener or lookup by name builds its own
 * AudioSystem on that engine. Time moves only through Tick, so a state checked between two ticks
 * comes from the calls just made.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace {

using engine::audio::AudioClip;
using engine::audio::AudioSource;
using engine::audio::AudioSystem;
using engine::audio::ClipLibrary;
using engine::audio::SoundLayer;

AudioClip MakeClip(const char* name, float length) {
  return AudioClip{name, length, {SoundLayer{}}};
}

// Runs a callback in its frame step (to play a source from inside a frame).
class FrameHook : public engine::Component {
 public:
  // Without asking for the frame step here, OnFrame would not be reached and the callback would
  // not run.
  explicit FrameHook(std::function<void()> fn) : fn_(std::move(fn)) {
    ReceiveSteps(engine::kFrameStep);
  }

 protected:
  void OnFrame() override {
    // The exchange empties fn_ before the call, so the callback runs in the first frame only;
    // later ticks find nothing to call, and a sound it started is not started again.
    if (fn_) std::exchange(fn_, nullptr)();
  }

 private:
  std::function<void()> fn_;
};

class AudioSourceTest : public ::testing::Test {
 protected:
  // Scene 0 must be registered before it can be loaded. Its setup function adds nothing, so a
  // test's objects are the ones made here and in the test itself.
  AudioSourceTest() {
    engine_.GetLog().SetEcho(false);
    engine_.RegisterScene(0, "Test", [](engine::Scene&) {});
    scene_ = &engine_.LoadScene(0);
    object_ = scene_->CreateObject("Speaker");
    source_ = object_->AddComponent<AudioSource>();
    // Default member initializers have run before this body, so second_ is already built although
    // it is declared below source_. Clips are passed by address, and voices are later compared
    // with that address.
    source_->SetClip(&second_);
  }

  engine::Engine engine_;
  // These point into the scene loaded by the constructor. A test that loads the scene again must
  // not use them afterwards, and those below turn to the audio system alone from then on.
  engine::Scene* scene_ = nullptr;
  engine::GameObject* object_ = nullptr;
  AudioSource* source_ = nullptr;
  AudioClip second_ = MakeClip("second", 1.0F);
  AudioClip half_ = MakeClip("half", 0.5F);
};

TEST_F(AudioSourceTest, PlaysOnRealFrameTimeAndEndsAtTheClipLength) {
  source_->Play();
  EXPECT_TRUE(source_->IsPlaying());
  EXPECT_EQ(source_->Time(), 0.0);
  engine_.Tick(0.25);
  EXPECT_DOUBLE_EQ(source_->Time(), 0.25);
  engine_.SetTimeScale(0);  // a paused game still hears its sounds out
  engine_.Tick(0.25);
  engine_.Tick(0.25);
  EXPECT_DOUBLE_EQ(source_->Time(), 0.75);
  EXPECT_TRUE(source_->IsPlaying());
  // The fourth quarter brings the time to exactly 1.0, the clip's length. Reaching the end is
  // enough to stop, and the time goes back to zero instead of resting at the end.
  engine_.Tick(0.25);
  EXPECT_FALSE(source_->IsPlaying());
  EXPECT_EQ(source_->Time(), 0.0);

  // Playing again restarts; pitch scales the speed.
  source_->SetPitch(2);
  source_->Play();
  engine_.Tick(0.25);
  EXPECT_DOUBLE_EQ(source_->Time(), 0.5);
  source_->Stop();
  EXPECT_FALSE(source_->IsPlaying());
  // A stopped source must not gather time from later frames.
  engine_.Tick(0.25);
  EXPECT_EQ(source_->Time(), 0.0);
}

TEST_F(AudioSourceTest, AClipStartedDuringAFrameBeginsAtZero) {
  // The hook takes its frame step before the source, as a controller playing a sound
  // would; the frame that started the clip must not also advance it.
  AudioSource* source = nullptr;
  // The lambda holds the local pointer by reference: it is still null here and is filled in on the
  // next line, before the first tick runs the hook.
  scene_->CreateObject("Controller")->AddComponent<FrameHook>([&] { source->Play(); });
  source = scene_->CreateObject("Late")->AddComponent<AudioSource>();
  source->SetClip(&second_);
  engine_.Tick(0.25);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->Time(), 0.0);
  // The hook is spent by now, so nothing restarts the clip and the source gets the whole quarter
  // second.
  engine_.Tick(0.25);
  EXPECT_DOUBLE_EQ(source->Time(), 0.25);
}

TEST_F(AudioSourceTest, LoopingWrapsAndOnlyStopEndsIt) {
  source_->SetLoop(true);
  source_->Play();
  // Three steps of 0.4 make 1.2, which wraps past the one-second length to 0.2. The check allows a
  // tolerance because 0.4 has no exact binary form.
  for (int i = 0; i < 3; ++i) engine_.Tick(0.4);
  EXPECT_TRUE(source_->IsPlaying());
  EXPECT_NEAR(source_->Time(), 0.2, 1e-6);
  source_->SetLoop(false);  // plays out to the end, then stops
  engine_.Tick(0.4);
  engine_.Tick(0.4);
  EXPECT_FALSE(source_->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnTheirOwn) {
  source_->Play();
  source_->PlayOneShot(&half_, 0.5F);
  engine_.Tick(0.25);
  source_->PlayOneShot(&half_);
  EXPECT_EQ(source_->OneShotCount(), 2U);
  engine_.Tick(0.25);  // the first one-shot reaches its end
  EXPECT_EQ(source_->OneShotCount(), 1U);
  EXPECT_TRUE(source_->IsPlaying());
  // The second one-shot began at 0.25 and ends here at 0.75, while the source's own clip still has
  // a quarter second to go.
  engine_.Tick(0.25);
  EXPECT_EQ(source_->OneShotCount(), 0U);
  EXPECT_TRUE(source_->IsPlaying());

  source_->PlayOneShot(&half_);
  source_->Stop();  // stops one-shots too
  EXPECT_EQ(source_->OneShotCount(), 0U);

  // Three requests more than the limit leave the count at the limit. Which of the one-shots are
  // kept is not checked.
  for (std::size_t i = 0; i < AudioSource::kMaxOneShots + 3; ++i) source_->PlayOneShot(&half_);
  EXPECT_EQ(source_->OneShotCount(), AudioSource::kMaxOneShots);
}

TEST_F(AudioSourceTest, VoicesCarryListenerAndSourceVolume) {
  // An empty library is enough, since these clips are handed over by pointer and no name has to be
  // looked up.
  AudioSystem audio(engine_, ClipLibrary{});
  object_->GetTransform().SetPosition({1, 2, 3});
  source_->SetVolume(0.5F);
  source_->SetLoop(true);
  source_->Play();
  source_->PlayOneShot(&half_, 0.5F);
  engine_.Tick(0.25);
  // Set after the tick, yet it shows in the voices read next. The looping clip gives 0.5 * 0.8 =
  // 0.4; the one-shot is scaled by its own volume as well, 0.5 * 0.5 * 0.8 = 0.2.
  audio.SetListenerVolume(0.8F);

  auto voices = audio.Voices();
  ASSERT_EQ(voices.size(), 2U);
  EXPECT_EQ(voices[0].clip, &second_);
  EXPECT_FLOAT_EQ(voices[0].volume, 0.4F);
  EXPECT_TRUE(voices[0].loop);
  EXPECT_DOUBLE_EQ(voices[0].time, 0.25);
  EXPECT_EQ(voices[0].position, glm::vec3(1, 2, 3));
  EXPECT_EQ(voices[1].clip, &half_);
  EXPECT_FLOAT_EQ(voices[1].volume, 0.2F);
  EXPECT_FALSE(voices[1].loop);
  // Both voices come from one source, so the serial is what tells the two playbacks apart.
  EXPECT_NE(voices[0].serial, voices[1].serial);

  audio.SetListenerVolume(0);  // sound switched off
  for (const auto& v : audio.Voices()) EXPECT_EQ(v.volume, 0.0F);
  // A volume above the range is held to 1.
  audio.SetListenerVolume(3);
  EXPECT_EQ(audio.ListenerVolume(), 1.0F);

  // The listener volume is the audio system's, not the scene's: it survives a scene load.
  audio.SetListenerVolume(0.25F);
  engine_.LoadScene(0);
  EXPECT_EQ(audio.ListenerVolume(), 0.25F);
  EXPECT_TRUE(audio.Voices().empty());
}

TEST_F(AudioSourceTest, ASoundAtAPointPlaysOutWhateverBecomesOfItsObject) {
  AudioSystem audio(engine_, ClipLibrary{});
  // As a pooled projectile strikes: its sound asked for, its object put away at once.
  source_->PlayOneShot(&half_);
  audio.PlayClipAtPoint(&half_, {4, 0, -2}, 0.5F);
  // Switching the object off ends what its source plays, while the point sound belongs to the
  // audio system and stays as the only voice.
  object_->SetActive(false);
  EXPECT_EQ(source_->OneShotCount(), 0U);  // a source's one-shot ends with its source
  auto voices = audio.Voices();
  ASSERT_EQ(voices.size(), 1U);
  EXPECT_EQ(voices[0].source, nullptr);
  EXPECT_EQ(voices[0].clip, &half_);
  EXPECT_EQ(voices[0].spatialBlend, 1.0F);  // heard from where it was played
  EXPECT_EQ(voices[0].position, glm::vec3(4, 0, -2));
  EXPECT_FLOAT_EQ(voices[0].volume, 0.5F);
  EXPECT_FALSE(voices[0].loop);

  // Real time, as a source's: a paused game hears it out.
  engine_.Tick(0.25);
  // at() throws if the sound has ended too early, so the test fails instead of reading past an
  // empty list.
  EXPECT_DOUBLE_EQ(audio.Voices().at(0).time, 0.25);
  engine_.SetTimeScale(0);
  // The sound is now at 0.45 of its 0.5 seconds, so it can still be asked for its volume: 0.5 *
  // 0.5 = 0.25. The next 0.1 takes it past the end.
  engine_.Tick(0.2);
  audio.SetListenerVolume(0.5F);
  EXPECT_FLOAT_EQ(audio.Voices().at(0).volume, 0.25F);
  engine_.Tick(0.1);  // past its half second
  EXPECT_EQ(audio.PointSoundCount(), 0U);
  EXPECT_TRUE(audio.Voices().empty());
}

TEST_F(AudioSourceTest, SoundsAtPointsStartInTheirFrameDropTheOldestAndEndWithTheScene) {
  AudioSystem audio(engine_, ClipLibrary{});
  scene_->CreateObject("Striker")->AddComponent<FrameHook>([&] {
    audio.PlayClipAtPoint(&second_, {0, 0, 0});
  });
  engine_.Tick(0.25);
  ASSERT_EQ(audio.PointSoundCount(), 1U);
  EXPECT_EQ(audio.Voices().at(0).time, 0.0);  // the frame that started it did not move it
  engine_.Tick(0.25);
  EXPECT_DOUBLE_EQ(audio.Voices().at(0).time, 0.25);

  // The one-second sound is still playing, so this many new ones exceed the limit by exactly one
  // and push out a single sound. Each x position records the order of the calls, which the voice
  // list keeps.
  for (std::size_t i = 0; i < AudioSystem::kMaxPointSounds; ++i) {
    audio.PlayClipAtPoint(&half_, {static_cast<float>(i), 0, 0});
  }
  auto voices = audio.Voices();
  ASSERT_EQ(voices.size(), AudioSystem::kMaxPointSounds);
  EXPECT_EQ(voices.front().clip, &half_);  // the oldest, the second-long one, went
  EXPECT_EQ(voices.front().position.x, 0.0F);
  EXPECT_EQ(voices.back().position.x, static_cast<float>(AudioSystem::kMaxPointSounds - 1));
  for (std::size_t i = 1; i < voices.size(); ++i) EXPECT_NE(voices[i].serial, voices[0].serial);

  // A null clip is refused with a warning; it neither takes a place nor pushes out a playing
  // sound.
  audio.PlayClipAtPoint(nullptr, {0, 0, 0});
  EXPECT_TRUE(
      engine_.GetLog().HasContaining(engine::LogLevel::Warning, "no clip to play at a point"));
  EXPECT_EQ(audio.PointSoundCount(), AudioSystem::kMaxPointSounds);
  engine_.LoadScene(0);  // the world they were heard in is gone
  EXPECT_EQ(audio.PointSoundCount(), 0U);
}

TEST_F(AudioSourceTest, ListenerPoseFollowsTheFirstLiveListener) {
  AudioSystem audio(engine_, ClipLibrary{});
  // The test never ticks: the pose follows the scene as it stands at the moment of asking.
  EXPECT_FALSE(audio.Listener().present);
  auto* camera = scene_->CreateObject("Camera");
  camera->GetTransform().SetPosition({0, 5, 0});
  camera->AddComponent<engine::audio::AudioListener>();
  EXPECT_TRUE(audio.Listener().present);
  EXPECT_EQ(audio.Listener().position, glm::vec3(0, 5, 0));
  camera->SetActive(false);
  EXPECT_FALSE(audio.Listener().present);
}

TEST_F(AudioSourceTest, DisabledSourceStopsAndRefusesToPlay) {
  source_->Play();
  source_->PlayOneShot(&half_);
  object_->SetActive(false);
  EXPECT_FALSE(source_->IsPlaying());
  EXPECT_EQ(source_->OneShotCount(), 0U);
  source_->Play();
  EXPECT_FALSE(source_->IsPlaying());
  EXPECT_TRUE(engine_.GetLog().HasContaining(engine::LogLevel::Warning,
                                             "\"Speaker\" is disabled and cannot play"));

  object_->SetActive(true);
  // The object is active again by now, so the refusal below comes from the missing clip and not
  // from the disabled source.
  source_->SetClip(nullptr);
  source_->Play();
  EXPECT_FALSE(source_->IsPlaying());
  EXPECT_TRUE(engine_.GetLog().HasContaining(engine::LogLevel::Warning, "has no clip to play"));

  // Play on enable starts the clip when the object comes back.
  source_->SetClip(&second_);
  source_->SetPlayOnEnable(true);
  // The flag acts when the source is enabled, so the object has to go off and on again.
  object_->SetActive(false);
  object_->SetActive(true);
  EXPECT_TRUE(source_->IsPlaying());
}

TEST_F(AudioSourceTest, ContentNamesTheClipAndTheAudioSystemResolvesIt) {
  std::vector<std::string> errors;
  AudioSystem audio(engine_, ClipLibrary::Parse(R"({"clips": [{"name": "pickup", "length": 0.2,
      "layers": [{"wave": "sine", "frequency": 660}]}]})",
                                                "clips.json", errors));
  ASSERT_TRUE(errors.empty());
  // The sources built below hold only a clip name; the audio system has to be among the services
  // before they look it up.
  engine_.GetServices().Add(audio);
  engine::TypeRegistry types;
  engine::audio::RegisterAudioTypes(types);
  const engine::ComponentType* type = types.Find("AudioSource");
  ASSERT_NE(type, nullptr);

  // As the scene loader does: fields first, then the lifecycle.
  auto build = [&](const char* clip) {
    // While this object lives the new component's lifecycle waits. It ends when the lambda
    // returns, after both fields are read, so the clip is resolved from a name that is already
    // set.
    engine::Scene::Construction construction(*scene_);
    auto* component = scene_->CreateObject(clip)->AddComponent(type->Create());
    engine::ReadContext ctx;
    type->FindField("clip")->read(*component, engine::Json(clip), ctx);
    type->FindField("volume")->read(*component, engine::Json(7), ctx);  // clamped where used
    return static_cast<AudioSource*>(component);
  };
  AudioSource* found = build("pickup");
  ASSERT_NE(found->Clip(), nullptr);
  EXPECT_EQ(found->Clip()->length, 0.2F);
  EXPECT_EQ(found->Volume(), 1.0F);
  // An unknown name is no error: the source keeps the name, has a null clip, and a warning tells
  // which name failed.
  AudioSource* missing = build("nosuchclip");
  EXPECT_EQ(missing->Clip(), nullptr);
  EXPECT_EQ(missing->ClipName(), "nosuchclip");
  EXPECT_TRUE(engine_.GetLog().HasContaining(engine::LogLevel::Warning,
                                             "no audio clip named \"nosuchclip\""));
  // The audio system is a local and dies before the fixture's engine, so it must leave the
  // services first.
  engine_.GetServices().Remove<AudioSystem>();
}

}  // namespace
