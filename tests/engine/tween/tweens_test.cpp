/*
 * Drives tweens with a hand-fed clock and checks the values they write and the order of their
 * callbacks. In the fixture Tweens is not tied to the engine, so time moves only through Advance,
 * and callbacks append to a journal that is compared as a whole. The last but one test attaches
 * Tweens to an engine instead and lets Tick move it. Most tests set a linear ease, so that the
 * expected values are simple fractions of the elapsed time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tweens.h"

namespace {

using engine::tween::Ease;
using engine::tween::LoopType;
using engine::tween::Tween;
using engine::tween::Tweens;

// Something with every field the typed tweens know.
class Target : public engine::Component {
 public:
  // The tests count on these defaults as start values: fades begin at 1, scales at 1 and fills at
  // 0.
  glm::vec4 color{1.0F};
  float alpha = 1.0F;
  glm::vec2 anchoredPosition{0.0F};
  glm::vec2 scale{1.0F};
  float fillAmount = 0.0F;
};

class Tweening : public ::testing::Test {
 protected:
  Tweening() {
    engine.GetLog().SetEcho(false);
    // The scene has to be registered before LoadScene can find it; its setup does nothing.
    engine.RegisterScene(0, "test", [](engine::Scene&) {});
    scene = &engine.LoadScene(0);
    a = Make("a");
    b = Make("b");
  }
  Target* Make(const std::string& name) {
    return scene->CreateObject(name)->AddComponent<Target>();
  }
  // The fake clock: the same delta on both clocks unless told otherwise.
  void Advance(float seconds, int steps = 1) {
    for (int i = 0; i < steps; ++i) tweens.Advance(seconds, seconds);
  }
  // The text is copied into the callback because it runs long after this call has returned.
  std::function<void()> Note(const std::string& what) {
    return [this, what] { journal.push_back(what); };
  }

  // A name before :: is never looked up as a variable, so engine::Scene still means the namespace
  // despite this member. Tweens is declared later and therefore destroyed before the engine.
  engine::Engine engine;
  engine::Scene* scene = nullptr;
  Tweens tweens;
  Target* a = nullptr;
  Target* b = nullptr;
  std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

TEST_F(Tweening, FadesFromTheCurrentValueAndCompletesOnce) {
  Tween t = tweens.Fade(*a, 0.0F, 0.5F).SetEase(Ease::Linear).OnComplete(Note("done"));
  Advance(0.25F);
  EXPECT_FLOAT_EQ(a->alpha, 0.5F);
  EXPECT_TRUE(t.IsActive());
  // 0.55 s in total, past the end of the 0.5 s fade.
  Advance(0.3F);
  EXPECT_FLOAT_EQ(a->alpha, 0.0F);  // lands exactly on the end value
  EXPECT_FALSE(t.IsActive());
  Advance(1.0F);
  EXPECT_EQ(journal, Journal{"done"});
  EXPECT_EQ(tweens.ActiveCount(), 0U);
}

TEST_F(Tweening, TakesItsStartValueWhenItsDelayEnds) {
  tweens.Move(*a, {10.0F, 0.0F}, 1.0F).SetEase(Ease::Linear).SetDelay(0.5F);
  Advance(0.25F);
  EXPECT_EQ(a->anchoredPosition, glm::vec2(0.0F));  // untouched during the delay
  a->anchoredPosition = {4.0F, 0.0F};
  // Reaches the end of the delay exactly, which is when the start value 4 is read. Half of the
  // remaining 6 then gives 7.
  Advance(0.25F);
  Advance(0.5F);
  EXPECT_FLOAT_EQ(a->anchoredPosition.x, 7.0F);  // halfway from 4 to 10
}

// Each pass counts as one loop, so two loops are one trip there and back. At 1.25 s the value is 2
// - 0.25 = 1.75, and an even number of loops ends where it began.
TEST_F(Tweening, YoyoLoopsRunBackAndCountEachLoop) {
  int steps = 0;
  tweens.Scale(*a, {2.0F, 2.0F}, 1.0F)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .OnStepComplete([&] { ++steps; })
      .OnComplete(Note("done"));
  Advance(0.5F);
  EXPECT_FLOAT_EQ(a->scale.x, 1.5F);
  Advance(0.75F);  // a quarter into the way back
  EXPECT_FLOAT_EQ(a->scale.x, 1.75F);
  EXPECT_EQ(steps, 1);
  Advance(1.0F);
  EXPECT_FLOAT_EQ(a->scale.x, 1.0F);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(journal, Journal{"done"});
}

TEST_F(Tweening, EndlessLoopsNeverCompleteUntilKilled) {
  Tween t = tweens.Fill(*a, 1.0F, 1.0F)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Restart)
                .OnComplete(Note("done"));
  Advance(0.5F, 5);  // 2.5 s: half way through the third loop
  EXPECT_FLOAT_EQ(a->fillAmount, 0.5F);
  EXPECT_TRUE(t.IsActive());
  // Killing leaves the value where it is and does not call OnComplete.
  t.Kill();
  Advance(0.25F);
  EXPECT_FLOAT_EQ(a->fillAmount, 0.5F);
  EXPECT_TRUE(journal.empty());
}

TEST_F(Tweening, SequenceRunsItsStepsInOrderAndEachStartsWhereTheLastEnded) {
  const glm::vec4 black{0, 0, 0, 1};
  const glm::vec4 clear{0, 0, 0, 0};
  a->color = clear;
  Tween seq = tweens.Sequence();
  // Timeline: the first colour tween runs from 0 to 0.35 s, "mid" fires at 0.35, the second colour
  // tween and the joined fade run to 0.7, and the interval ends at 0.8. The second colour tween
  // must read its start value when its turn comes; read at creation it would be clear, and alpha
  // would stay 0.
  seq.InsertCallback(0.0F, Note("begin"))
      .Append(tweens.Color(*a, black, 0.35F).SetEase(Ease::Linear).OnComplete(Note("dark")))
      .AppendCallback(Note("mid"))
      .Append(tweens.Color(*a, clear, 0.35F).SetEase(Ease::Linear).OnComplete(Note("light")))
      .Join(tweens.Fade(*b, 0.0F, 0.35F).SetEase(Ease::Linear))
      .AppendInterval(0.1F)
      .OnComplete(Note("finished"));
  EXPECT_FLOAT_EQ(seq.Duration(), 0.8F);
  Advance(0.2F);
  EXPECT_EQ(journal, Journal{"begin"});
  Advance(0.325F);  // 0.525 s: half way through the second colour tween and its partner
  EXPECT_EQ(journal, (Journal{"begin", "dark", "mid"}));
  EXPECT_NEAR(a->color.a, 0.5F, 1e-5F);  // from opaque black, where the first one ended
  EXPECT_NEAR(b->alpha, 0.5F, 1e-5F);
  // 0.725 s: the tweens are over, but the sequence lasts until 0.8.
  Advance(0.2F);
  EXPECT_EQ(journal, (Journal{"begin", "dark", "mid", "light"}));
  EXPECT_TRUE(seq.IsActive());  // the closing interval
  Advance(0.1F);
  EXPECT_EQ(journal, (Journal{"begin", "dark", "mid", "light", "finished"}));
  EXPECT_EQ(a->color, clear);
}

TEST_F(Tweening, OneLongStepRunsEveryStepOfASequenceInOrder) {
  tweens.Sequence()
      .Append(tweens.Fade(*a, 0.0F, 0.3F).OnComplete(Note("first")))
      .AppendCallback(Note("between"))
      .Append(tweens.Fade(*a, 1.0F, 0.3F).OnComplete(Note("second")))
      .OnComplete(Note("end"));
  // Far beyond the 0.6 s of the sequence, so all its steps fall into one update. The second fade
  // still has to run after the first, or alpha would not end at 1.
  Advance(5.0F);
  EXPECT_EQ(journal, (Journal{"first", "between", "second", "end"}));
  EXPECT_FLOAT_EQ(a->alpha, 1.0F);
}

TEST_F(Tweening, RestartingSequenceReplaysItsMembersAndCallbacksEveryLoop) {
  tweens.Sequence()
      .Append(tweens.Fade(*a, 0.0F, 0.5F).SetEase(Ease::Linear).OnComplete(Note("faded")))
      .AppendCallback(Note("tick"))
      .SetLoops(3)
      .OnComplete(Note("end"));
  Advance(0.75F);  // half way through the second loop: the fade starts over from 1
  // A fade that read its start value again in the second loop would go from 0 to 0 and give 0
  // here.
  EXPECT_FLOAT_EQ(a->alpha, 0.5F);
  Advance(0.85F);  // 1.6 s: three loops done
  EXPECT_EQ(journal, (Journal{"faded", "tick", "faded", "tick", "faded", "tick", "end"}));
  EXPECT_FLOAT_EQ(a->alpha, 0.0F);
}

TEST_F(Tweening, KillByTargetStopsItsTweensAndSequencesOnIt) {
  tweens.Fade(*a, 0.0F, 1.0F).OnComplete(Note("a fade"));
  tweens.Move(*a, {5.0F, 5.0F}, 1.0F);
  tweens.Sequence().Append(tweens.Fill(*a, 1.0F, 1.0F)).OnComplete(Note("a sequence"));
  tweens.Fade(*b, 0.0F, 1.0F).SetEase(Ease::Linear);
  Advance(0.5F);
  EXPECT_TRUE(tweens.IsTweening(*a));
  // The fade, the move and the sequence make three; the fill inside the sequence is not counted on
  // its own.
  EXPECT_EQ(tweens.Kill(*a), 3);
  // Remembered, not computed, because this fade keeps the default ease.
  const float alpha = a->alpha;
  Advance(0.25F);
  EXPECT_FLOAT_EQ(a->alpha, alpha);
  EXPECT_FALSE(tweens.IsTweening(*a));
  EXPECT_FLOAT_EQ(b->alpha, 0.25F);
  EXPECT_TRUE(journal.empty());

  tweens.Fade(*a, 0.2F, 1.0F).OnComplete(Note("completed"));
  EXPECT_EQ(tweens.Kill(*a, true), 1);  // completing jumps to the end and calls back
  EXPECT_FLOAT_EQ(a->alpha, 0.2F);
  EXPECT_EQ(journal, Journal{"completed"});
}

TEST_F(Tweening, ATweenOnADestroyedTargetStopsWithoutCompleting) {
  Target* doomed = Make("doomed");
  Tween alone = tweens.Fade(*doomed, 0.0F, 1.0F).OnComplete(Note("alone"));
  tweens.Sequence()
      .Append(tweens.Fade(*doomed, 0.0F, 0.5F).OnComplete(Note("member")))
      .Join(tweens.Fade(*a, 0.0F, 0.5F).SetEase(Ease::Linear))
      .OnComplete(Note("sequence"));
  Advance(0.1F);
  // The pointer dangles from here on and must not be used again.
  scene->DestroyImmediate(&doomed->Object());
  Advance(0.5F);
  EXPECT_FALSE(alone.IsActive());
  EXPECT_FLOAT_EQ(a->alpha, 0.0F);  // the rest of the sequence ran on
  // Neither "alone" nor "member" may appear: losing the target is not completing. The sequence
  // itself still completes, at 0.6 s.
  EXPECT_EQ(journal, Journal{"sequence"});
}

TEST_F(Tweening, FloatTweenFollowsItsLifetimeComponent) {
  float weight = 0;
  // The getter and setter do not tell whose tween this is, so b is passed along and Kill can find
  // the tween by it.
  tweens.Float([&] { return weight; }, [&](float v) { weight = v; }, 1.0F, 0.25F, b)
      .SetEase(Ease::Linear);
  Advance(0.125F);
  EXPECT_FLOAT_EQ(weight, 0.5F);
  EXPECT_EQ(tweens.Kill(*b), 1);
  Advance(0.125F);
  EXPECT_FLOAT_EQ(weight, 0.5F);
}

TEST_F(Tweening, HandlesOfFinishedTweensStayDeadWhenTheirSlotIsReused) {
  Tween old = tweens.Fade(*a, 0.0F, 0.1F);
  Advance(0.2F);
  Tween fresh = tweens.Fade(*a, 1.0F, 0.1F);
  // A handle that held nothing but its slot would take the new tween for its own.
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(fresh.IsActive());
  old.Kill();  // does nothing to the new tween in the same slot
  EXPECT_TRUE(fresh.IsActive());
}

TEST_F(Tweening, CallbacksMayStartAndKillTweens) {
  Tween second;
  // The callback runs inside Advance, so starting and killing tweens must not upset the update in
  // progress.
  tweens.Fade(*a, 0.0F, 0.1F).OnComplete([&] {
    second = tweens.Fade(*a, 1.0F, 0.1F).SetEase(Ease::Linear);
    tweens.Kill(*b);
  });
  tweens.Fade(*b, 0.0F, 1.0F);
  Advance(0.1F);
  EXPECT_TRUE(second.IsActive());
  EXPECT_FALSE(tweens.IsTweening(*b));
  Advance(0.05F);
  // Half way after 0.05 s: the new tween did not also receive the 0.1 s step that created it.
  EXPECT_FLOAT_EQ(a->alpha, 0.5F);
}

TEST(TweensOnTheEngine, RealTimeTweensRunWhileTheGameIsPaused) {
  engine::Engine engine;
  engine.GetLog().SetEcho(false);
  engine.RegisterScene(0, "test", [](engine::Scene&) {});
  engine::Scene& scene = engine.LoadScene(0);
  auto* game = scene.CreateObject("game")->AddComponent<Target>();
  auto* popup = scene.CreateObject("popup")->AddComponent<Target>();
  Tweens tweens(engine);
  // The constructor registers the object itself as the engine's service.
  EXPECT_EQ(engine.GetServices().Find<Tweens>(), &tweens);
  tweens.Fade(*game, 0.0F, 0.5F).SetEase(Ease::Linear);
  tweens.Fade(*popup, 0.0F, 0.5F).SetEase(Ease::Linear).SetRealTime();
  // A time scale of 0 stops the game clock, while the real one still gets 0.25 s from the tick.
  engine.SetTimeScale(0);
  engine.Tick(0.25);
  EXPECT_FLOAT_EQ(game->alpha, 1.0F);
  EXPECT_FLOAT_EQ(popup->alpha, 0.5F);
  engine.SetTimeScale(1);
  engine.Tick(0.25);
  EXPECT_FLOAT_EQ(game->alpha, 0.5F);
  EXPECT_FLOAT_EQ(popup->alpha, 0.0F);
}

TEST_F(Tweening, AddingAStartedTweenToASequenceIsRefused) {
  Tween running = tweens.Fade(*a, 0.0F, 1.0F).SetEase(Ease::Linear);
  Advance(0.5F);
  Tween seq = tweens.Sequence().Append(running);
  // The refused tween adds no time to the sequence.
  EXPECT_FLOAT_EQ(seq.Duration(), 0.0F);
  Advance(0.25F);
  EXPECT_FLOAT_EQ(a->alpha, 0.25F);  // still runs on its own
}

}  // namespace
