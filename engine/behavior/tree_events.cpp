/*
 * Matches events to their declared argument kinds and passes them to subscribers. A name must be
 * declared before it can be subscribed to or sent. Send compares kinds directly and calls Check
 * when they differ, so that one function words the errors for senders and for Tree::OnEvent.
 * Errors come back as text, with empty meaning a match, whereas Subscribe and Declare throw.
 */
#include "engine/behavior/tree_events.h"

#include <algorithm>

namespace engine::behavior {

// A count above kMaxArgs is cut to it, and the first `count_` pointers must not be null.
EventArgs::EventArgs(std::size_t count, const std::array<const Variable*, kMaxArgs>& variables)
    : count_(std::min(count, kMaxArgs)) {
  for (std::size_t i = 0; i < count_; ++i) {
    values_[i] = variables[i]->RawValue();
    types_[i] = &variables[i]->Type().TypeInfo();
  }
}

bool EventArgs::CopyTo(std::size_t index, Variable& variable) const {
  // The index test comes first because the type slot is read only for arguments that were given.
  // On a mismatch the variable is left untouched.
  if (index >= count_ || variable.Type().Type() != std::type_index(*types_[index])) return false;
  variable.AssignRaw(values_[index]);
  return true;
}

void TreeEvents::Declare(std::string name, std::vector<const VariableType*> arguments) {
  if (Find(name)) throw std::logic_error("the event \"" + name + "\" is declared twice");
  declarations_.push_back({std::move(name), std::move(arguments), {}});
}

const TreeEvents::Declaration* TreeEvents::Find(std::string_view name) const {
  for (const auto& d : declarations_) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

TreeEvents::Declaration* TreeEvents::FindMutable(std::string_view name) {
  for (auto& d : declarations_) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

// Argument types are not compared here; Tree::OnEvent calls Check before it subscribes, and a
// direct caller must make sure the handler fits.
Subscription TreeEvents::Subscribe(std::string_view name, const Handler& handler) {
  Declaration* d = FindMutable(name);
  if (!d) {
    throw VariableError("behaviour tree \"" + treeName_ + "\" has no event \"" + std::string(name) +
                        "\"");
  }
  return d->event.Subscribe(handler);
}

// Two arguments give text like "(object, Target)", and none give "()".
std::string TreeEvents::Signature(const Declaration& declaration) const {
  std::string text = "(";
  for (std::size_t i = 0; i < declaration.arguments.size(); ++i) {
    if (i > 0) text += ", ";
    text += declaration.arguments[i]->Name();
  }
  return text + ")";
}

std::string TreeEvents::Check(std::string_view name,
                              const std::vector<const std::type_info*>& types) const {
  const Declaration* d = Find(name);
  if (!d) return "behaviour tree \"" + treeName_ + "\" has no event \"" + std::string(name) + "\"";
  bool same = d->arguments.size() == types.size();
  // The loop runs only while `same` holds, so lists of different lengths are never indexed.
  for (std::size_t i = 0; same && i < types.size(); ++i) {
    same = d->arguments[i]->Type() == std::type_index(*types[i]);
  }
  if (same) return {};
  std::string sent = "(";
  for (std::size_t i = 0; i < types.size(); ++i) {
    // A type with no registered kind is shown by its type_info name instead.
    const VariableType* kind = types_->Find(std::type_index(*types[i]));
    sent += (i > 0 ? ", " : "") + (kind ? kind->Name() : std::string(types[i]->name()));
  }
  return "the event \"" + d->name + "\" of behaviour tree \"" + treeName_ + "\" takes " +
         Signature(*d) + ", not " + sent + ")";
}

std::string TreeEvents::Send(std::string_view name, const EventArgs& args) {
  Declaration* d = FindMutable(name);
  // An unknown event makes `same` false before the declaration is touched, and Check below then
  // reports it.
  bool same = d && d->arguments.size() == args.Count();
  for (std::size_t i = 0; same && i < args.Count(); ++i) {
    same = d->arguments[i]->Type() == std::type_index(args.TypeAt(i));
  }
  if (!same) {
    // The type list is built just for a failed send, so a matching one skips this work. If
    // "TakeDamage" takes (object, Target) and one object is sent, the counts 2 and 1 differ and
    // the text ends "takes (object, Target), not (object)".
    std::vector<const std::type_info*> types;
    for (std::size_t i = 0; i < args.Count(); ++i) types.push_back(&args.TypeAt(i));
    return Check(name, types);
  }
  d->event.Invoke(args);
  return {};
}

}  // namespace engine::behavior
