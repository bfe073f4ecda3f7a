#pragma once
// Named events into and out of a tree. A tree declares each event with the kinds of its
// arguments (none, one or two); code and tasks send it and handlers listen by name. The
// arguments are passed by reference without copying, so sending allocates nothing.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/behavior/variables.h"
#include "engine/core/event.h"

namespace engine::behavior {

// The arguments of one sending, by reference for the time of the call.
class EventArgs {
 public:
  static constexpr std::size_t kMaxArgs = 2;

  template <typename... A>
  requires(sizeof...(A) <= kMaxArgs) explicit EventArgs(const A&... args)
      : count_(sizeof...(A)), values_{static_cast<const void*>(&args)...}, types_{&typeid(A)...} {}

  // Arguments held by variables (a task sending an event).
  EventArgs(std::size_t count, const std::array<const Variable*, kMaxArgs>& variables);

  std::size_t Count() const { return count_; }
  const std::type_info& TypeAt(std::size_t index) const { return *types_[index]; }
  // The argument as T, or null when there is no such argument or it is of another type.
  template <typename T>
  const T* Get(std::size_t index) const {
    return index < count_ && *types_[index] == typeid(T) ? static_cast<const T*>(values_[index])
                                                         : nullptr;
  }
  // Copies the argument into a variable of its type; false when the kinds differ.
  bool CopyTo(std::size_t index, Variable& variable) const;

 private:
  std::size_t count_;
  std::array<const void*, kMaxArgs> values_{};
  std::array<const std::type_info*, kMaxArgs> types_{};
};

class TreeEvents {
 public:
  using Handler = engine::Action<const EventArgs&>;
  struct Declaration {
    std::string name;
    std::vector<const VariableType*> arguments;
    Event<const EventArgs&> event;
  };

  TreeEvents(std::string treeName, const VariableTypes& types)
      : treeName_(std::move(treeName)), types_(&types) {}

  // Throws std::logic_error when the name is declared already.
  void Declare(std::string name, std::vector<const VariableType*> arguments);
  const Declaration* Find(std::string_view name) const;
  const std::vector<Declaration>& All() const { return declarations_; }

  // Listens to a declared event; throws VariableError when the tree does not declare it.
  [[nodiscard]] Subscription Subscribe(std::string_view name, const Handler& handler);
  // Calls the handlers of a declared event. Empty when sent; otherwise what is wrong (the
  // tree lacks the event, or the arguments are not of its kinds), and no handler runs.
  std::string Send(std::string_view name, const EventArgs& args);
  // Empty when `name` is declared with exactly these argument types, else what is wrong.
  std::string Check(std::string_view name, const std::vector<const std::type_info*>& types) const;

 private:
  Declaration* FindMutable(std::string_view name);
  std::string Signature(const Declaration& declaration) const;

  std::string treeName_;
  const VariableTypes* types_;
  std::vector<Declaration> declarations_;
};

}  // namespace engine::behavior
