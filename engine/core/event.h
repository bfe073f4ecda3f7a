#pragma once
// Multicast events with listener identity.
//
// A listener is an `Action`: a callback with identity, so the same callback can be added
// twice (it is then called twice) and removed one occurrence at a time (the last one
// first). `Invoke` calls the listeners as they were when the call began: listeners added
// or removed by a listener take effect from the next call. Scratch buffers are kept per
// nesting depth; the outermost one is sized as listeners are added, so an event invokes
// without allocating unless it is invoked again from inside one of its own listeners.

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

// Freed blocks of a few sizes, kept for the next callable of that size: actions come and go
// with every subscription, and once a game has warmed up they are made without the heap.
// One set of lists per thread (events are used on the main thread); larger blocks go to the
// heap directly.
class ActionBlocks {
 public:
  static void* Take(std::size_t size) {
    const int c = ClassOf(size);
    if (c < 0) return ::operator new(size);
    Block*& head = Heads()[c];
    if (!head) return ::operator new(kSizes[c]);
    Block* block = head;
    head = block->next;
    return block;
  }
  static void Give(void* p, std::size_t size) noexcept {
    const int c = ClassOf(size);
    if (c < 0) {
      ::operator delete(p);
      return;
    }
    Block*& head = Heads()[c];
    head = ::new (p) Block{head};
  }

 private:
  struct Block {
    Block* next;
  };
  static constexpr std::size_t kSizes[] = {32, 64, 128, 256};
  static constexpr int kClasses = 4;
  static int ClassOf(std::size_t size) {
    for (int c = 0; c < kClasses; ++c) {
      if (size <= kSizes[c]) return c;
    }
    return -1;
  }
  // Trivially destructible, so blocks stay reachable until the program ends.
  static Block** Heads() {
    thread_local Block* heads[kClasses] = {};
    return heads;
  }
};

}  // namespace detail

template <typename... Args>
class Action {
 public:
  Action() = default;
  template <typename F>
  requires std::is_invocable_v<F&, Args...> &&(!std::is_same_v<std::decay_t<F>, Action>)
      // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): constrained away from Action
      Action(F&& f)  // NOLINT(google-explicit-constructor): a lambda is an action
  {
    using Fn = std::decay_t<F>;
    if constexpr (std::is_constructible_v<bool, const Fn&>) {
      if (!static_cast<bool>(f)) return;  // an empty function or null pointer: no action
    }
    static_assert(alignof(Holder<Fn>) <= alignof(std::max_align_t));
    void* block = detail::ActionBlocks::Take(sizeof(Holder<Fn>));
    try {
      fn_ = ::new (block) Holder<Fn>(std::forward<F>(f));
    } catch (...) {
      detail::ActionBlocks::Give(block, sizeof(Holder<Fn>));
      throw;
    }
  }
  Action(const Action& other) noexcept : fn_(other.fn_) {
    if (fn_) ++fn_->refs;
  }
  Action(Action&& other) noexcept : fn_(std::exchange(other.fn_, nullptr)) {}
  Action& operator=(const Action& other) noexcept {
    if (this != &other) Action(other).Swap(*this);
    return *this;
  }
  Action& operator=(Action&& other) noexcept {
    Action(std::move(other)).Swap(*this);
    return *this;
  }
  ~Action() {
    if (fn_ && --fn_->refs == 0) fn_->Destroy();
  }

  void operator()(Args... args) const {
    if (fn_) fn_->Call(args...);
  }
  explicit operator bool() const { return fn_ != nullptr; }
  // Copies are the same action; two actions made from equal callables are not.
  bool operator==(const Action& other) const { return fn_ == other.fn_; }

