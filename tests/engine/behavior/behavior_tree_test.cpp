/*
 * Runs the behaviour tree component inside a real engine and scene, where the other tests tick a
 * bare tree. The fixture publishes a tree library as a service and puts a component for the
 * "guard" tree on one object; tests then step frames and read the tree and its probes. The cases
 * follow the component through activation, disabling and stopped time, and check events, the dump,
 * the search for a mover and names that match no tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behavior_fixture.h"
#include "engine/behavior/behavior_tree.h"
#include "engine/behavior/movement_task.h"
#include "engine/core/engine.h"

namespace behavior_test {
namespace {

using engine::behavior::BehaviorTree;
using engine::behavior::Status;

class TreeComponent : public ::testing::Test {
 protected:
  TreeComponent() {
    RegisterTestTasks(registry);
    engine.GetLog().SetEcho(false);
    // Look succeeds at once and Stand keeps running, so after one frame the tree rests on Stand
    // and each further frame adds one update to it. The object variable "Me" is set to the
    // component's own object by the value "self".
    library.Add("guard",
                engine::ParseContentJson(R"({
      "variables": {"Alert": {"type": "bool"}, "Me": {"type": "object", "value": "self"}},
      "root": {"task": "Sequence", "children": [
        {"task": "Probe", "name": "Look", "answers": ["success"]},
        {"task": "Probe", "name": "Stand", "answers": ["running"]}]}})",
                                         "behavior/guard.json"),
                "behavior/guard.json");
    // The component looks its tree up by name in this service, so the library is added before any
    // object is made.
    engine.GetServices().Add<engine::behavior::TreeLibrary>(library);
    engine.RegisterScene(0, "test", [](engine::Scene&) {});
    scene = &engine.LoadScene(0);
    object = scene->CreateObject("Guard");
    tree = object->AddComponent<BehaviorTree>("guard");
  }
  Probe& ProbeNamed(const std::string& name) {
    // The cast to a reference throws if the task found is not a probe.
    return dynamic_cast<Probe&>(*FindTask(tree->GetTree().Root(), name));
  }
  void Frame() { engine.Tick(1.0 / 60.0); }

  // The registry and the library are declared before the engine, so they outlive it and the
  // components that use them.
  engine::behavior::TaskRegistry registry;
  engine::behavior::TreeLibrary library{registry};
  engine::Engine engine;
  engine::Scene* scene = nullptr;
  engine::GameObject* object = nullptr;
  BehaviorTree* tree = nullptr;
};

TEST_F(TreeComponent, RunsWithItsObjectAndStopsWhenSwitchedOff) {
  // Before the first frame, other components may already reach the variables.
  tree->GetTree().Variables().SetValue("Alert", true);
  Frame();
  Frame();
  EXPECT_TRUE(tree->GetTree().IsStarted());
  EXPECT_EQ(ProbeNamed("Stand").updates, 2);
  EXPECT_EQ(tree->RunningTaskName(), "Stand");

  object->SetActive(false);
  EXPECT_FALSE(tree->GetTree().IsStarted());
  EXPECT_EQ(ProbeNamed("Stand").ends, 1);  // the running task ended with the object
  EXPECT_EQ(tree->RunningTaskName(), "");

  // Enabling alone does not count as an update; the tree starts and runs in the frame that
  // follows.
  object->SetActive(true);
  Frame();
  // The second start comes from the restart: within one run the sequence does not go back to Look
  // while Stand is running.
  EXPECT_EQ(ProbeNamed("Look").starts, 2);                        // started afresh
  EXPECT_TRUE(tree->GetTree().Variables().Value<bool>("Alert"));  // variables kept
}

TEST_F(TreeComponent, ADisabledTreeIsNotVisitedAndItsClockStands) {
  Frame();
  const double clock = tree->GetTree().Time();
  tree->SetEnabled(false);
  for (int i = 0; i < 30; ++i) Frame();
  // Still the one update from before the switch, after 30 frames. Probe does not reset this count
  // when it starts, so the 2 below holds whether the tree resumed or began again.
  EXPECT_EQ(ProbeNamed("Stand").updates, 1);
  EXPECT_EQ(tree->GetTree().Time(), clock);
  tree->SetEnabled(true);
  Frame();
  EXPECT_EQ(ProbeNamed("Stand").updates, 2);
}

TEST_F(TreeComponent, NothingThinksWhileTheGameIsStopped) {
  Frame();
  engine.SetTimeScale(0);
  // Frames still pass at time scale 0, but they bring no update to the tree.
  Frame();
  Frame();
  EXPECT_EQ(ProbeNamed("Stand").updates, 1);
  engine.SetTimeScale(1);
  Frame();
  EXPECT_EQ(ProbeNamed("Stand").updates, 2);
}

TEST_F(TreeComponent, DumpsEachTasksLastStatusAndTheVariables) {
  Frame();
  const auto dump = tree->GetTree().Dump();
  // A task without a name is shown under its type, as "Sequence" is here. Alert was declared
  // without a value and reads false, and an object variable appears as the object's name.
  EXPECT_EQ(dump, engine::behavior::Json::parse(R"({
    "tree": "guard", "started": true, "running": "Stand",
    "root": {"task": "Sequence", "name": "Sequence", "status": "running", "children": [
      {"task": "Probe", "name": "Look", "status": "success"},
      {"task": "Probe", "name": "Stand", "status": "running"}]},
    "variables": {"Alert": false, "Me": "Guard"}})"));
  // The component's dump adds the object and the enabled flag to what the tree reports.
  const auto console = tree->Dump();
  EXPECT_EQ(console["object"], "Guard");
  EXPECT_EQ(console["enabled"], true);
  EXPECT_EQ(console["root"], dump["root"]);
  auto* stray = scene->CreateObject("Stray");
  // Switched off before the component is added, so the missing tree is met by Dump alone, which
  // reports it as a field and does not throw.
  stray->SetActive(false);
  EXPECT_EQ(stray->AddComponent<BehaviorTree>("wolf")->Dump()["error"],
            "there is no behaviour tree \"wolf\"");
}

TEST_F(TreeComponent, ADeadEnemysTreeHandsItsOwnObjectBackToCode) {
  // The sequence fails at ReceivedEvent until "Death" arrives, and UntilSuccess keeps trying it.
  // Once the event is there, the next step sends "Disable" with the tree's own object.
  library.Add("spent",
              engine::ParseContentJson(R"({
      "variables": {"Me": {"type": "object", "value": "self"}},
      "events": {"Death": [], "Disable": ["object"]},
      "root": {"task": "UntilSuccess", "child": {"task": "Sequence", "children": [
        {"task": "ReceivedEvent", "event": "Death"},
        {"task": "SendEvent", "event": "Disable", "argument1": {"variable": "Me"}}]}}})",
                                       "behavior/spent.json"),
              "behavior/spent.json");
  engine::GameObject* wolf = scene->CreateObject("Wolf");
  auto* brain = wolf->AddComponent<BehaviorTree>("spent");
  std::vector<engine::GameObject*> disabled;
  // The handler's argument type has to match the one declared for "Disable", where "object" stands
  // for a reference to a game object.
  auto handler = brain->GetTree().OnEvent<engine::Ref<engine::GameObject>>(
      "Disable", [&](const engine::Ref<engine::GameObject>& o) { disabled.push_back(o.Get()); });
  Frame();
  EXPECT_TRUE(disabled.empty());
  EXPECT_TRUE(brain->SendEvent("Death"));
  Frame();
  // Exactly one entry: after the sequence has succeeded, the event is not sent again.
  EXPECT_EQ(disabled, std::vector<engine::GameObject*>{wolf});
}

// A mover component that notes being used after it went away.
class WalkerMover final : public engine::Component, public engine::behavior::IMover {
 public:
  // The counter lives in the test and not in the mover, because it is read after the mover has
  // been freed.
  explicit WalkerMover(int& lateCalls) : lateCalls_(lateCalls) {}
  bool SetDestination(const glm::vec3& /*destination*/) override { return Note(); }
  // The distance stays at 10 with a path at hand, so the walk does not arrive and MoveTo remains
  // running until the mover goes.
  float RemainingDistance() const override { return 10; }
  bool HasPath() const override { return true; }
  bool PathPending() const override { return false; }
  void Stop() override { Note(); }
  float Speed() const override { return speed; }
  void SetSpeed(float metresPerSecond) override { speed = metresPerSecond; }
  glm::vec3 Position() const override { return {}; }
  float speed = 0;

 protected:
  void OnDestroyed() override { gone_ = true; }

 private:
  // Can count although it is const, since it changes the referenced counter and not a member.
  bool Note() const {
    if (gone_) ++lateCalls_;
    return true;
  }
  int& lateCalls_;
  bool gone_ = false;
};

