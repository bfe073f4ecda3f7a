/*
 * Decides which gameplay controllers run by switching the scene objects they sit on. On creation
 * the system registers itself as a service and completes its dictionary from the scene tree; on
 * enabling it sets the default group, then listens to the controllers model. `appliedModifiers` is
 * the state the steps share: applying a modifier checks it for conflicts and appends, disabling
 * one erases and recomputes, and IsControllerEnabled derives a controller's proper state from it.
 * The JSON functions and the field codec load groups and modifiers from content.
 */
#include "game/framework/controllers.h"

#include <optional>

#include <algorithm>

#include "engine/core/engine.h"
#include "game/framework/models_holder.h"

namespace Keldara {

bool ControllersGroup::Contains(ControllerID id) const {
  return std::find(controllerIDs.begin(), controllerIDs.end(), id) != controllerIDs.end();
}

// Accepts a bare array of ids or an object holding them under "controllerIDs"; an object without
// that key throws. Writing gives the object form.
void from_json(const nlohmann::json& j, ControllersGroup& g) {
  g.controllerIDs = (j.is_array() ? j : j.at("controllerIDs")).get<std::vector<ControllerID>>();
}
void to_json(nlohmann::json& j, const ControllersGroup& g) {
  j = {{"controllerIDs", g.controllerIDs}};
}

// The group is required, while a missing state means Enabled, so content that only switches
// controllers on can leave it out.
void from_json(const nlohmann::json& j, ModifierData& d) {
  d.controllersGroup = j.at("controllersGroup").get<ControllersGroup>();
  d.state = j.value("state", ControllersGroupState::Enabled);
}
void to_json(nlohmann::json& j, const ModifierData& d) {
  j = {{"controllersGroup", d.controllersGroup}, {"state", d.state}};
}

void from_json(const nlohmann::json& j, ControllersModifier& m) {
  m.groupsData = (j.is_array() ? j : j.at("groupsData")).get<std::vector<ModifierData>>();
}
void to_json(nlohmann::json& j, const ControllersModifier& m) {
  j = {{"groupsData", m.groupsData}};
}

// ---- ControllersSystem ----

ControllersSystem* ControllersSystem::Instance() {
  return engine::FindCurrent<ControllersSystem>();
}

void ControllersSystem::OnCreated() {
  engine::Services& services = GetEngine().GetServices();
  // The first system to register wins. `duplicate` makes OnEnabled do nothing should it still run
  // on the rejected one, which would otherwise answer modifiers a second time.
  if (const ControllersSystem* other = services.Find<ControllersSystem>(); other && other != this) {
    duplicate = true;
    Object().DestroyComponent(this);
    return;
  }
  services.Add<ControllersSystem>(*this);
  AddControllersFromTree();
}

// Matches children by object name: a child called "PlayerHunger" is filed under
// ControllerID::PlayerHunger. An entry already in `controllers` wins over the child found for the
// same id. Children without a ControllerBase are passed over silently.
void ControllersSystem::AddControllersFromTree() {
  engine::GameObject* root =
      controllersRoot ? controllersRoot : Object().GetScene().Find("Controllers");
  if (!root) return;
  for (engine::GameObject* child : root->Children()) {
    auto* controller = child->GetComponent<ControllerBase>();
    if (!controller) continue;
    const std::optional<ControllerID> id = engine::EnumFromName<ControllerID>(child->Name());
    if (!id || *id == ControllerID::None) {
      Error("The controller object " + child->Name() + " is not named after a ControllerID");
      continue;
    }
    if (!controllers.Find(*id)) controllers.Set(*id, controller);
    // The check keeps an id that is both listed in the default group and flagged `byDefault` from
    // entering it twice.
    if (controller->byDefault && !defaultControllers.Contains(*id)) {
      defaultControllers.controllerIDs.push_back(*id);
    }
  }
}

void ControllersSystem::OnDestroyed() {
  engine::Services& services = GetEngine().GetServices();
  // A rejected duplicate ends up here too and must not remove the registration of the first
  // system.
  if (services.Find<ControllersSystem>() == this) services.Remove<ControllersSystem>();
}

void ControllersSystem::OnEnabled() {
  if (duplicate) return;
  // Comes before the model lookup, so the default controllers are set even when there is no model
  // to send modifiers.
  Initialize();
  Models::ControllersModel* model = ModelsHolder::Get(&ModelsHolder::controllersModel);
  if (!model) {
    Error("There is no controllers model in the models holder");
    return;
  }
  subscriptions +=
      model->OnApplyModifier.Subscribe([this](ModifierID id) { HandleApplyModifier(id); });
  subscriptions +=
      model->OnDisableModifier.Subscribe([this](ModifierID id) { HandleDisableModifier(id); });
}

void ControllersSystem::OnDisabled() {
  // `appliedModifiers` is kept, so the next Initialize can honour it; requests raised while the
  // system is disabled are not heard.
  subscriptions.Clear();
}

// Runs at each enabling, so OnInitialized can be raised repeatedly, while `initialized` stays true
// after the first run. Controllers outside the default group are not touched here.
void ControllersSystem::Initialize() {
  // Each default controller takes the state the applied modifiers give it, so enabling the
  // system again does not undo a modifier (with none applied, the whole group comes on).
  for (ControllerID id : defaultControllers.ControllerIDs()) {
    if (ControllerBase* c = GetController(id)) c->Object().SetActive(IsControllerEnabled(id));
  }
  initialized = true;
  OnInitialized.Invoke();
}

// The first applied modifier naming the controller decides; if none does, membership of the
// default group decides. With StaminaController in the default group and an applied modifier
// disabling it, the result is false; once that modifier is withdrawn it is true again.
bool ControllersSystem::IsControllerEnabled(ControllerID controllerID) const {
  for (ModifierID id : appliedModifiers) {
    const ControllersModifier* modifier = modifiersProvider[id];
    if (!modifier) continue;
    for (const ModifierData& data : modifier->GroupsData()) {
      if (data.controllersGroup.Contains(controllerID))
        return data.state == ControllersGroupState::Enabled;
    }
  }
  return defaultControllers.Contains(controllerID);
}

// Modifiers conflict when they give one controller opposite states. If an applied one disables
// PlayerHunger, a new one enabling it is refused, while another disabling it passes. This keeps
// the order of `appliedModifiers` from mattering between modifiers.
bool ControllersSystem::CanApplyModifier(const ControllersModifier& newModifier) const {
  for (ModifierID id : appliedModifiers) {
    const ControllersModifier* applied = modifiersProvider[id];
    if (!applied) continue;
    for (const ModifierData& d1 : applied->GroupsData()) {
      for (const ModifierData& d2 : newModifier.GroupsData()) {
        if (d1.state == d2.state) continue;
        const auto& ids = d1.controllersGroup.ControllerIDs();
        const bool shared = std::any_of(ids.begin(), ids.end(), [&](ControllerID c) {
          return d2.controllersGroup.Contains(c);
        });
        if (shared) return false;
      }
    }
  }
  return true;
}

ControllerBase* ControllersSystem::GetController(ControllerID controllerID) {
  ControllerBase* const* found = controllers.Find(controllerID);
  // An absent id and an entry holding a null pointer are treated alike: logged and returned as
  // null, so callers must check.
  if (!found || !*found) {
    Error("There is no controller " + engine::EnumName(controllerID) +
          " in controllers dictionary");
    return nullptr;
  }
  return *found;
}

// Switches the objects directly and records nothing, so a later recomputation from modifiers and
// defaults can override it.
void ControllersSystem::ApplyControllersGroup(const ControllersGroup& group,
                                              ControllersGroupState state) {
  for (ControllerID id : group.ControllerIDs()) {
    if (ControllerBase* c = GetController(id))
      c->Object().SetActive(state == ControllersGroupState::Enabled);
  }
}

void ControllersSystem::HandleApplyModifier(ModifierID id) {
  const ControllersModifier* modifier = modifiersProvider[id];
  if (!modifier) {
    Error("There is no modifier in provider: " + engine::EnumName(id));
    return;
  }
  if (!CanApplyModifier(*modifier)) {
    Error("Can't apply modifier " + engine::EnumName(id) +
          ". There is conflict with applied modifiers");
    return;
  }
  // Copy: switching a controller may run code that reaches the provider.
  const ControllersModifier copy = *modifier;
  for (const ModifierData& data : copy.GroupsData())
    ApplyControllersGroup(data.controllersGroup, data.state);
  // An id already in the list is appended again, and must then be disabled as many times as it was
  // applied.
  appliedModifiers.push_back(id);
}

void ControllersSystem::HandleDisableModifier(ModifierID id) {
  const auto it = std::find(appliedModifiers.begin(), appliedModifiers.end(), id);
  if (it == appliedModifiers.end()) return;
  const ControllersModifier* modifier = modifiersProvider[id];
  if (!modifier) {
    Error("There is no modifier in provider: " + engine::EnumName(id));
    return;
  }
  // Must precede the loop below: IsControllerEnabled would otherwise still find this modifier and
  // leave its controllers as they are. Only one occurrence of the id goes.
  appliedModifiers.erase(it);
  const ControllersModifier copy = *modifier;
  for (const ModifierData& data : copy.GroupsData()) {
    for (ControllerID controllerID : data.controllersGroup.ControllerIDs()) {
      if (ControllerBase* c = GetController(controllerID))
        c->Object().SetActive(IsControllerEnabled(controllerID));
    }
  }
}

void ControllersSystem::Error(const std::string& text) const {
  GetEngine().GetLog().Error(text);
}

// Modifiers are requested through the model's two methods; the system's own handlers stay private
// and react to its events.
void RegisterControllersTypes(engine::TypeRegistry& types) {
  types.RegisterShared<ControllerBase>("ControllerBase")
      .Field("byDefault", &ControllerBase::byDefault);
  types.Register<Models::ControllersModel>("ControllersModel")
      .Method("ApplyModifier", &Models::ControllersModel::ApplyModifier)
      .Method("DisableModifier", &Models::ControllersModel::DisableModifier);
  types.Register<ControllersSystem>("ControllersSystem")
      .Field("defaultControllers", &ControllersSystem::defaultControllers)
      .Field("modifiersProvider", &ControllersSystem::modifiersProvider)
      .Field("controllers", &ControllersSystem::controllers)
      .Field("controllersRoot", &ControllersSystem::controllersRoot)
      .Property("Initialized", &ControllersSystem::Initialized)
      .Method("IsControllerEnabled", &ControllersSystem::IsControllerEnabled);
}

}  // namespace Keldara