 private:
  // The callable, shared by the copies of an action and counted by them.
  struct Callable {
    Callable() = default;
    Callable(const Callable&) = delete;
    Callable& operator=(const Callable&) = delete;
    virtual ~Callable() = default;
    virtual void Call(Args... args) = 0;
    // Ends the callable and gives its block back.
    virtual void Destroy() noexcept = 0;
    std::size_t refs = 1;
  };
  template <typename Fn>
  class Holder final : public Callable {
   public:
    template <typename F>
    // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): made only from callables
    explicit Holder(F&& f) : fn_(std::forward<F>(f)) {}
    void Call(Args... args) override { fn_(args...); }
    void Destroy() noexcept override {
      this->~Holder();
      detail::ActionBlocks::Give(this, sizeof(Holder));
    }

   private:
    Fn fn_;
  };

  void Swap(Action& other) noexcept { std::swap(fn_, other.fn_); }

  Callable* fn_ = nullptr;
};

// Removes its listener when destroyed or reset. Safe to outlive the event. The removal is
// kept in the subscription itself when it is small (an event's is), so subscribing makes
// no allocation.
class Subscription {
 public:
  Subscription() = default;
  template <typename F>
  requires std::is_invocable_v<F&> &&(!std::is_same_v<std::decay_t<F>, Subscription>)
      // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): constrained away from Subscription
      explicit Subscription(F&& remove) {
    using Fn = std::decay_t<F>;
    if constexpr (std::is_constructible_v<bool, const Fn&>) {
      if (!static_cast<bool>(remove)) return;
    }
    if constexpr (kFitsInline<Fn>) {
      ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(remove));
      ops_ = &kInlineOps<Fn>;
    } else {
      ::new (static_cast<void*>(storage_)) Fn*(new Fn(std::forward<F>(remove)));
      ops_ = &kBoxedOps<Fn>;
    }
  }
  Subscription(Subscription&& other) noexcept { TakeFrom(other); }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      TakeFrom(other);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Runs the removal once; the subscription is inactive while it runs.
  void Reset() {
    if (!ops_) return;
    alignas(std::max_align_t) unsigned char local[kInline];
    const Ops* ops = std::exchange(ops_, nullptr);
    ops->relocate(storage_, local);
    struct Done {
      const Ops* ops;
      void* at;
      ~Done() { ops->destroy(at); }
    } done{ops, local};
    ops->run(local);
  }
  bool Active() const { return ops_ != nullptr; }

 private:
  static constexpr std::size_t kInline = 48;
  struct Ops {
    void (*run)(void*);
    void (*destroy)(void*) noexcept;
    void (*relocate)(void* from, void* to) noexcept;  // and destroys `from`
  };
  template <typename Fn>
  static constexpr bool kFitsInline =
      sizeof(Fn) <= kInline &&
      alignof(Fn) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<Fn>;
  template <typename Fn>
  static constexpr Ops kInlineOps{[](void* p) { (*static_cast<Fn*>(p))(); },
                                  [](void* p) noexcept { static_cast<Fn*>(p)->~Fn(); },
                                  [](void* from, void* to) noexcept {
                                    ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
                                    static_cast<Fn*>(from)->~Fn();
                                  }};
  template <typename Fn>
  static constexpr Ops kBoxedOps{
      [](void* p) { (**static_cast<Fn**>(p))(); },
      [](void* p) noexcept { delete *static_cast<Fn**>(p); },
      [](void* from, void* to) noexcept { ::new (to) Fn*(*static_cast<Fn**>(from)); }};

  void TakeFrom(Subscription& other) noexcept {
    if (!other.ops_) return;
    ops_ = std::exchange(other.ops_, nullptr);
    ops_->relocate(other.storage_, storage_);
  }

  alignas(std::max_align_t) unsigned char storage_[kInline];
  const Ops* ops_ = nullptr;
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

  // The outermost call's snapshot grows with the listeners here, so the frames that invoke
  // an event for the first time do not allocate.
  void AddListener(const Listener& listener) {
    if (!listener) return;
    State& state = *state_;
    state.listeners.push_back(listener);
    if (state.scratch.empty()) state.scratch.emplace_back();
    if (state.depth == 0) state.scratch.front().reserve(state.listeners.capacity());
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
