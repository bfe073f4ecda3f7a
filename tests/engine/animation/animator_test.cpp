/*
 * Runs the fixture's axe animator, and two controllers of its own, through simulated frames and
 * checks states, state times and the journal of raised events. Most tests set a parameter, tick
 * the engine by fixed steps and compare the journal with times worked out from the clips: the
 * swing lasts 0.8 s with its impact at 0.4 s. Others cover single long frames, silent layers,
 * callbacks that interfere with the running animator, and warnings. The fixture has already ticked
 * once with no time passing, so each test begins at the start of "Idle" with an empty journal.
 */
#include <functional>

#include "animator_fixture.h"

namespace animation_test {
namespace {

using engine::animation::AnimatorDefinition;
using engine::animation::AnimatorUpdateMode;
using engine::animation::Clip;
using engine::animation::LayerDef;
using engine::animation::ParameterType;
using engine::animation::TransitionDef;

using Events = std::vector<std::string>;

TEST_F(AnimatorFixture, ATriggerStartsTheSwingWhoseImpactComesAtItsTime) {
  const double start = engine.GetTime().time;
  animator->SetTrigger("Attack");
  // The transition is taken at the start of the frame and the whole 0.05 s already counts for the
  // swing. Seven frames therefore reach 0.35 s, short of the impact, and the eighth reaches 0.4 s.
  Frames(1, 0.05);
  EXPECT_EQ(animator->CurrentStateName(), "Swing");
  EXPECT_FALSE(animator->IsTriggerSet("Attack"));  // used up by the transition
  Frames(6, 0.05);
  EXPECT_EQ(Count("OnAnimatorItemUse"), 0);
  Frames(1, 0.05);
  ASSERT_EQ(events, Events{"OnAnimatorItemUse"});
  EXPECT_NEAR(times[0] - start, 0.4, 1e-6);
  // Sixteen frames make 0.8 s. The event at the very end of the clip is still raised before the
  // exit time of 1 leads back to "Idle".
  Frames(8, 0.05);
  EXPECT_EQ(events, (Events{"OnAnimatorItemUse", "SwingDone"}));
  EXPECT_NEAR(times[1] - start, 0.8, 1e-6);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  Frames(2, 0.05);
  EXPECT_EQ(events.back(), "Breathe");  // 0.1 s into the idle
}

// The frames needed are 0.4 s divided by what one frame adds to the swing: 0.05 s times the
// animator's speed, times "AttackSpeed", and times the time scale in Scaled mode only. With both
// speeds at 2 a frame adds 0.2 s, so the impact comes in frame 2; at time scale 0.5 a frame adds
// 0.025 s, so it takes 16.
TEST_F(AnimatorFixture, TheImpactFollowsGameTimeOrRealTimeAndTheSpeeds) {
  const struct {
    float timeScale;
    AnimatorUpdateMode mode;
    float speed;
    float attackSpeed;
    int framesToImpact;  // of 0.05 s real time; 0: never within a second
  } cases[] = {
      {1, AnimatorUpdateMode::Scaled, 1, 1, 8},   {0.5F, AnimatorUpdateMode::Scaled, 1, 1, 16},
      {0, AnimatorUpdateMode::Scaled, 1, 1, 0},   {0.5F, AnimatorUpdateMode::Unscaled, 1, 1, 8},
      {0, AnimatorUpdateMode::Unscaled, 1, 1, 8}, {1, AnimatorUpdateMode::Scaled, 2, 1, 4},
      {1, AnimatorUpdateMode::Scaled, 1, 2, 4},   {1, AnimatorUpdateMode::Scaled, 2, 2, 2},
  };
  for (const auto& c : cases) {
    // Ends the swing of the case before. It has to come before SetFloat, because Rebind puts
    // "AttackSpeed" back to its default.
    animator->Rebind();
    engine.SetTimeScale(c.timeScale);
    animator->SetUpdateMode(c.mode);
    animator->SetSpeed(c.speed);
    animator->SetFloat("AttackSpeed", c.attackSpeed);
    animator->SetTrigger("Attack");
    Clear();
    int frames = 0;
    while (frames < 20 && Count("OnAnimatorItemUse") == 0) {
      Frames(1, 0.05);
      ++frames;
    }
    // Without an impact the loop stops at 20 frames, which is turned into 0 to match the table.
    EXPECT_EQ(Count("OnAnimatorItemUse") ? frames : 0, c.framesToImpact)
        << "time scale " << c.timeScale << ", speed " << c.speed << ", attack speed "
        << c.attackSpeed;
  }
}

TEST_F(AnimatorFixture, LoopingClipsRaiseTheirEventsEveryPass) {
  Frames(32, 0.1);
  EXPECT_EQ(events, (Events{"Breathe", "Breathe", "Breathe", "Breathe"}));  // 0.1, 1.1, 2.1, 3.1
  // Normalized time is not wrapped at the end of a pass: 3.2 s of a 1 s clip give 3.2, not 0.2.
  EXPECT_NEAR(animator->NormalizedTime(), 3.2F, 1e-4F);
}

TEST_F(AnimatorFixture, ALongFrameRaisesEachEventOnceAndRunsOnInTheNextState) {
  engine.Tick(10);  // ten passes of the idle clip
  EXPECT_EQ(events, Events{"Breathe"});
  Clear();
  animator->SetTrigger("Attack");
  // The swing takes 0.8 s of the frame and "Idle" gets the other 9.2 s. "Breathe" is passed ten
  // times in that span but raised once. The state time counts on over the passes, so it reads 9.2
  // and not 0.2.
  engine.Tick(10);
  EXPECT_EQ(events, (Events{"OnAnimatorItemUse", "SwingDone", "Breathe"}));
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_NEAR(animator->StateTime(), 9.2F, 1e-4F);  // what the swing left of the frame
}

TEST_F(AnimatorFixture, LayersOfWeightZeroAdvanceSilently) {
  EXPECT_EQ(animator->LayerCount(), 2);
  const int water = animator->LayerIndex("Water");
  ASSERT_EQ(water, 1);
  EXPECT_EQ(animator->LayerIndex("Lava"), -1);
  EXPECT_FLOAT_EQ(animator->LayerWeight(water), 0.0F);
  // One second is two passes of the 0.5 s stroke. Its event at 0.25 s is passed twice without
  // being raised, yet the layer's time moves on.
  Frames(10, 0.1);
  EXPECT_EQ(Count("Swim"), 0);
  EXPECT_EQ(animator->CurrentStateName(water), "Swimming");
  EXPECT_NEAR(animator->NormalizedTime(water), 2.0F, 1e-4F);
  animator->SetLayerWeight(water, 1);
  // Continues from 1.0 s to 1.5 s of stroke time, and the passes missed at weight 0 are not made
  // up for.
  Frames(5, 0.1);
  EXPECT_EQ(Count("Swim"), 1);     // at 1.25 s of stroke time
  animator->SetLayerWeight(0, 0);  // the base layer always counts in full
  EXPECT_FLOAT_EQ(animator->LayerWeight(0), 1.0F);
  // Weights are clamped, so 7 becomes 1.
  animator->SetLayerWeight(water, 7);
  EXPECT_FLOAT_EQ(animator->LayerWeight(water), 1.0F);
}

TEST_F(AnimatorFixture, CallbacksMayStopDisableOrDestroyTheAnimator) {
  // Each callback runs at the impact, in the middle of a 10 s frame that would otherwise go on to
  // "SwingDone" and "Breathe". Neither may be raised after it, not even when the callback jumps to
  // "Idle". The destroying case must stay last, since the animator pointer dangles from then on
  // and the next round would use it.
  const struct {
    const char* label;
    std::function<void()> onImpact;
    const char* state;  // after the frame; empty when the animator is gone
  } cases[] = {
      {"disabled", [this] { animator->SetEnabled(false); }, "Swing"},
      {"jumped", [this] { animator->Play("Idle"); }, "Idle"},
      {"destroyed", [this] { scene->DestroyImmediate(&animator->Object()); }, ""},
  };
  for (const auto& c : cases) {
    // Undoes the "disabled" case; the next one needs a running animator.
    animator->SetEnabled(true);
    animator->Rebind();
    Clear();
    const engine::Subscription hook =
        animator->SubscribeEvent("OnAnimatorItemUse", [&] { c.onImpact(); });
    animator->SetTrigger("Attack");
    engine.Tick(10);
    EXPECT_EQ(events, Events{"OnAnimatorItemUse"}) << c.label;
    // An empty state name keeps the check away from the destroyed animator.
    if (*c.state) {
      EXPECT_EQ(animator->CurrentStateName(), c.state) << c.label;
    }
  }
}

TEST_F(AnimatorFixture, PlayJumpsAndRebindStartsOver) {
  animator->SetFloat("AttackSpeed", 3);
  // The last argument is normalized time: half of the 0.8 s clip is 0.4 s. "AttackSpeed" is 3 here
  // to show that the speed does not change the point jumped to.
  animator->Play("Swing", 0, 0.5F);
  EXPECT_NEAR(animator->StateTime(), 0.4F, 1e-6F);
  animator->SetFloat("AttackSpeed", 1);
  Frames(1, 0.05);
  EXPECT_TRUE(events.empty());  // the impact lies at the point jumped to, not after it
  animator->Play("Dance");
  EXPECT_TRUE(engine.GetLog().HasContaining(engine::LogLevel::Warning, "no state \"Dance\""));
  // Moves both values off their defaults, so that Rebind has something to undo: the content gives
  // 1 for "AttackSpeed" and 0 for the weight of "Water".
  animator->SetFloat("AttackSpeed", 3);
  animator->SetLayerWeight(1, 1);
  animator->Rebind();
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator->StateTime(), 0.0F);
  EXPECT_FLOAT_EQ(animator->GetFloat("AttackSpeed"), 1.0F);
  EXPECT_FLOAT_EQ(animator->LayerWeight(1), 0.0F);
}

TEST_F(AnimatorFixture, UnknownOrMistypedParametersWarnOnce) {
  animator->SetTrigger("Atack");
  animator->SetTrigger("Atack");
  EXPECT_FLOAT_EQ(animator->GetFloat("Attack"), 0.0F);
  const auto& log = engine.GetLog();
  // One warning for "Atack", although it was set twice, and one for reading the trigger "Attack"
  // as a float, which yields 0.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2U);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning,
                      "Animator on \"Hands\": parameter \"Atack\" does not exist"));
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, "\"Attack\" is a trigger, not a float"));
  EXPECT_FALSE(animator->IsTriggerSet("Attack"));
}

