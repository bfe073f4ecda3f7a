/*
 * Checks the rules of events: listeners run in the order they were added, each call works on a
 * snapshot of the list, and removal takes out one occurrence. Actions are shared handles to a
 * callable, which is how a listener is found again for removal. Subscriptions remove their
 * listener when reset or destroyed, and may outlive the event.
 */
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace {

TEST(Event, SameListenerTwiceIsCalledTwiceAndRemovedOneAtATime) {
  engine::Event<int> e;
  int sum = 0;
  // The action is kept in a variable because removal needs the same action that was added.
  engine::Action<int> add = [&](int v) { sum += v; };
  e.AddListener(add);
  e.AddListener(add);
  e.Invoke(1);
  EXPECT_EQ(sum, 2);
  e.RemoveListener(add);
  e.Invoke(1);
  EXPECT_EQ(sum, 3);
  e.RemoveListener(add);
  e.RemoveListener(add);  // absent: nothing happens
  e.Invoke(1);
  EXPECT_EQ(sum, 3);
}

TEST(Event, RemovesTheLastOccurrenceAndKeepsOrder) {
  engine::Event<> e;
  std::string log;
  engine::Action<> a = [&] { log += "a"; };
  engine::Action<> b = [&] { log += "b"; };
  e.AddListener(a);
  e.AddListener(b);
  e.AddListener(a);
  e.RemoveListener(a);
  e.Invoke();
  // The list was a, b, a. Taking out the last a leaves "ab"; taking out the first would give "ba".
  EXPECT_EQ(log, "ab");
}

TEST(Event, InvokesOverTheListenersAsTheyWereWhenTheCallBegan) {
  engine::Event<> e;
  std::string log;
  engine::Action<> late = [&] { log += "late"; };
  engine::Action<> second = [&] { log += "second;"; };
  engine::Action<> first = [&] {
    log += "first;";
    e.RemoveListener(second);  // already in this call's snapshot: still called
    e.AddListener(late);       // not in this call's snapshot
  };
  e.AddListener(first);
  e.AddListener(second);
  e.Invoke();
  EXPECT_EQ(log, "first;second;");
}

TEST(Event, NestedInvokeSeesItsOwnSnapshot) {
  engine::Event<int> e;
  std::string log;
  engine::Action<int> l = [&](int depth) {
    log += std::to_string(depth);
    // Each level writes its depth before it calls the next, and depth 2 ends the nesting.
    if (depth < 2) e.Invoke(depth + 1);
  };
  e.AddListener(l);
  e.Invoke(0);
  EXPECT_EQ(log, "012");
}

TEST(Event, SubscriptionRemovesOnDestructionAndMayOutliveTheEvent) {
  int calls = 0;
  engine::Subscription outlives;
  {
    engine::Event<> e;
    {
      auto s = e.Subscribe([&] { ++calls; });
      e.Invoke();
    }
    e.Invoke();
    // The second call came after s left its scope, so it reached no listener.
    EXPECT_EQ(calls, 1);
    outlives = e.Subscribe([&] { ++calls; });
  }
  outlives.Reset();  // the event is gone: must not crash
  EXPECT_FALSE(outlives.Active());
}

TEST(Event, ListenerMayDestroyTheEventOwner) {
  auto owner = std::make_unique<engine::Event<>>();
  int calls = 0;
  engine::Action<> kill = [&] {
    ++calls;
    owner.reset();
  };
  engine::Action<> after = [&] { ++calls; };
  owner->AddListener(kill);
  owner->AddListener(after);
  owner->Invoke();
  // kill destroys the event in the middle of its own call, yet the second listener still runs: the
  // snapshot must not live inside the event.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(owner, nullptr);
}

}  // namespace

namespace {

TEST(Event, CopiesOfAnActionShareOneCallable) {
  int calls = 0;
  engine::Action<> counter = [n = 0, &calls]() mutable { calls = ++n; };
  const engine::Action<> copy = counter;  // NOLINT(performance-unnecessary-copy-initialization)
  counter();
  copy();
  // The counter n lives in the shared callable, so the copy counts on from 1 to 2. With a callable
  // each, calls would end at 1.
  EXPECT_EQ(calls, 2);  // one count, not two
  EXPECT_TRUE(counter == copy);
  EXPECT_FALSE(counter == engine::Action<>([] {}));
  EXPECT_FALSE(engine::Action<>(std::function<void()>()));  // an empty function adds nothing
}

TEST(Event, SubscriptionsOfAnySizeRemoveOnceAndMove) {
  engine::Event<> e;
  int calls = 0;
  engine::Action<> count = [&calls] { ++calls; };
  e.AddListener(count);
  e.AddListener(count);
  // A removal too large to keep inline, moved twice before it runs.
  std::string big(200, 'x');
  int removed = 0;
  engine::Subscription s([&e, &removed, count, big, pad = std::array<double, 8>{}] {
    e.RemoveListener(count);
    // A wrong capture would add 100, so a final 1 shows both that the removal ran once and that
    // its data survived the moves.
    removed += big.size() == 200 && pad.size() == 8 ? 1 : 100;  // the captures came along
  });
  engine::Subscription moved = std::move(s);
  EXPECT_FALSE(s.Active());  // NOLINT(bugprone-use-after-move): moved-from reads inactive
  engine::Subscription again;
  again = std::move(moved);
  EXPECT_TRUE(again.Active());
  again.Reset();
  // The second reset must do nothing; running the removal again would also take out the other
  // occurrence.
  again.Reset();
  EXPECT_EQ(removed, 1);
  e.Invoke();
  EXPECT_EQ(calls, 1);  // one of the two occurrences is gone

  engine::Subscriptions all;
  for (int i = 0; i < 3; ++i) all += e.Subscribe(count);
  e.Invoke();
  // One listener is left from before and three are subscribed, so this call adds 4 to the earlier
  // 1.
  EXPECT_EQ(calls, 5);
  all.Clear();
  EXPECT_EQ(e.ListenerCount(), 1U);
}

}  // namespace
