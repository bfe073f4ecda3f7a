#pragma once
// Keyed events: one event per key, so that listeners can follow one particular key (one
// view configuration, say) without hearing the others.
//
// `UniqueAction<>` is keyed by any object (its address), `UniqueAction<Key>` by a key value,
// and `UniqueAction<Key, Arg>` also passes an argument. The owner keeps the `UniqueAction`
// and hands out its `IUniqueEvent` face, which can subscribe but not invoke.

#include <unordered_map>

#include "engine/core/event.h"

namespace Keldara {

template <typename Key = const void*, typename... Arg>
class IUniqueEvent {
 public:
  using Listener = engine::Action<Arg...>;
  virtual ~IUniqueEvent() = default;
  virtual void AddListener(const Key& key, const Listener& listener) = 0;
  virtual void RemoveListener(const Key& key, const Listener& listener) = 0;
};

template <typename Key = const void*, typename... Arg>
class UniqueAction final : public IUniqueEvent<Key, Arg...> {
  static_assert(sizeof...(Arg) <= 1, "a keyed event passes at most one argument");

 public:
  using Listener = engine::Action<Arg...>;

  // Appends the listener to the key's list (the same listener twice is called twice).
  void AddListener(const Key& key, const Listener& listener) override {
    listenets[key].AddListener(listener);
  }
  // Removes the last occurrence of the listener from the key's list; the key stays, even
  // with an empty list. A key that was never added is ignored.
  void RemoveListener(const Key& key, const Listener& listener) override {
    const auto it = listenets.find(key);
    if (it != listenets.end()) it->second.RemoveListener(listener);
  }
  void RemoveAllListeners() { listenets.clear(); }
  void RemoveAllListeners(const Key& key) { listenets.erase(key); }

  // Calls the key's listeners in the order they were added; an unknown key or an empty
  // list does nothing.
  void Invoke(const Key& key, Arg... value) const {
    const auto it = listenets.find(key);
    if (it != listenets.end()) it->second.Invoke(value...);
  }

  bool HasKey(const Key& key) const { return listenets.count(key) != 0; }
  std::size_t ListenerCount(const Key& key) const {
    const auto it = listenets.find(key);
    return it == listenets.end() ? 0 : it->second.ListenerCount();
  }

  const IUniqueEvent<Key, Arg...>& Face() const { return *this; }
  IUniqueEvent<Key, Arg...>& Face() { return *this; }

 private:
  std::unordered_map<Key, engine::Event<Arg...>> listenets;
};

}  // namespace Keldara