TEST_F(AnimatorFixture, ConditionsOnBoolsIntsAndFloats) {
  // "Grounded" must default to true, or the transition from any state would lead to "Fall" in the
  // first step. A condition without a mode, as from "Fall" to "Stand", asks for true.
  animator->SetController(AnimatorController::FromJson(Json::parse(R"({
    "parameters": [{"name": "Grounded", "type": "bool", "default": true},
                   {"name": "Combo", "type": "int"}, {"name": "Speed", "type": "float"}],
    "layers": [{"name": "Base", "states": [{"name": "Stand"}, {"name": "Fall"}, {"name": "Run"},
                                           {"name": "Finisher"}],
      "transitions": [
        {"to": "Fall", "conditions": [{"parameter": "Grounded", "mode": "ifNot"}]},
        {"from": "Fall", "to": "Stand", "conditions": [{"parameter": "Grounded"}]},
        {"from": "Stand", "to": "Run",
         "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.5}]},
        {"from": "Run", "to": "Stand",
         "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 0.5}]},
        {"from": "Stand", "to": "Finisher",
         "conditions": [{"parameter": "Combo", "mode": "equals", "threshold": 3}]}]}]
  })")));
  // The steps build on each other: each starts in the state and with the parameters the last one
  // left. The final step sets "Combo" back to 0, because a leftover 3 would open the way from
  // "Stand" on to "Finisher".
  const struct {
    std::function<void(Animator&)> set;
    const char* state;
  } steps[] = {
      {[](Animator& a) { a.SetFloat("Speed", 1); }, "Run"},
      {[](Animator& a) { a.SetFloat("Speed", 0.2F); }, "Stand"},
      {[](Animator& a) { a.SetInt("Combo", 2); }, "Stand"},
      {[](Animator& a) { a.SetInt("Combo", 3); }, "Finisher"},
      {[](Animator& a) { a.SetBool("Grounded", false); }, "Fall"},  // from any state
      {[](Animator&) {}, "Fall"},                                   // and no re-entry
      {[](Animator& a) { a.SetInt("Combo", 0), a.SetBool("Grounded", true); }, "Stand"},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    steps[i].set(*animator);
    animator->Advance(0.02F);
    EXPECT_EQ(animator->CurrentStateName(), steps[i].state) << "step " << i;
  }
}

TEST_F(AnimatorFixture, ControllersBuiltInCodeCallBackAtTheEndOfAShow) {
  AnimatorDefinition def;
  def.parameters.emplace_back().name = "Show";
  def.parameters.back().type = ParameterType::Trigger;
  Clip show{"Show", 0.3F, false, {}};
  // Lands at 0.3 s, the clip's end. The event must be added before the clip is copied into the
  // definition.
  show.AddEventAtNormalizedTime("_Show", 1);
  def.clips = {show};
  LayerDef layer;
  layer.name = "Base";
  // No default state is named, so the layer starts in the first one, "Hidden".
  for (const char* name : {"Hidden", "Showing", "Shown"}) layer.states.emplace_back().name = name;
  layer.states[1].clip = "Show";
  TransitionDef open;
  open.from = "Hidden";
  open.to = "Showing";
  open.conditions.emplace_back().parameter = "Show";
  TransitionDef done;
  done.from = "Showing";
  done.to = "Shown";
  done.exitTime = 1.0F;
  layer.transitions = {open, done};
  def.layers = {layer};
  animator->SetController(AnimatorController::Build(def, "View"));
  int shown = 0;
  const engine::Subscription hook = animator->SubscribeEvent("_Show", [&] { ++shown; });
  animator->SetTrigger("Show");
  // Five frames reach 0.25 s and the sixth 0.3 s, where the event is raised and the exit time
  // leads to "Shown". That state has no clip and no transition out, so the count stays at 1.
  Frames(5, 0.05);
  EXPECT_EQ(shown, 0);
  Frames(1, 0.05);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(animator->CurrentStateName(), "Shown");
  Frames(10, 0.05);
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace animation_test