TEST_F(TreeComponent, MovementFindsTheMoverOnTheObjectAndFailsOnceItIsGone) {
  library.Add("walker",
              engine::ParseContentJson(
                  R"({"root": {"task": "MoveTo", "targetPosition": [9, 0, 0], "speed": 4}})",
                  "behavior/walker.json"),
              "behavior/walker.json");
  int lateCalls = 0;
  engine::GameObject* walker = scene->CreateObject("Walker");
  // The tree looks for its mover on the same object. Being added first, this one would also go
  // first when the object is torn down.
  auto* mover = walker->AddComponent<WalkerMover>(lateCalls);  // goes before the tree
  auto* brain = walker->AddComponent<BehaviorTree>("walker");
  Frame();
  // The speed of 4 from the JSON has reached the component, which shows that the task found it.
  EXPECT_EQ(mover->speed, 4.0F);
  EXPECT_EQ(brain->RunningTaskName(), "MoveTo");
  // The mover goes on its own while the walk runs: it is not reached again (it is freed).
  walker->DestroyComponent(mover);
  Frame();
  Frame();
  // The task fails by itself once the mover is missing, without a last Stop call to it; the zero
  // count below confirms that.
  EXPECT_EQ(brain->GetTree().Root().LastStatus(), Status::Failure);
  EXPECT_EQ(brain->RunningTaskName(), "");
  EXPECT_EQ(lateCalls, 0);
}

TEST_F(TreeComponent, ContentNamingAnAbsentTreeIsRefusedAndCodeIsTold) {
  engine::ReadContext ctx;
  engine::behavior::TreeName name;
  // Read is given no engine, so the one to search for the tree library has to be made current
  // first.
  engine.MakeCurrent();
  EXPECT_THROW(engine::FieldCodec<engine::behavior::TreeName>::Read("wolf", name, ctx),
               engine::FieldError);
  engine::FieldCodec<engine::behavior::TreeName>::Read("guard", name, ctx);
  EXPECT_EQ(name.name, "guard");

  // A wrong name given in code does not throw here. GetTree throws when the tree is asked for,
  // while SendEvent just answers false.
  auto* other = scene->CreateObject("Stray")->AddComponent<BehaviorTree>("wolf");
  EXPECT_THROW(other->GetTree(), engine::behavior::VariableError);
  EXPECT_FALSE(other->SendEvent("Death"));
  EXPECT_EQ(engine.GetLog().Count(engine::LogLevel::Error), 1U);  // said once
}

}  // namespace
}  // namespace behavior_test
