#pragma once
// Reaches models by the registry path the console uses: a holder field and a member,
// "playerHealthModel.Health". Members are properties (through their real getters and
// setters), then configuration fields.

#include <string>

#include "engine/core/type_registry.h"

namespace Keldara {

struct ModelTarget {
  engine::Component* component = nullptr;
  const engine::ComponentType* type = nullptr;
};

// The model under a holder field; false with `error` naming what is missing.
bool FindModel(const engine::TypeRegistry& types, const std::string& field, ModelTarget& out,
               std::string& error);

bool GetMember(const ModelTarget& target, const std::string& member, engine::Json& value,
               std::string& error);
bool SetMember(const ModelTarget& target, const std::string& member, const engine::Json& value,
               std::string& error);
bool CallMethod(const ModelTarget& target, const std::string& method,
                const std::vector<engine::Json>& args, engine::Json& result, std::string& error);

// A console word as a JSON value: a number, true/false/null, JSON text, or else a string.
engine::Json ParseWord(const std::string& word);

}  // namespace Keldara
