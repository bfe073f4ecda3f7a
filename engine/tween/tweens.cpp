/*
 * Plays property tweens, float tweens and sequences from a pool of nodes that handles name by slot
 * and generation. Advance, run by the engine's after-frame event, steps the live top-level nodes;
 * Step renders a node and finishes it once its total length has passed. Render turns a position
 * into a loop and a fraction, and a sequence renders its members through the same function, so
 * sequences nest. Killing or finishing just marks a node: Compact frees it at the end of the
 * outermost Advance. Callbacks run in the middle of rendering, so the code after one checks the
 * killed flag again.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine::tween {

namespace {

enum class Kind : std::uint8_t { Value, Float, Sequence };

constexpr double kInfinite = std::numeric_limits<double>::infinity();
// A frame that spans more loops than this skips the loops in between (and their callbacks).
constexpr long long kMaxLoopsPerStep = 1000;

}  // namespace

// One entry of a sequence's timeline: a member tween or a callback.
struct SequenceItem {
  double at = 0;
  // Slot of the member tween; left at this value when the entry is a callback.
  std::uint32_t member = UINT32_MAX;
  std::function<void()> callback;
  double rendered = -1;  // member time last rendered in this loop; -1: not touched
  bool completed = false;
};

// One pooled tween or sequence. Nodes are held by pointer, so a reference to one stays valid when
// a callback creates tweens and the vector grows.
struct Tweens::Node {
  std::uint32_t generation = 1;
  bool used = false;
  bool killed = false;
  bool finished = false;
  bool started = false;
  bool member = false;  // owned by a sequence
  bool realTime = false;
  // The last loop's onStepComplete has run, so rendering the end again does not repeat it.
  bool lastStepFired = false;
  // Above zero while this node is being rendered; KillNode then stops it without rendering its
  // end.
  int busy = 0;
  Kind kind = Kind::Value;

  Ref<Component> target;
  bool hasTarget = false;
  Channel channel{};
  std::function<float()> get;
  std::function<void(float)> set;
  glm::vec4 from{0.0F};
  glm::vec4 to{0.0F};

  float duration = 0;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  double position = 0;      // seconds played, delay included
  long long loopIndex = 0;  // the loop being played

  std::vector<SequenceItem> items;  // by time, then in the order added
  double span = 0;                  // one loop of a sequence
  double lastAt = 0;                // where Join places its member
  double sequenceTime = -1;         // time rendered last in this loop; -1: none yet

  std::function<void()> onComplete;
  std::function<void()> onStepComplete;

  double Span() const { return kind == Kind::Sequence ? span : duration; }
  // Whole length with delay and loops; a member of a sequence never loops without end.
  double Total() const {
    const double s = Span();
    // A zero-length tween ends when its delay does, even with endless loops. Otherwise a delay of
    // 0.5, a span of 2 and 3 loops make 6.5.
    if (s <= 0) return delay;
    if (loops < 0) return member ? delay + s : kInfinite;
    return delay + s * loops;
  }
  bool Live() const { return used && !killed && !finished; }
  // Loops count from 0: unless the type is Restart, odd loops play backward.
  bool Forward(long long loop) const { return loopType == LoopType::Restart || loop % 2 == 0; }
};

namespace {
// Runs a callback kept in a node in place of its copy: moved out for the call (the callback
// may set another one) and moved back unless it was replaced.
void Fire(std::function<void()>& slot) {
  if (!slot) return;
  std::function<void()> call = std::move(slot);
  slot = nullptr;
  call();
  if (!slot) slot = std::move(call);
}
}  // namespace

// ---- Tween handle ----

bool Tween::IsActive() const {
  const Tweens* owner = Owner();
  const Tweens::Node* n = owner ? owner->Find(*this) : nullptr;
  return n && n->Live();
}

Tween& Tween::SetEase(Ease ease) {
  if (Tweens* owner = Owner()) {
    if (auto* n = owner->Find(*this)) n->ease = ease;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (Tweens* owner = Owner()) {
    auto* n = owner->Find(*this);
    // The delay is fixed once the tween has started, since Render subtracts it from the position
    // to find the loop.
    if (n && !n->started) n->delay = std::max(0.0F, seconds);
  }
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (Tweens* owner = Owner()) {
    if (auto* n = owner->Find(*this)) {
      n->loops = loops < 0 ? -1 : std::max(1, loops);
      n->loopType = type;
    }
  }
  return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
  if (Tweens* owner = Owner()) {
    if (auto* n = owner->Find(*this)) n->realTime = realTime;
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (Tweens* owner = Owner()) {
    if (auto* n = owner->Find(*this)) n->onComplete = std::move(callback);
  }
  return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
  if (Tweens* owner = Owner()) {
    if (auto* n = owner->Find(*this)) n->onStepComplete = std::move(callback);
  }
  return *this;
}

Tween& Tween::Append(const Tween& member) {
  if (Tweens* owner = Owner()) {
    if (auto* n = owner->Find(*this)) owner->AddMember(*n, member, n->span);
  }
  return *this;
}

Tween& Tween::Join(const Tween& member) {
  if (Tweens* owner = Owner()) {
    if (auto* n = owner->Find(*this)) owner->AddMember(*n, member, n->lastAt);
  }
  return *this;
}

Tween& Tween::Insert(float at, const Tween& member) {
  if (Tweens* owner = Owner()) {
    if (auto* n = owner->Find(*this)) owner->AddMember(*n, member, std::max(0.0F, at));
  }
  return *this;
}

Tween& Tween::AppendInterval(float seconds) {
  if (Tweens* owner = Owner()) {
    auto* n = owner->Find(*this);
    if (n && n->kind == Kind::Sequence && !n->started) {
      // With a span of 2, an interval of 1 puts a following Join at 2 and a following Append at 3.
      n->lastAt = n->span;
      n->span += std::max(0.0F, seconds);
    }
  }
  return *this;
}

Tween& Tween::AppendCallback(std::function<void()> callback) {
  if (Tweens* owner = Owner()) {
    if (auto* n = owner->Find(*this)) owner->AddCallback(*n, std::move(callback), n->span);
  }
  return *this;
}

Tween& Tween::InsertCallback(float at, std::function<void()> callback) {
  if (Tweens* owner = Owner()) {
    if (auto* n = owner->Find(*this)) {
      owner->AddCallback(*n, std::move(callback), std::max(0.0F, at));
    }
  }
  return *this;
}

void Tween::Kill(bool complete) {
  if (Tweens* owner = Owner()) {
    auto* n = owner->Find(*this);
    if (n && n->Live() && !n->member) owner->KillNode(*n, complete);
  }
}

float Tween::Duration() const {
  const Tweens* owner = Owner();
  const auto* n = owner ? owner->Find(*this) : nullptr;
  return n ? static_cast<float>(n->Span()) : 0.0F;
}

float Tween::Elapsed() const {
  const Tweens* owner = Owner();
  const auto* n = owner ? owner->Find(*this) : nullptr;
  return n ? static_cast<float>(n->position) : 0.0F;
}

// ---- Tweens ----

Tweens::Tweens() = default;

Tweens::Tweens(Engine& engine) : engine_(&engine), log_(&engine.GetLog()) {
  frame_ = engine.OnAfterFrame().Subscribe([this] {
    const Time& time = engine_->GetTime();
    Advance(time.deltaTime, time.unscaledDeltaTime);
  });
  engine.GetServices().Add<Tweens>(*this);
}

Tweens::~Tweens() {
  // Handles share this flag, so ones that outlive the Tweens can find out that it is gone.
  alive_->alive = false;
  if (engine_ && engine_->GetServices().Find<Tweens>() == this) {
    engine_->GetServices().Remove<Tweens>();
  }
}

void Tweens::Error(const char* text) const {
  if (log_) log_->Error(text);
}

Tweens::Node* Tweens::Find(std::uint32_t slot, std::uint32_t generation) const {
  if (slot >= nodes_.size()) return nullptr;
  Node* n = nodes_[slot].get();
  // Finished and killed nodes are still found until Compact frees them, so callers that need a
  // running tween also test Live.
  return n->used && n->generation == generation ? n : nullptr;
}

Tweens::Node* Tweens::Find(const Tween& handle) const {
  return handle.owner_ == this ? Find(handle.slot_, handle.generation_) : nullptr;
}

std::uint32_t Tweens::NewNode() {
  std::uint32_t slot = 0;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(std::make_unique<Node>());
  }
  nodes_[slot]->used = true;
  active_.push_back(slot);
  return slot;
}

Tween Tweens::HandleOf(std::uint32_t slot) {
  return Tween(this, alive_, slot, nodes_[slot]->generation);
}

// The start value is not read here but at the first render after the delay, so the tween sets off
// from whatever the channel holds then. A negative duration counts as 0 and jumps straight to the
// end value.
Tween Tweens::To(Component& target, Channel channel, const glm::vec4& to, float duration) {
  const std::uint32_t slot = NewNode();
  Node& n = *nodes_[slot];
  n.kind = Kind::Value;
  n.target = target.Handle();
  n.hasTarget = true;
  n.channel = channel;
  n.to = to;
  n.duration = std::max(0.0F, duration);
  return HandleOf(slot);
}

Tween Tweens::Float(std::function<float()> get, std::function<void(float)> set, float to,
                    float duration, Component* lifetime) {
  const std::uint32_t slot = NewNode();
  Node& n = *nodes_[slot];
  n.kind = Kind::Float;
  n.get = std::move(get);
  n.set = std::move(set);
  // With a lifetime component the tween stops once that component is gone; without one it runs
  // until it ends or is killed.
  if (lifetime) {
    n.target = lifetime->Handle();
    n.hasTarget = true;
  }
  n.to = glm::vec4(to);
  n.duration = std::max(0.0F, duration);
  return HandleOf(slot);
}

Tween Tweens::Sequence() {
  const std::uint32_t slot = NewNode();
  nodes_[slot]->kind = Kind::Sequence;
  return HandleOf(slot);
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> callback) {
  Tween t = Sequence();
  // The interval sets the span and the callback sits at its end; with 0 seconds it fires at the
  // first render.
  t.AppendInterval(seconds).AppendCallback(std::move(callback));
  return t;
}

void Tweens::AddMember(Node& sequence, const Tween& member, double at) {
  Node* m = Find(member);
  if (sequence.kind != Kind::Sequence || sequence.started) {
    Error("A tween can only be added to a sequence that has not started");
    return;
  }
  if (!m || !m->Live() || m->member || m->started || m->position > 0 || m == &sequence) {
    Error("Only a fresh tween can be added to a sequence");
    return;
  }
  m->member = true;  // leaves the top-level list at the next compaction
  SequenceItem item;
  item.at = at;
  item.member = member.slot_;
  // Read after `member` is set, so an endless tween counts as one loop and the span stays finite.
  // The length is measured now: a delay or loop count set on the member later does not move the
  // sequence's end.
  const double end = at + m->Total();
  // Keep the timeline sorted; items at the same time run in the order they were added.
  auto pos = std::find_if(sequence.items.begin(), sequence.items.end(),
                          [&](const auto& i) { return i.at > at; });
  sequence.items.insert(pos, std::move(item));
  sequence.lastAt = at;
  sequence.span = std::max(sequence.span, end);
}

void Tweens::AddCallback(Node& sequence, std::function<void()> callback, double at) {
  if (sequence.kind != Kind::Sequence || sequence.started) {
    Error("A callback can only be added to a sequence that has not started");
    return;
  }
  SequenceItem item;
  item.at = at;
  item.callback = std::move(callback);
  // Inserting before the first later item keeps equal times in the order added: a callback at 1
  // put into 0, 1, 2 goes before the 2.
  auto pos = std::find_if(sequence.items.begin(), sequence.items.end(),
                          [&](const auto& i) { return i.at > at; });
  sequence.items.insert(pos, std::move(item));
  sequence.lastAt = at;
  sequence.span = std::max(sequence.span, at);
}

void Tweens::Advance(float scaledDelta, float realDelta) {
  ++advancing_;
  // Tweens made by callbacks during this pass start at the next one.
  const std::size_t count = active_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Read by index, because a callback may add a tween and make active_ reallocate.
    const std::uint32_t slot = active_[i];
    const Node& n = *nodes_[slot];
    if (!n.Live() || n.member) continue;
    Step(slot, std::max(0.0F, n.realTime ? realDelta : scaledDelta));
  }
  --advancing_;
  Compact();
}

void Tweens::Step(std::uint32_t slot, double delta) {
  Node& n = *nodes_[slot];
  n.position += delta;
  ++n.busy;
  Render(n, n.position);
  --n.busy;
  if (n.Live() && n.position >= n.Total()) Finish(n);
}

void Tweens::Finish(Node& n) {
  // Marked first, so inside the callback the tween already counts as inactive and killing it has
  // no effect. The callback is moved out for good, so it runs once.
  n.finished = true;
  std::function<void()> done = std::move(n.onComplete);
  n.onComplete = nullptr;
  if (done) done();
}

void Tweens::Render(Node& n, double position) {
  if (n.killed) return;
  if (n.hasTarget && !n.target) {
    n.killed = true;  // the target is gone: stop without completing
    return;
  }
  const double local = position - n.delay;
  if (local < 0) {
    if (n.started) RenderLoop(n, 0, true);  // a sequence running back over the delay
    return;
  }
  if (!n.started) {
    // The start value is captured once. RewindMembers leaves `started` set, so a repeating
    // sequence replays its members from the same values.
    n.started = true;
    if (n.kind == Kind::Value) n.from = n.channel.read(*n.target);
    if (n.kind == Kind::Float) n.from = glm::vec4(n.get ? n.get() : 0.0F);
  }
  const double span = n.Span();
  const bool finite = n.loops >= 0 || n.member;
  const long long loops = n.loops < 0 ? 1 : n.loops;
  if (span <= 0) {
    // RenderLoop takes a zero span as finished and writes the end value; a sequence runs its
    // entries at time 0.
    RenderLoop(n, 0, true);
    if (!n.killed && !n.lastStepFired) {
      n.lastStepFired = true;
      Fire(n.onStepComplete);
    }
    return;
  }
  long long loop = 0;
  double fraction = 0;
  const bool ended = finite && local >= span * static_cast<double>(loops);
  if (ended) {
    // Holds the end of the last loop; dividing would give the start of a loop that does not exist.
    // With two back-and-forth loops the last one plays backward, so the tween ends on its start
    // value.
    loop = loops - 1;
    fraction = 1;
  } else {
    // A span of 2 and a local time of 5 give q = 2.5: loop 2, halfway through.
    const double q = local / span;
    loop = static_cast<long long>(std::floor(q));
    fraction = q - static_cast<double>(loop);
  }
  // Leaves one loop to close below, so the step callback fires once for the whole jump.
  if (loop - n.loopIndex > kMaxLoopsPerStep) n.loopIndex = loop - 1;
  while (n.loopIndex < loop) {  // loops that ended since the last render
    const bool forward = n.Forward(n.loopIndex);
    // Rendered at its very end, so a long frame still reaches the final values and, going forward,
    // the sequence callbacks it would jump over.
    RenderLoop(n, forward ? span : 0, forward);
    if (n.killed) return;
    ++n.loopIndex;
    Fire(n.onStepComplete);
    if (n.killed) return;
    // A backward loop needs the members as the forward one left them, so the rewind waits for the
    // next forward loop.
    if (n.kind == Kind::Sequence && n.Forward(n.loopIndex)) RewindMembers(n);
  }
  const bool forward = n.Forward(loop);
  // A backward loop mirrors the time: a fraction of 0.25 over a span of 2 renders time 1.5.
  RenderLoop(n, (forward ? fraction : 1.0 - fraction) * span, forward);
  if (ended && !n.killed && !n.lastStepFired) {
    n.lastStepFired = true;
    Fire(n.onStepComplete);
  }
}

void Tweens::RenderLoop(Node& n, double time, bool forward) {
  if (n.kind == Kind::Sequence) {
    RenderSequence(n, time, forward);
    return;
  }
  const double span = n.Span();
  const float t = span > 0 ? static_cast<float>(time / span) : 1.0F;
  // Back and elastic curves leave 0 to 1, so the value can pass `to` or fall behind `from`. Going
  // from 10 to 20, an eased 0.25 gives 12.5.
  const glm::vec4 value = n.from + (n.to - n.from) * Evaluate(n.ease, t);
  if (n.kind == Kind::Value) {
    n.channel.write(*n.target, value);
  } else if (n.set) {
    n.set(value.x);
  }
}

void Tweens::RenderSequence(Node& n, double time, bool forward) {
  const double previous = n.sequenceTime;
  for (std::size_t i = 0; i < n.items.size(); ++i) {
    SequenceItem& item = n.items[i];
    if (item.member == kNone) {
      // Open at the start and closed at the end, so an entry at 1 fires on the step from 0.9 to
      // 1.1 and not on the next one. The initial -1 lets an entry at 0 fire.
      const bool reached = previous < item.at && item.at <= time;
      if (forward && reached && item.callback) {
        std::function<void()>& callback = n.items[i].callback;
        Fire(callback);
        if (n.killed) return;
      }
      continue;
    }
    Node& m = *nodes_[item.member];
    if (time < item.at && item.rendered < 0) continue;  // not reached in this loop
    const double total = m.Total();
    // Clamping holds a member at its end once its time is over, and returns it to its start when
    // the sequence plays backward past it.
    const double local = std::clamp(time - item.at, 0.0, total);
    // A resting member writes nothing more, so it does not overwrite another member that now
    // drives the same channel.
    if (local == item.rendered) continue;
    item.rendered = local;
    ++m.busy;
    Render(m, local);
    --m.busy;
    if (n.killed) return;
    SequenceItem& again = n.items[i];  // a callback may not add items, but stay safe
    if (forward && !again.completed && local >= total && !m.killed) {
      again.completed = true;
      Fire(m.onComplete);
      if (n.killed) return;
    }
  }
  n.sequenceTime = time;
}

// Prepares a new forward loop: entries count as untouched again, which lets callbacks and member
// completions fire once more. Nested sequences are rewound too.
void Tweens::RewindMembers(Node& n) {
  n.sequenceTime = -1;
  for (SequenceItem& item : n.items) {
    item.rendered = -1;
    item.completed = false;
    if (item.member == kNone) continue;
    Node& m = *nodes_[item.member];
    m.loopIndex = 0;
    m.lastStepFired = false;
    if (m.kind == Kind::Sequence) RewindMembers(m);
  }
}

void Tweens::KillNode(Node& n, bool complete) {
  if (!n.Live()) return;
  // A tween killed from one of its own callbacks during rendering is just marked, even when
  // completion was asked for, and its onComplete does not run.
  if (complete && n.busy == 0) {
    if (n.Total() == kInfinite) {  // finish the loop being played
      n.position = n.delay + n.Span() * static_cast<double>(n.loopIndex + 1);
    } else {
      n.position = std::max(n.position, n.Total());
    }
    ++n.busy;
    Render(n, n.position);
    --n.busy;
    if (n.Live()) Finish(n);
    n.killed = true;
    return;
  }
  n.killed = true;
}

bool Tweens::Targets(const Node& n, const Component& target) const {
  if (n.hasTarget && n.target.Get() == &target) return true;
  if (n.kind != Kind::Sequence) return false;
  // One matching member is enough, at any nesting depth, so a kill by target stops the whole
  // sequence, including members on other components.
  return std::any_of(n.items.begin(), n.items.end(), [&](const SequenceItem& item) {
    return item.member != kNone && Targets(*nodes_[item.member], target);
  });
}

int Tweens::Kill(const Component& target, bool complete) {
  int killed = 0;
  // Tweens that completion callbacks start are not part of the kill.
  const std::size_t count = active_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Node& n = *nodes_[active_[i]];
    if (!n.Live() || n.member || !Targets(n, target)) continue;
    KillNode(n, complete);
    ++killed;
  }
  return killed;
}

void Tweens::KillAll(bool complete) {
  const std::size_t count = active_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Node& n = *nodes_[active_[i]];
    if (n.Live() && !n.member) KillNode(n, complete);
  }
}

bool Tweens::IsTweening(const Component& target) const {
  return std::any_of(active_.begin(), active_.end(), [&](std::uint32_t slot) {
    const Node& n = *nodes_[slot];
    return n.Live() && !n.member && Targets(n, target);
  });
}

std::size_t Tweens::ActiveCount() const {
  return static_cast<std::size_t>(std::count_if(active_.begin(), active_.end(), [&](auto slot) {
    const Node& n = *nodes_[slot];
    // A member stays in active_ until the next compaction, so it is left out here rather than
    // counted beside its sequence.
    return n.Live() && !n.member;
  }));
}

void Tweens::Compact() {
  if (advancing_ > 0) return;
  std::size_t out = 0;
  for (const std::uint32_t slot : active_) {
    const Node& n = *nodes_[slot];
    if (n.member) continue;  // owned and freed by its sequence
    if (!n.Live()) {
      Free(slot);
      continue;
    }
    active_[out++] = slot;
  }
  active_.resize(out);
}

void Tweens::Free(std::uint32_t slot) {
  Node& n = *nodes_[slot];
  // A member still listed in active_ can be reached twice in one compaction, through its sequence
  // and on its own; the second visit must not put the slot on the free list again.
  if (!n.used) return;
  for (const SequenceItem& item : n.items) {
    if (item.member != kNone) Free(item.member);
  }
  const std::uint32_t generation = n.generation + 1;
  std::vector<SequenceItem> items = std::move(n.items);
  items.clear();  // keeps its capacity for the next sequence in this slot
  // Drops the callbacks and the target reference and resets the flags; the raised generation and
  // the item storage are put back afterwards.
  n = Node();
  n.items = std::move(items);
  n.generation = generation;
  free_.push_back(slot);
}

}  // namespace engine::tween
