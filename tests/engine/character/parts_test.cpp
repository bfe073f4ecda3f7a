// The smaller parts of the character: the object pool and sounds at the character.

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/character/character_audio.h"
#include "engine/character/object_pool.h"
#include "engine/core/engine.h"

namespace {

using engine::GameObject;
using engine::character::CharacterAudio;
using engine::character::ObjectPool;

// Each test starts with a live scene that holds one root object, "Pool". The arrow factory counts
// its calls in built, which lets a test tell a reused object from a newly made one.
class PartsTest : public ::testing::Test {
 protected:
  PartsTest() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(0, "test", [](engine::Scene&) {});
    scene = &engine.LoadScene(0);
    pool = scene->CreateObject("Pool")->AddComponent<ObjectPool>();
  }

  engine::Engine engine;
  engine::Scene* scene = nullptr;
  ObjectPool* pool = nullptr;
  int built = 0;
  ObjectPool::Factory arrow = [this](engine::Scene& s, GameObject* parent) {
    ++built;
    return s.CreateObject("Arrow", parent);
  };
};

TEST_F(PartsTest, PoolGivesBackReturnedObjectsBeforeBuildingNewOnes) {
  GameObject* a = pool->Spawn("Arrow", arrow, {1, 2, 3});
  GameObject* b = pool->Spawn("Arrow", arrow, {4, 5, 6});
  ASSERT_NE(a, nullptr);
  // Nothing is pooled under "Arrow" yet, so each of the two spawns had to run the factory.
  EXPECT_EQ(built, 2);
  EXPECT_EQ(a->GetTransform().Position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(pool->Spawned(), 2U);

  EXPECT_TRUE(pool->Return(a));
  // A second return is refused. If it were accepted, the same object would sit in the pool twice
  // and could be handed to two callers.
  EXPECT_FALSE(pool->Return(a)) << "already back";
  EXPECT_FALSE(a->ActiveSelf());
  // While pooled, an object is inactive and hangs under the pool's own object. The next spawn has
  // to undo both, which is checked below.
  EXPECT_EQ(a->Parent(), &pool->Object());
  EXPECT_EQ(pool->Pooled("Arrow"), 1U);

  GameObject* again = pool->Spawn("Arrow", arrow, {7, 8, 9});
  EXPECT_EQ(again, a) << "the returned one, not a new one";
  EXPECT_EQ(built, 2);
  EXPECT_TRUE(again->ActiveInHierarchy());
  EXPECT_EQ(again->Parent(), nullptr);
  EXPECT_EQ(again->GetTransform().Position(), glm::vec3(7, 8, 9));

  // A pooled object destroyed meanwhile is skipped.
  ASSERT_TRUE(pool->Return(b));
  scene->DestroyImmediate(b);
  EXPECT_EQ(pool->Pooled("Arrow"), 0U);
  pool->Spawn("Arrow", arrow, {0, 0, 0});
  // With b destroyed the pool is empty again, so this spawn builds: built goes from 2 to 3.
  EXPECT_EQ(built, 3);

  GameObject* stranger = scene->CreateObject("Stranger");
  // Only objects that came out of this pool can go back into it.
  EXPECT_FALSE(pool->Return(stranger));
  EXPECT_EQ(pool->Spawn("Bolt", {0, 0, 0}), nullptr) << "no content to build a template from";
  EXPECT_TRUE(engine.GetLog().HasContaining(engine::LogLevel::Error, "\"Bolt\""));
}

TEST_F(PartsTest, PoolSkipsAnObjectDestroyedInTheSameFrame) {
  GameObject* a = pool->Spawn("Arrow", arrow, {0, 0, 0});
  ASSERT_TRUE(pool->Return(a));
  scene->Destroy(a);  // deferred to the end of the frame
  GameObject* spawned = pool->Spawn("Arrow", arrow, {1, 0, 0});
  ASSERT_NE(spawned, nullptr);
  EXPECT_NE(spawned, a) << "the pending one must not be handed out";
  // One build for a and one for its replacement.
  EXPECT_EQ(built, 2);
  // The handle would read empty if the frame's deferred destruction took the spawned object along
  // with a.
  const engine::Ref<GameObject> handle = spawned->Handle();
  engine.Tick(0.02);
  EXPECT_TRUE(handle) << "the spawned object outlives the frame";
  EXPECT_EQ(pool->Spawned(), 1U);
}

TEST_F(PartsTest, SoundsPlayAsOneShotsOnTheCharactersSource) {
  std::vector<std::string> errors;
  engine::audio::AudioSystem audio(engine, engine::audio::ClipLibrary::Parse(
                                               R"({"clips": [{"name": "land", "length": 0.3,
                      "layers": [{"wave": "noise", "frequency": 800}]}]})",
                                               "clips.json", errors));
  engine.GetServices().Add<engine::audio::AudioSystem>(audio);
  GameObject* player = scene->CreateObject("Player");
  auto* sounds = player->AddComponent<CharacterAudio>();
  // The same component plays once a source is added below, so a failed first look-up must not
  // stick.
  EXPECT_FALSE(sounds->Play("land")) << "no source yet";
  EXPECT_TRUE(engine.GetLog().HasContaining(engine::LogLevel::Warning, "no audio source"));

  auto* source = player->AddComponent<engine::audio::AudioSource>();
  EXPECT_TRUE(sounds->Play("land"));
  EXPECT_TRUE(sounds->Play("land", 0.5F));
  EXPECT_EQ(source->OneShotCount(), 2U) << "they overlap";
  // An unknown clip starts nothing, so the count stays at 2.
  EXPECT_FALSE(sounds->Play("splash"));
  EXPECT_EQ(source->OneShotCount(), 2U);
  // The audio system is a local of this test and the fixture's engine outlives it, so the engine
  // must let go of it first.
  engine.GetServices().Remove<engine::audio::AudioSystem>();
}

}  // namespace
