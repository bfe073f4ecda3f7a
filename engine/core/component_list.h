#pragma once
// Lists of the live components of one type, kept by the components themselves: a component
// joins its engine's list when it is enabled and leaves it when it is disabled or goes away
// (`ListEntry`), so readers that run every frame (the renderer, the interface, the mixer)
// walk a short list instead of searching every object of every scene.

#include <algorithm>
#include <vector>

namespace engine {

class ComponentListBase {
 public:
  ComponentListBase() = default;
  ComponentListBase(const ComponentListBase&) = delete;
  ComponentListBase& operator=(const ComponentListBase&) = delete;
  virtual ~ComponentListBase() = default;
};

template <typename T>
class ListEntry;

template <typename T>
class ComponentList final : public ComponentListBase {
 public:
  // In the order they joined (for components enabled with their scene: scene order).
  const std::vector<T*>& Items() const { return items_; }

 private:
  friend class ListEntry<T>;
  void Add(T* item) { items_.push_back(item); }
  void Remove(T* item) {
    const auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end()) items_.erase(it);
  }

  std::vector<T*> items_;
};

// A component's place in a list, left when the entry goes away.
template <typename T>
class ListEntry {
 public:
  ListEntry() = default;
  ListEntry(const ListEntry&) = delete;
  ListEntry& operator=(const ListEntry&) = delete;
  ~ListEntry() { Leave(); }

  void Join(ComponentList<T>& list, T& item) {
    Leave();
    list_ = &list;
    item_ = &item;
    list.Add(&item);
  }
  void Leave() {
    if (list_) list_->Remove(item_);
    list_ = nullptr;
    item_ = nullptr;
  }
  bool Joined() const { return list_ != nullptr; }

 private:
  ComponentList<T>* list_ = nullptr;
  T* item_ = nullptr;
};

}  // namespace engine
