#pragma once
// The named-event bus of a character: parts of the character (its held items, projectiles,
// abilities) and the game's components that ride on it talk through events named by text,
// without knowing each other. An event has no argument or one argument; listeners of the
// same name with another argument type are not called.
//
//   auto s = events.Subscribe("OnAnimatorItemUse", [this] { OnItemUsed(); });
//   events.Raise("OnAnimatorItemUse");
//   events.Raise<Projectile*>("ArrowProjectileInitialized", arrow);

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine::character {

class CharacterEvents final : public Component {
 public:
  // The bus on the object or the nearest one above it, or null.
  static CharacterEvents* Of(const GameObject& object);

  [[nodiscard]] Subscription Subscribe(std::string_view name, Action<> listener) {
    return Channel<>(name).Subscribe(std::move(listener));
  }
  template <typename T>
  [[nodiscard]] Subscription Subscribe(std::string_view name, Action<T> listener) {
    return Channel<T>(name).Subscribe(std::move(listener));
  }

  void Raise(std::string_view name) const {
    if (const Event<>* e = Find<>(name)) e->Invoke();
  }
  template <typename T>
  void Raise(std::string_view name, T argument) const {
    if (const Event<T>* e = Find<T>(name)) e->Invoke(std::move(argument));
  }

  // Listeners of the name with no argument (A empty) or the given argument type.
  template <typename... A>
  std::size_t ListenerCount(std::string_view name) const {
    const Event<A...>* e = Find<A...>(name);
    return e ? e->ListenerCount() : 0;
  }

 private:
  struct ChannelBase {
    virtual ~ChannelBase() = default;
  };
  template <typename... A>
  struct TypedChannel final : ChannelBase {
    Event<A...> event;
  };
  using Key = std::pair<std::string, std::type_index>;

  template <typename... A>
  Event<A...>& Channel(std::string_view name) {
    Key key{std::string(name), typeid(TypedChannel<A...>)};
    auto it = channels_.find(key);
    if (it == channels_.end()) {
      it = channels_.emplace(std::move(key), std::make_unique<TypedChannel<A...>>()).first;
    }
    return static_cast<TypedChannel<A...>&>(*it->second).event;
  }
  template <typename... A>
  const Event<A...>* Find(std::string_view name) const {
    const auto it = channels_.find(Key{std::string(name), typeid(TypedChannel<A...>)});
    return it == channels_.end() ? nullptr
                                 : &static_cast<const TypedChannel<A...>&>(*it->second).event;
  }

  std::map<Key, std::unique_ptr<ChannelBase>> channels_;
};

}  // namespace engine::character
