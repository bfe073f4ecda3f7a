#pragma once
// Tweens: values of components animated over time, with eases, delays, loops, sequences and
// completion callbacks.
//
//   tweens.Fade(image, 0.0F, 0.5F).SetEase(Ease::InCubic).OnComplete([&] { ... });
//   tweens.Sequence().Append(tweens.Color(image, black, 0.35F))
//                    .AppendCallback([&] { ... })
//                    .Append(tweens.Color(image, clear, 0.35F));
//
// A tween starts on the first advance after it was made and takes its start value from its
// target at that moment (after its delay); so a tween appended to a sequence starts from the
// value its predecessor left. Tweens run on game (scaled) time unless set to real time, which
// popups shown while the game is paused need. A tween whose target component is destroyed
// stops without completing. `Tweens` is advanced by the engine after every frame, or by hand.
//
// Typed tweens work on any component with the matching public field: `color` (colour and
// fade), `alpha` (fade), `anchoredPosition` (move), `scale` (scale), `fillAmount` (fill).
// Starting a tween allocates nothing once the pool has grown to the number of tweens that
// run at once (callbacks with large captures aside).

#include <glm/glm.hpp>

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace engine::tween {

// Restart: every loop runs from the start value to the end value
// Yoyo: odd loops run back from the end value to the start value
#define ENGINE_TWEEN_LOOP_TYPES(X) \
  X(Restart, 0)                    \
  X(Yoyo, 1)
ENGINE_NAMED_ENUM(LoopType, std::uint8_t, ENGINE_TWEEN_LOOP_TYPES);

// How a tween reads and writes the value of its target (up to four floats). Plain function
// pointers, so that a typed tween carries no allocated closure.
struct Channel {
  glm::vec4 (*read)(Component& target) = nullptr;
  void (*write)(Component& target, const glm::vec4& value) = nullptr;
};

template <typename T>
concept HasColor = requires(T& t) {
  { t.color } -> std::same_as<glm::vec4&>;
};
template <typename T>
concept HasAlpha = requires(T& t) {
  { t.alpha } -> std::same_as<float&>;
};
template <typename T>
concept HasAnchoredPosition = requires(T& t) {
  { t.anchoredPosition } -> std::same_as<glm::vec2&>;
};
template <typename T>
concept HasScale = requires(T& t) {
  { t.scale } -> std::same_as<glm::vec2&>;
};
template <typename T>
concept HasFill = requires(T& t) {
  { t.fillAmount } -> std::same_as<float&>;
};
template <typename T>
concept TweenTarget = std::is_base_of_v<Component, T>;

class Tweens;

// A handle on a running tween or sequence. It reads as inactive once the tween has
// completed or been killed; every call on an inactive handle does nothing.
class Tween {
 public:
  Tween() = default;

  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // Number of loops; -1 loops without end (a sequence plays such a member once).
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Real time ignores the time scale. A member of a sequence follows its sequence.
  Tween& SetRealTime(bool realTime = true);
  Tween& OnComplete(std::function<void()> callback);
  // After each loop, the last one included.
  Tween& OnStepComplete(std::function<void()> callback);

  // Sequences only (made by `Tweens::Sequence`), and only before the sequence starts. A
  // member must be fresh (made this frame, not yet in another sequence) and set up before it
  // is added: its delay and loops fix its place in the timeline.
  Tween& Append(const Tween& member);
  // At the same time as the last member, interval or callback added.
  Tween& Join(const Tween& member);
  Tween& Insert(float at, const Tween& member);
  Tween& AppendInterval(float seconds);
  Tween& AppendCallback(std::function<void()> callback);
  Tween& InsertCallback(float at, std::function<void()> callback);

  // Stops the tween; with `complete` it first jumps to its end and runs its callbacks.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }

  float Duration() const;  // of one loop, without the delay
  float Elapsed() const;   // seconds played, the delay included

  bool operator==(const Tween& other) const {
    return owner_ == other.owner_ && slot_ == other.slot_ && generation_ == other.generation_;
  }

 private:
  friend class Tweens;
  Tween(Tweens* owner, std::shared_ptr<LifeToken> alive, std::uint32_t slot,
        std::uint32_t generation)
      : owner_(owner), alive_(std::move(alive)), slot_(slot), generation_(generation) {}
  Tweens* Owner() const { return alive_ && alive_->alive ? owner_ : nullptr; }

  Tweens* owner_ = nullptr;
  std::shared_ptr<LifeToken> alive_;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

class Tweens {
 public:
  // Advanced by hand (`Advance`).
  Tweens();
  // Advanced after every frame of the engine with its scaled and real frame times, and
  // found among the engine's services. Must not outlive the engine.
  explicit Tweens(Engine& engine);
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;
  ~Tweens();

  // A tween of a target's value through a channel.
  Tween To(Component& target, Channel channel, const glm::vec4& to, float duration);
  // A tween of any float through a getter and a setter; it stops when `lifetime` (if any)
  // is destroyed, and `Kill(*lifetime)` kills it.
  Tween Float(std::function<float()> get, std::function<void(float)> set, float to, float duration,
              Component* lifetime = nullptr);
  Tween Sequence();
  // Calls back after a delay (a sequence holding only the callback).
  Tween DelayedCall(float seconds, std::function<void()> callback);

  template <typename T>
  requires TweenTarget<T> && HasColor<T> Tween Color(T& target, const glm::vec4& to,
                                                     float duration) {
    return To(target, {&ReadColor<T>, &WriteColor<T>}, to, duration);
  }
  template <typename T>
  requires TweenTarget<T> &&(HasColor<T> || HasAlpha<T>)Tween
      Fade(T& target, float alpha, float duration) {
    return To(target, {&ReadAlpha<T>, &WriteAlpha<T>}, glm::vec4(alpha), duration);
  }
  template <typename T>
  requires TweenTarget<T> && HasAnchoredPosition<T> Tween Move(T& target, const glm::vec2& to,
                                                               float duration) {
    return To(target, {&ReadPosition<T>, &WritePosition<T>}, glm::vec4(to, 0, 0), duration);
  }
  template <typename T>
  requires TweenTarget<T> && HasScale<T> Tween Scale(T& target, const glm::vec2& to,
                                                     float duration) {
    return To(target, {&ReadScale<T>, &WriteScale<T>}, glm::vec4(to, 0, 0), duration);
  }
  template <typename T>
  requires TweenTarget<T> && HasFill<T> Tween Fill(T& target, float to, float duration) {
    return To(target, {&ReadFill<T>, &WriteFill<T>}, glm::vec4(to), duration);
  }

  // Moves every running tween on by its clock's delta.
  void Advance(float scaledDelta, float realDelta);

  // Kills the tweens on a target (sequences with a member on it included); returns how many.
  int Kill(const Component& target, bool complete = false);
  void KillAll(bool complete = false);
  bool IsTweening(const Component& target) const;
  std::size_t ActiveCount() const;

 private:
  friend class Tween;
  struct Node;
  static constexpr std::uint32_t kNone = UINT32_MAX;

  template <typename T>
  static glm::vec4 ReadColor(Component& c) {
    return static_cast<T&>(c).color;
  }
  template <typename T>
  static void WriteColor(Component& c, const glm::vec4& v) {
    static_cast<T&>(c).color = v;
  }
  template <typename T>
  static glm::vec4 ReadAlpha(Component& c) {
    if constexpr (HasAlpha<T>) {
      return glm::vec4(static_cast<T&>(c).alpha);
    } else {
      return glm::vec4(static_cast<T&>(c).color.a);
    }
  }
  template <typename T>
  static void WriteAlpha(Component& c, const glm::vec4& v) {
    if constexpr (HasAlpha<T>) {
      static_cast<T&>(c).alpha = v.x;
    } else {
      static_cast<T&>(c).color.a = v.x;
    }
  }
  template <typename T>
  static glm::vec4 ReadPosition(Component& c) {
    return glm::vec4(static_cast<T&>(c).anchoredPosition, 0, 0);
  }
  template <typename T>
  static void WritePosition(Component& c, const glm::vec4& v) {
    static_cast<T&>(c).anchoredPosition = glm::vec2(v);
  }
  template <typename T>
  static glm::vec4 ReadScale(Component& c) {
    return glm::vec4(static_cast<T&>(c).scale, 0, 0);
  }
  template <typename T>
  static void WriteScale(Component& c, const glm::vec4& v) {
    static_cast<T&>(c).scale = glm::vec2(v);
  }
  template <typename T>
  static glm::vec4 ReadFill(Component& c) {
    return glm::vec4(static_cast<T&>(c).fillAmount);
  }
  template <typename T>
  static void WriteFill(Component& c, const glm::vec4& v) {
    static_cast<T&>(c).fillAmount = v.x;
  }

  Node* Find(std::uint32_t slot, std::uint32_t generation) const;
  Node* Find(const Tween& handle) const;
  std::uint32_t NewNode();
  Tween HandleOf(std::uint32_t slot);
  void AddMember(Node& sequence, const Tween& member, double at);
  void AddCallback(Node& sequence, std::function<void()> callback, double at);
  void Step(std::uint32_t slot, double delta);
  void Render(Node& node, double position);
  void RenderLoop(Node& node, double time, bool forward);
  void RenderSequence(Node& node, double time, bool forward);
  void RewindMembers(Node& node);
  void Finish(Node& node);
  void KillNode(Node& node, bool complete);
  bool Targets(const Node& node, const Component& target) const;
  void Compact();
  void Free(std::uint32_t slot);
  void Error(const char* text) const;

  std::vector<std::unique_ptr<Node>> nodes_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> active_;  // top-level tweens in order of creation
  int advancing_ = 0;
  std::shared_ptr<LifeToken> alive_ = std::make_shared<LifeToken>();
  Engine* engine_ = nullptr;
  Log* log_ = nullptr;
  Subscription frame_;
};

}  // namespace engine::tween
