#pragma once
// Multicast events with listener identity.
//
// A listener is an `Action`: a callback with identity, so the same callback can be added
// twice (it is then called twice) and removed one occurrence at a time (the last one
// first). `Invoke` calls the listeners as they were when the call began: listeners added
// or removed by a listener take effect from the next call. Scratch buffers are kept per
// nesting depth, so a warmed-up event invokes without allocating.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Action {
 public:
  Action() = default;
  template <typename F>
  requires std::is_invocable_v<F&, Args...> &&(!std::is_same_v<std::decay_t<F>, Action>)
      // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): constrained away from Action
      Action(F&& f)  // NOLINT(google-explicit-constructor): a lambda is an action
      : fn_(std::make_shared<std::function<void(Args...)>>(std::forward<F>(f))) {}

  void operator()(Args... args) const {
    if (fn_) (*fn_)(args...);
  }
  explicit operator bool() const { return fn_ != nullptr; }
  bool operator==(const Action& other) const { return fn_ == other.fn_; }

 private:
  std::shared_ptr<std::function<void(Args...)>> fn_;
};

// Removes its listener when destroyed or reset. Safe to outlive the event.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> remove) : remove_(std::move(remove)) {}
  Subscription(Subscription&& other) noexcept : remove_(std::exchange(other.remove_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      remove_ = std::exchange(other.remove_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (remove_) std::exchange(remove_, {})();
  }
  bool Active() const { return static_cast<bool>(remove_); }

 private:
  std::function<void()> remove_;
};

// Holds several subscriptions and drops them all at once (a controller's "unsubscribe
// everything I subscribed when enabled").
class Subscriptions {
 public:
  void Add(Subscription s) { items_.push_back(std::move(s)); }
  Subscriptions& operator+=(Subscription s) {
    Add(std::move(s));
    return *this;
  }
  void Clear() { items_.clear(); }
  std::size_t Size() const { return items_.size(); }

 private:
  std::vector<Subscription> items_;
};

template <typename... Args>
class Event {
 public:
  using Listener = Action<Args...>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  void AddListener(const Listener& listener) {
    if (listener) state_->listeners.push_back(listener);
  }

  // Removes the last occurrence of the listener; does nothing when it is absent.
  void RemoveListener(const Listener& listener) {
    auto& ls = state_->listeners;
    for (auto it = ls.rbegin(); it != ls.rend(); ++it) {
      if (*it == listener) {
        ls.erase(std::next(it).base());
        return;
      }
    }
  }

  // Adds a listener that is removed when the returned subscription goes away.
  [[nodiscard]] Subscription Subscribe(Listener listener) {
    AddListener(listener);
    return Subscription([weak = std::weak_ptr<State>(state_), listener] {
      if (auto state = weak.lock()) {
        auto& ls = state->listeners;
        for (auto it = ls.rbegin(); it != ls.rend(); ++it) {
          if (*it == listener) {
            ls.erase(std::next(it).base());
            return;
          }
        }
      }
    });
  }

  void Invoke(Args... args) const {
    auto state = state_;  // a listener may destroy the owner of this event
    if (state->listeners.empty()) return;
    if (state->scratch.size() <= state->depth) state->scratch.emplace_back();
    auto& snapshot = state->scratch[state->depth];
    snapshot.assign(state->listeners.begin(), state->listeners.end());
    ++state->depth;
    struct DepthGuard {
      State& s;
      ~DepthGuard() {
        --s.depth;
        s.scratch[s.depth].clear();
      }
    } guard{*state};
    // Index, not iterator: nested invokes may grow `scratch` and move the buffers.
    const std::size_t level = state->depth - 1;
    const std::size_t count = state->scratch[level].size();
    for (std::size_t i = 0; i < count; ++i) {
      Listener l = state->scratch[level][i];
      l(args...);
    }
  }

  bool HasListeners() const { return !state_->listeners.empty(); }
  std::size_t ListenerCount() const { return state_->listeners.size(); }
  void Clear() { state_->listeners.clear(); }

 private:
  struct State {
    std::vector<Listener> listeners;
    std::vector<std::vector<Listener>> scratch;
    std::size_t depth = 0;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