void engine::FieldCodec<Keldara::ModifiersProvider>::Read(const Json& j,
                                                          Keldara::ModifiersProvider& out,
                                                          ReadContext& ctx) {
  // A string stands for the asset of that name, and any other value for itself. An unknown name
  // throws instead of leaving a gap.
  auto resolve = [&ctx](const Json& value) -> const Json& {
    if (!value.is_string()) return value;
    const Json* asset = ctx.findAsset ? ctx.findAsset(value.get<std::string>()) : nullptr;
    if (!asset) throw FieldError("no asset named \"" + value.get<std::string>() + "\"");
    return *asset;
  };
  // A working copy, so putting assets in place of their names below changes neither the input nor
  // the shared asset.
  Json provider = resolve(j);
  Json& dict = provider.contains("datas") ? provider["datas"] : provider;
  if (dict.contains("values") && dict["values"].is_array()) {
    // Names are replaced from the outside in: first the modifier, then the group inside each of
    // its entries. An entry {"controllersGroup": "Menu"} ends up holding the JSON of the asset
    // "Menu", which the from_json functions can then read.
    for (Json& modifier : dict["values"]) {
      modifier = resolve(modifier);
      Json& groups = modifier.is_array() ? modifier : modifier["groupsData"];
      for (Json& data : groups) {
        if (data.contains("controllersGroup"))
          data["controllersGroup"] = resolve(data["controllersGroup"]);
      }
    }
  }
  out = provider.get<Keldara::ModifiersProvider>();
}
