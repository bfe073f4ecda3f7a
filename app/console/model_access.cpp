/*
 * Finds a live model by the name of a holder field and reads, writes or calls its members by name
 * through the type registry. FindModel must succeed first, since the other functions use both
 * pointers of the ModelTarget unchecked. A target holds plain pointers and is good only while the
 * model lives, so it should be looked up anew for each command. Failures return false with a
 * message; what setters, field readers and operations throw becomes such a message too, while
 * exceptions from getters reach the caller.
 */
#include "app/console/model_access.h"

#include "game/framework/models_holder.h"

namespace Keldara {

bool FindModel(const engine::TypeRegistry& types, const std::string& field, ModelTarget& out,
               std::string& error) {
  ModelsHolder* holder = ModelsHolder::Instance();
  if (!holder) {
    error = "there is no models holder (the main scene is not running)";
    return false;
  }
  const engine::ComponentType* holderType = types.TypeOf(*holder);
  const engine::ComponentType::Field* f = holderType ? holderType->FindField(field) : nullptr;
  // A holder field without a `target` function does not lead to a model and is reported like an
  // unknown name, as is a holder whose own type is not registered.
  if (!f || !f->target) {
    error = "the models holder has no model field \"" + field + "\"";
    return false;
  }
  engine::Component* model = f->target(*holder);
  if (!model) {
    error = "the models holder field \"" + field + "\" is empty";
    return false;
  }
  // `out` is written before the type is checked, so after a failure it may hold a component with a
  // null type and must not be used.
  out.component = model;
  out.type = types.TypeOf(*model);
  if (!out.type) {
    error = "the model of \"" + field + "\" has no registered type";
    return false;
  }
  return true;
}

bool GetMember(const ModelTarget& target, const std::string& member, engine::Json& value,
               std::string& error) {
  // Properties are tried before fields here and in SetMember, so a name shared by both means the
  // property in either direction.
  if (const auto* p = target.type->FindProperty(member)) {
    value = p->get(*target.component);
    return true;
  }
  if (const auto* f = target.type->FindField(member)) {
    // The names take the field's side: `write` produces its JSON value and `read` takes one in.
    value = f->write(*target.component);
    return true;
  }
  error = "\"" + target.type->Name() + "\" has no property or field \"" + member + "\"";
  return false;
}

bool SetMember(const ModelTarget& target, const std::string& member, const engine::Json& value,
               std::string& error) {
  try {
    if (const auto* p = target.type->FindProperty(member)) {
      // A property without a setter ends the search, so a field of the same name is not changed
      // instead.
      if (!p->set) {
        error = "\"" + target.type->Name() + "." + member + "\" is read-only";
        return false;
      }
      p->set(*target.component, value);
      return true;
    }
    if (const auto* f = target.type->FindField(member)) {
      engine::ReadContext ctx;  // no references from the console
      f->read(*target.component, value, ctx);
      return true;
    }
  } catch (const std::exception& e) {
    error = "cannot set \"" + target.type->Name() + "." + member + "\" to " +
            engine::detail::Shown(value) + ": " + e.what();
    return false;
  }
  error = "\"" + target.type->Name() + "\" has no property or field \"" + member + "\"";
  return false;
}

bool CallMethod(const ModelTarget& target, const std::string& method,
                const std::vector<engine::Json>& args, engine::Json& result, std::string& error) {
  const auto* m = target.type->FindMethod(method);
  if (!m) {
    error = "\"" + target.type->Name() + "\" has no operation \"" + method + "\"";
    return false;
  }
  // The count must match exactly before the call is made.
  if (args.size() != m->arity) {
    error = "\"" + target.type->Name() + "." + method + "\" takes " + std::to_string(m->arity) +
            " argument(s), got " + std::to_string(args.size());
    return false;
  }
  try {
    result = m->call(*target.component, args);
  } catch (const std::exception& e) {
    error = "bad argument for \"" + target.type->Name() + "." + method + "\": " + e.what();
    return false;
  }
  return true;
}

engine::Json ParseWord(const std::string& word) {
  // The false turns parse exceptions off, so text that is not JSON comes back discarded and is
  // kept as a string: 12 becomes a number, sword a string. SplitWords has already removed double
  // quotes, so "12" becomes a number as well.
  const auto parsed = engine::Json::parse(word, nullptr, false);
  return parsed.is_discarded() ? engine::Json(word) : parsed;
}

}  // namespace Keldara
