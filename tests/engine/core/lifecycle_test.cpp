/*
 * Drives a live engine frame by frame and compares the exact order of lifecycle calls with the
 * order expected. Probe components append "name:call" strings to a journal that belongs to the
 * test, and their optional hooks let a test change the scene from inside a call. Tests usually
 * clear the journal after their setup, so that a comparison covers just the calls under test.
 * Other tests read handles, clocks, paths and world transforms directly, and the last one runs two
 * engines side by side without the fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"

namespace {

using engine::Component;
using engine::GameObject;

// Records every lifecycle call into a shared journal.
class Probe : public Component {
 public:
  // The journal is kept by reference, so it has to outlive the probe, including the calls made
  // while the engine is torn down. The constructor asks for all three kinds of step, which is why
  // frame, late and physics entries can appear at all.
  Probe(std::vector<std::string>& journal, std::string name)
      : journal_(journal), name_(std::move(name)) {
    ReceiveSteps(engine::kFrameStep | engine::kLateFrameStep | engine::kPhysicsStep);
  }
  // Each hook runs after its own call has been noted, so whatever the hook causes lands later in
  // the journal. An empty hook is skipped.
  std::function<void()> onEnabled, onFrame, onDisabled;

 protected:
  void OnCreated() override { Note("created"); }
  void OnEnabled() override {
    Note("enabled");
    if (onEnabled) onEnabled();
  }
  void OnStarted() override { Note("started"); }
  void OnFrame() override {
    Note("frame");
    if (onFrame) onFrame();
  }
  void OnLateFrame() override { Note("late"); }
  void OnPhysicsStep() override { Note("physics"); }
  void OnDisabled() override {
    Note("disabled");
    if (onDisabled) onDisabled();
  }
  void OnDestroyed() override { Note("destroyed"); }

 private:
  void Note(const char* what) { journal_.push_back(name_ + ":" + what); }
  std::vector<std::string>& journal_;
  std::string name_;
};

// The scene pointer is borrowed from the engine and is not updated by a later load, so a test that
// loads again must not go on using it.
class Lifecycle : public ::testing::Test {
 protected:
  Lifecycle() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(0, "test", [](engine::Scene&) {});
    scene = &engine.LoadScene(0);
  }
  Probe* AddProbe(GameObject* o, const std::string& name) {
    return o->AddComponent<Probe>(journal, name);
  }
  // A frame of 0 s still runs the frame and late steps but adds no time, so no physics entry
  // appears. Tests use it to keep their journals free of physics.
  void Frame(double dt = 1.0 / 60.0) { engine.Tick(dt); }

  std::vector<std::string> journal;  // outlives the engine, whose teardown still writes to it
  engine::Engine engine;
  engine::Scene* scene = nullptr;
};

using Journal = std::vector<std::string>;

TEST_F(Lifecycle, OrderFromCreationToDestruction) {
  GameObject* o = scene->CreateObject("o");
  AddProbe(o, "a");
  EXPECT_EQ(journal, (Journal{"a:created", "a:enabled"}));
  journal.clear();
  // 0.02 s is exactly one physics step, so the journal holds one physics entry, after the start
  // call and before the frame step.
  Frame(0.02);
  EXPECT_EQ(journal, (Journal{"a:started", "a:physics", "a:frame", "a:late"}));
  journal.clear();
  scene->Destroy(o);
  EXPECT_TRUE(o->Handle());  // still there until the end of the frame
  EXPECT_TRUE(o->IsPendingDestroy());
  // The object waiting for destruction still takes this frame's steps; its disable and destroy
  // calls come after the late step.
  Frame(0.0);
  EXPECT_EQ(journal, (Journal{"a:frame", "a:late", "a:disabled", "a:destroyed"}));
}

TEST_F(Lifecycle, SwitchingAnObjectSwitchesItsSubtreeInOrder) {
  GameObject* root = scene->CreateObject("root");
  GameObject* child = scene->CreateObject("child", root);
  GameObject* grandchild = scene->CreateObject("grandchild", child);
  AddProbe(root, "r");
  AddProbe(child, "c");
  AddProbe(grandchild, "g");
  journal.clear();
  root->SetActive(false);
  EXPECT_EQ(journal, (Journal{"r:disabled", "c:disabled", "g:disabled"}));
  EXPECT_FALSE(grandchild->ActiveInHierarchy());
  // The grandchild's own flag stays on; it is off only through its ancestor. That lets it come
  // back later without being switched on itself.
  EXPECT_TRUE(grandchild->ActiveSelf());
  journal.clear();
  child->SetActive(false);  // inactive parent: nothing runs
  // The child's own flag is off by now, so the walk stops there and the grandchild below it stays
  // off too.
  root->SetActive(true);
  EXPECT_EQ(journal, (Journal{"r:enabled"}));
  journal.clear();
  child->SetActive(true);
  EXPECT_EQ(journal, (Journal{"c:enabled", "g:enabled"}));
}

TEST_F(Lifecycle, ComponentsCreatedUnderAnInactiveParentWaitForActivation) {
  GameObject* parent = scene->CreateObject("parent");
  parent->SetActive(false);
  GameObject* child = scene->CreateObject("child", parent);
  // Even the created call waits for the first activation, so it cannot be relied on right after
  // adding a component to an inactive object.
  AddProbe(child, "c");
  EXPECT_TRUE(journal.empty());
  parent->SetActive(true);
  EXPECT_EQ(journal, (Journal{"c:created", "c:enabled"}));
}

TEST_F(Lifecycle, ConstructionHoldsLifecycleUntilItEnds) {
  Probe* p = nullptr;
  {
    // The held calls run when this object leaves its scope, so the journal is empty inside the
    // braces and complete just after them.
    engine::Scene::Construction build(*scene);
    GameObject* o = scene->CreateObject("o");
    p = AddProbe(o, "a");
    EXPECT_TRUE(journal.empty());
  }
  EXPECT_EQ(journal, (Journal{"a:created", "a:enabled"}));
  EXPECT_TRUE(p->IsActiveAndEnabled());
}

TEST_F(Lifecycle, StepThatSwitchesAnotherObjectIsSafe) {
  GameObject* a = scene->CreateObject("a");
  GameObject* b = scene->CreateObject("b");
  GameObject* c = scene->CreateObject("c");
  Probe* pa = AddProbe(a, "a");
  AddProbe(b, "b");
  AddProbe(c, "c");
  // This frame uses up the start calls, so they don't mix with the entries compared below.
  Frame(0);
  journal.clear();
  // a's frame step turns b off and a new object on; c still runs, b does not.
  pa->onFrame = [&] {
    b->SetActive(false);
    AddProbe(scene->CreateObject("d"), "d");
  };
  Frame(0);
  EXPECT_EQ(journal, (Journal{"a:frame", "b:disabled", "d:created", "d:enabled", "c:frame",
                              "a:late", "c:late"}));
  journal.clear();
  // Without this the hook would create another "d" in the next frame. The first "d" was created
  // and enabled in the middle of a frame, but takes its start and its first steps in the following
  // one.
  pa->onFrame = nullptr;
  Frame(0);
  EXPECT_EQ(journal,
            (Journal{"d:started", "a:frame", "c:frame", "d:frame", "a:late", "c:late", "d:late"}));
}

TEST_F(Lifecycle, EnableStepThatTurnsItsOwnParentOffStopsTheWalk) {
  GameObject* root = scene->CreateObject("root");
  root->SetActive(false);
  GameObject* child = scene->CreateObject("child", root);
  GameObject* sibling = scene->CreateObject("sibling", root);
  Probe* pc = AddProbe(child, "c");
  AddProbe(sibling, "s");
  // The hook switches the root off while the outer SetActive(true) is still walking the children.
  // The walk has to notice this: the sibling comes later and must not even be created.
  pc->onEnabled = [&] { root->SetActive(false); };
  root->SetActive(true);
  EXPECT_EQ(journal, (Journal{"c:created", "c:enabled", "c:disabled"}));
  EXPECT_FALSE(sibling->ActiveInHierarchy());
}

TEST_F(Lifecycle, RefsToDestroyedObjectsReadEmpty) {
  GameObject* o = scene->CreateObject("o");
  Probe* p = AddProbe(o, "a");
  engine::Ref<GameObject> ro = o->Handle();
  engine::Ref<Probe> rp = p->Handle<Probe>();
  engine::Ref<Component> base = rp;
  scene->Destroy(o);
  // Destruction waits for the end of a frame, so the handles are checked after one. The base-class
  // handle was copied from the derived one and must empty as well.
  Frame(0);
  EXPECT_FALSE(ro);
  EXPECT_EQ(rp.Get(), nullptr);
  EXPECT_EQ(base.Get(), nullptr);
  EXPECT_EQ(scene->ObjectCount(), 0U);
}

TEST_F(Lifecycle, DisabledComponentTakesNoStepsAndResumes) {
  GameObject* o = scene->CreateObject("o");
  Probe* p = AddProbe(o, "a");
  Frame(0);
  p->SetEnabled(false);
  journal.clear();
  Frame(0);
  EXPECT_TRUE(journal.empty());
  p->SetEnabled(true);
  Frame(0);
  EXPECT_EQ(journal, (Journal{"a:enabled", "a:frame", "a:late"}));  // started only once
}

TEST_F(Lifecycle, PhysicsStepsFollowScaledTime) {
  GameObject* o = scene->CreateObject("o");
  AddProbe(o, "a");
  auto steps = [&] { return engine.GetTime().physicsStepCount; };
  for (int i = 0; i < 60; ++i) Frame(1.0 / 60.0);
  EXPECT_EQ(steps(), 50U);  // one second of 1/60 s frames: exactly 50 steps of 0.02 s
  engine.SetTimeScale(0);
  for (int i = 0; i < 60; ++i) Frame(1.0 / 60.0);
  EXPECT_EQ(steps(), 50U);
  EXPECT_NEAR(engine.GetTime().unscaledTime, 2.0, 1e-9);
  // At double speed, 30 frames of 1/60 s make one scaled second, which is 50 more steps: 50 + 50 =
  // 100. The stretch at scale 0 added only unscaled time.
  engine.SetTimeScale(2);
  for (int i = 0; i < 30; ++i) Frame(1.0 / 60.0);
  EXPECT_EQ(steps(), 100U);
}

TEST_F(Lifecycle, PersistentObjectsSurviveASceneLoad) {
  GameObject* keep = scene->CreateObject("keep");
  GameObject* drop = scene->CreateObject("drop");
  AddProbe(keep, "k");
  AddProbe(drop, "d");
  engine.KeepAcrossLoads(keep);
  engine::Ref<GameObject> kept = keep->Handle();
  engine::Ref<GameObject> dropped = drop->Handle();
  journal.clear();
  // The dropped object is disabled and destroyed inside the load itself, without waiting for a
  // frame. The kept one gets no call at all, and its start still comes with its first frame.
  engine.LoadScene(0);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(dropped);
  EXPECT_EQ(journal, (Journal{"d:disabled", "d:destroyed"}));
  journal.clear();
  Frame(0);
  EXPECT_EQ(journal, (Journal{"k:started", "k:frame", "k:late"}));
}

TEST_F(Lifecycle, AsyncLoadReportsProgressThenReplacesTheScene) {
  GameObject* old = scene->CreateObject("old");
  auto ref = old->Handle();
  auto load = engine.LoadSceneAsync(0);
  std::vector<float> seen;
  while (!load->IsDone()) {
    // Progress is sampled before each frame, so the first value is from before any loading work
    // and the last from just before the load completes. The loop ends only because frames advance
    // the load.
    seen.push_back(load->Progress());
    Frame();
  }
  EXPECT_FALSE(ref);
  ASSERT_GE(seen.size(), 2U);
  EXPECT_FLOAT_EQ(seen.front(), 0.0F);
  EXPECT_NEAR(seen.back(), 0.9F, 1e-6);
}

TEST_F(Lifecycle, FindsObjectsByPath) {
  GameObject* a = scene->CreateObject("A");
  GameObject* b = scene->CreateObject("B", a);
  GameObject* c = scene->CreateObject("C", b);
  EXPECT_EQ(scene->Find("A/B/C"), c);
  // A search from an object starts below it, so its own name is left out of the path.
  EXPECT_EQ(a->Find("B/C"), c);
  EXPECT_EQ(scene->Find("A/X"), nullptr);
  EXPECT_EQ(c->Path(), "A/B/C");
}

TEST_F(Lifecycle, WorldTransformsCompose) {
  GameObject* parent = scene->CreateObject("p");
  GameObject* child = scene->CreateObject("c", parent);
  parent->GetTransform().SetLocalPosition({10, 0, 0});
  // A quarter turn about +Y takes the child's offset (0, 0, -1) to (-1, 0, 0), so its world x is
  // 10 - 1 = 9.
  parent->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0F), glm::vec3(0, 1, 0)));
  child->GetTransform().SetLocalPosition({0, 0, -1});
  const glm::vec3 p = child->GetTransform().Position();
  EXPECT_NEAR(p.x, 9.0F, 1e-5);
  EXPECT_NEAR(p.z, 0.0F, 1e-5);
  // With true, the world place is kept, so without a parent the local x becomes 9.
  child->SetParent(nullptr, true);
  EXPECT_NEAR(child->GetTransform().LocalPosition().x, 9.0F, 1e-5);
}

// World placements are kept between changes: every change above an object shows in it at once.
TEST_F(Lifecycle, WorldTransformsFollowEveryChangeAbove) {
  GameObject* root = scene->CreateObject("root");
  GameObject* mid = scene->CreateObject("mid", root);
  GameObject* leaf = scene->CreateObject("leaf", mid);
  GameObject* other = scene->CreateObject("other");
  other->GetTransform().SetLocalPosition({0, 100, 0});
  mid->GetTransform().SetLocalPosition({1, 0, 0});
  leaf->GetTransform().SetLocalPosition({0, 0, 1});
  // Reading the leaf after each change makes any kept placement current, so the next change must
  // invalidate it or the following check fails.
  const auto at = [leaf] { return leaf->GetTransform().Position(); };
  EXPECT_EQ(at(), glm::vec3(1, 0, 1));
  root->GetTransform().SetLocalPosition({10, 0, 0});
  EXPECT_EQ(at(), glm::vec3(11, 0, 1)) << "the grandparent moved";
  // The scale doubles the offsets below the root but not the root's own position: x = 10 + 2 * 1 =
  // 12 and z = 2 * 1 = 2.
  root->GetTransform().SetLocalScale(glm::vec3(2));
  EXPECT_EQ(at(), glm::vec3(12, 0, 2)) << "the grandparent grew";
  mid->GetTransform().SetRotation(glm::angleAxis(glm::radians(180.0F), glm::vec3(0, 1, 0)));
  EXPECT_NEAR(at().z, -2, 1e-5) << "the parent turned";
  EXPECT_NEAR(glm::angle(leaf->GetTransform().Rotation()), glm::radians(180.0F), 1e-4);
  // With false, the local values are kept, so the leaf moves along with its new ancestor at y =
  // 100.
  mid->SetParent(other, false);
  EXPECT_NEAR(at().y, 100, 1e-5) << "the parent went under another object";
  other->GetTransform().SetPosition({0, 50, 0});
  EXPECT_NEAR(at().y, 50, 1e-5) << "and that one moved";
}

}  // namespace

// Code run by an engine (its frames, scene loads and teardown) sees that engine as current,
// whichever engine was made last; outside them the newest live one is current.
TEST(CurrentEngine, IsTheOneRunningAndFallsBackToTheNewestLiveOne) {
  auto first = std::make_unique<engine::Engine>();
  EXPECT_EQ(engine::Engine::Current(), first.get());
  auto second = std::make_unique<engine::Engine>();
  EXPECT_EQ(engine::Engine::Current(), second.get());

  // Both vectors are declared after the engines and so would be destroyed before them. The first
  // engine is therefore reset by hand below, while its probe can still write here.
  std::vector<std::string> journal;
  std::vector<bool> ownEngine;  // whether the probe's own engine was current
  first->RegisterScene(0, "first", [](engine::Scene&) {});
  engine::Scene& scene = first->LoadScene(0);
  auto* probe = scene.CreateObject("probe")->AddComponent<Probe>(journal, "p");
  const auto note = [&] { ownEngine.push_back(engine::Engine::Current() == &probe->GetEngine()); };
  probe->onFrame = note;
  probe->onDisabled = note;
  // The second engine is current when this starts, so the probe sees its own engine only if the
  // tick switches to it.
  first->Tick(0.02);
  EXPECT_EQ(engine::Engine::Current(), second.get()) << "restored after the frame";

  // Once the first engine is current by request, destroying the newer one must leave it so.
  first->MakeCurrent();
  second.reset();
  EXPECT_EQ(engine::Engine::Current(), first.get());
  second = std::make_unique<engine::Engine>();
  first.reset();  // its teardown runs the probe's disable step
  EXPECT_EQ(engine::Engine::Current(), second.get());
  EXPECT_EQ(ownEngine, (std::vector<bool>{true, true}));
  second.reset();
  EXPECT_EQ(engine::Engine::Current(), nullptr);
}
