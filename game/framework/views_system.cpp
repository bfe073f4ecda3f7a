/*
 * Shows views by configuration and takes them down again, reusing views and controllers through
 * pools keyed by class name. A show takes a controller and a view, checks them, records the view
 * in `Configs` and `activeViews`, enables the controller and starts the view. A hide drops the
 * view from `activeViews` at once, but the view and its controller return to their pools only when
 * the view raises OnHide. The second half of each operation runs in a listener that is added for
 * that one show or hide and removes itself.
 */
#include "game/framework/views_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "game/framework/activate_view.h"

namespace Keldara {

namespace {
template <typename T>
void Erase(std::vector<T>& v, const T& value) {
  const auto it = std::find(v.begin(), v.end(), value);
  if (it != v.end()) v.erase(it);
}
}  // namespace

ViewsSystem* ViewsSystem::Instance() {
  return engine::FindCurrent<ViewsSystem>();
}

// The first system to register wins: a later one destroys its own game object and returns before
// it touches the services.
void ViewsSystem::OnCreated() {
  engine::Services& services = GetEngine().GetServices();
  if (const ViewsSystem* other = services.Find<ViewsSystem>(); other && other != this) {
    Object().GetScene().Destroy(&Object());
    return;
  }
  services.Add<ViewsSystem>(*this);
  // The program keeps the factories among the engine's services.
  if (!registry) registry = GetEngine().GetServices().Find<const ViewsRegistry>();
}

void ViewsSystem::OnDestroyed() {
  engine::Services& services = GetEngine().GetServices();
  // A duplicate discarded by OnCreated also passes through here, and must not remove the
  // registration of the system that stays.
  if (services.Find<ViewsSystem>() == this) services.Remove<ViewsSystem>();
}

// Both public Show forms end here; a null `isExpected` means that any view class will do. The
// controller is taken before the view, so each refusal below has to give back what was already
// taken.
IView* ViewsSystem::ShowChecked(ViewConfigID viewConfigID, engine::GameObject* container,
                                const ViewData& data, ViewCheck isExpected, const char* expected) {
  const ViewConfigData* config = ViewsMapper::GetConfigData(viewConfigID);
  if (!config) {
    GetEngine().GetLog().Error("There is no view configuration " + engine::EnumName(viewConfigID));
    return nullptr;
  }
  // Everything that can refuse the show does so before the view is on screen.
  IViewController* controller = config->Controller.empty() ? nullptr : TakeController(*config);
  // A cast across to a second interface: controllers built on ViewControllerDataBase implement
  // both. It gives null for a null controller and for one that takes no data.
  auto* withData = dynamic_cast<IViewControllerData*>(controller);
  if (data && controller && (!withData || !withData->Accepts(data))) {
    if (withData) {
      const IDataViewController& given = *data;
      detail::LogInvalidCast(*this, std::string(config->Controller).c_str(), typeid(given).name());
    } else {
      GetEngine().GetLog().Error("View controller " + std::string(config->Controller) +
                                 " takes no data");
    }
    // TakeController has removed the controller from its pool or just created it, so without this
    // step no later show could reuse it.
    PoolControllers[config->Controller].push_back(controller);
    return nullptr;
  }
  // An explicit container wins over the configured layer. If the layer has no entry, the container
  // stays null and the view is taken with no parent.
  if (!container) {
    engine::GameObject* const* layer = layers.Find(config->layerID);
    container = layer ? *layer : nullptr;
  }
  IView* view = TakeView(*config, container);
  if (view && isExpected && !isExpected(view)) {
    detail::LogInvalidCast(*this, expected, typeid(*view).name());
    // The view was never activated or recorded, so it can go straight to the pool and serve a
    // later show that accepts its class.
    PoolView(*config, view);
    view = nullptr;
  }
  if (!view) {
    if (controller) PoolControllers[config->Controller].push_back(controller);
    return nullptr;
  }
  view->ViewObject().SetActive(true);
  // Recorded before the controller and the view run, because a view without an animation raises
  // OnShow inside Show, and HandleShown then looks up its configuration here.
  Configs[view] = config;
  activeViews[config->viewConfigID].push_back(view);

  if (controller) {
    // Set comes before Enable because Enable runs the controller's own Show, which may read the
    // data. Accepts has already passed this record.
    if (withData) withData->Set(data);  // null too: a pooled controller forgets its last data
    controller->ControllerComponent().Object().SetActive(true);
    ActiveControllers.emplace_back(view, controller);
    controller->Enable(view);
  }
  OnBeginShowAction.Invoke(config->viewConfigID);
  // The listener must be in place before Show, or the OnShow of a view that completes at once
  // would be missed.
  view->OnShow().AddListener(showHandler);
  view->Show();
  return view;
}

// The pool keys are string views that do not own their text, so the configuration's strings must
// outlive the pools.
void ViewsSystem::PoolView(const ViewConfigData& config, IView* view) {
  view->ViewObject().SetActive(false);
  view->ViewObject().SetParent(viewsPoolTransform);
  PoolViews[config.View].push_back(view);
}

IView* ViewsSystem::TakeView(const ViewConfigData& config, engine::GameObject* container) {
  // The pool goes by view class while the template goes by view id, so configurations that name
  // the same class draw from one pool.
  auto& pool = PoolViews[config.View];
  if (!pool.empty()) {
    IView* view = pool.back();
    pool.pop_back();
    view->ViewObject().SetParent(container);
    return view;
  }
  // A view without an entry in the provider uses the template named after it.
  const std::string* provided = viewsProvider[config.viewID];
  const std::string name = provided ? *provided : engine::EnumName(config.viewID);
  const ViewTemplate* build = registry ? registry->FindTemplate(name) : nullptr;
  if (!build) {
    GetEngine().GetLog().Error("There is no view template for " + engine::EnumName(config.viewID));
    return nullptr;
  }
  IView* view = (*build)(Object().GetScene(), container);
  if (!view) GetEngine().GetLog().Error("The view template " + name + " made no view");
  return view;
}

IViewController* ViewsSystem::TakeController(const ViewConfigData& config) {
  auto& pool = PoolControllers[config.Controller];
  if (!pool.empty()) {
    IViewController* controller = pool.back();
    pool.pop_back();
    return controller;
  }
  const ViewControllerFactory* factory =
      registry ? registry->FindController(config.Controller) : nullptr;
  if (!factory) {
    GetEngine().GetLog().Error("There is no view controller class " +
                               std::string(config.Controller));
    return nullptr;
  }
  // Controllers are components of this system's own object, not of the view, so they stay in place
  // while views move between containers and the pool.
  engine::Component* component = Object().AddComponent((*factory)());
  auto* controller = dynamic_cast<IViewController*>(component);
  if (!controller)
    GetEngine().GetLog().Error(std::string(config.Controller) + " is not a view controller");
  return controller;
}

// Removing the listener first keeps a reused view from reporting one show several times.
void ViewsSystem::HandleShown(IView* view) {
  view->OnShow().RemoveListener(showHandler);
  if (const ViewConfigData* config = ConfigOf(view)) OnEndShowAction.Invoke(config->viewConfigID);
}

void ViewsSystem::Hide(IView* view) {
  if (!view) return;
  const ViewConfigData* config = ConfigOf(view);
  // An entry in `Configs` outlives the hide, so only membership in `activeViews` tells that a view
  // is shown.
  const auto set = config ? activeViews.find(config->viewConfigID) : activeViews.end();
  const bool shown = set != activeViews.end() &&
                     std::find(set->second.begin(), set->second.end(), view) != set->second.end();
  if (!shown) {
    // A second Hide would pool the view twice and hand it out to two later shows.
    GetEngine().GetLog().Warning("Hide of a view that is not shown is ignored");
    return;
  }
  Erase(set->second, view);
  HideSteps(view, *config);
}

// Callers take the view out of `activeViews` first. The controller is disabled before the view
// starts to close, but its pair stays in `ActiveControllers` until HandleHidden, so GetController
// still finds it during the animation.
void ViewsSystem::HideSteps(IView* view, const ViewConfigData& config) {
  if (!config.Controller.empty()) {
    if (IViewController* controller = ActiveControllerOf(view)) controller->Disable();
  }
  // Added before Hide for the same reason as in ShowChecked: OnHide may be raised inside the call.
  view->OnHide().AddListener(hideHandler);
  view->Hide();
  OnBeginHideAction.Invoke(config.viewConfigID);
}

// Pooling waits for this moment, so a show during the closing animation cannot get the same pair.
// With empty pools, showing, hiding and showing again before the animation ends creates a second
// view and controller; once both are hidden, each pool holds two.
void ViewsSystem::HandleHidden(IView* view) {
  view->OnHide().RemoveListener(hideHandler);
  const ViewConfigData* config = ConfigOf(view);
  if (config) {
    PoolView(*config, view);
  } else {
    view->ViewObject().SetActive(false);
    view->ViewObject().SetParent(viewsPoolTransform);
  }
  const auto it = std::find_if(ActiveControllers.begin(), ActiveControllers.end(),
                               [view](const auto& e) { return e.first == view; });
  if (it != ActiveControllers.end()) {
    IViewController* controller = it->second;
    ActiveControllers.erase(it);
    if (config) PoolControllers[config->Controller].push_back(controller);
  }
  // Raised last, so a listener that shows the same configuration again finds the view and
  // controller already pooled.
  if (config) OnEndHideAction.Invoke(config->viewConfigID);
}

void ViewsSystem::HideAll() {
  // Hide handlers may show and hide views (and so change the table): walk copies and take
  // each view out of its set as it is hidden.
  std::vector<std::pair<ViewConfigID, std::vector<IView*>>> shown;
  for (const auto& [id, views] : activeViews) {
    if (!views.empty()) shown.emplace_back(id, views);
  }
  for (const auto& [id, views] : shown) {
    for (IView* view : views) {
      // Looked up afresh for each view, since a handler run by the previous hide may have changed
      // the set.
      auto& current = activeViews[id];
      const auto it = std::find(current.begin(), current.end(), view);
      if (it == current.end()) continue;  // hidden meanwhile
      current.erase(it);
      if (const ViewConfigData* config = ConfigOf(view)) HideSteps(view, *config);
    }
  }
  // Every view in the copies has been dealt with by now, but animated ones may still be closing.
  OnHideAll.Invoke();
}

bool ViewsSystem::IsShow(ViewConfigID viewConfigID) const {
  const auto it = activeViews.find(viewConfigID);
  // A set emptied by Hide stays in the table, so finding the key is not enough.
  return it != activeViews.end() && !it->second.empty();
}

IViewController* ViewsSystem::GetController(IView* view) const {
  return ActiveControllerOf(view);
}

IViewController* ViewsSystem::ActiveControllerOf(IView* view) const {
  const auto it = std::find_if(ActiveControllers.begin(), ActiveControllers.end(),
                               [view](const auto& e) { return e.first == view; });
  return it == ActiveControllers.end() ? nullptr : it->second;
}

const ViewConfigData* ViewsSystem::ConfigOf(IView* view) const {
  const auto it = Configs.find(view);
  return it == Configs.end() ? nullptr : it->second;
}

void ViewsSystem::ShowLayer(LayerID layerID) {
  // Find returns a pointer to the stored pointer: the first test covers a layer with no entry, the
  // second an entry left unset.
  if (engine::GameObject* const* layer = layers.Find(layerID); layer && *layer)
    (*layer)->SetActive(true);
}

// Only the layer's object is switched off. Its views stay in `activeViews`, so IsShow still
// answers true for them.
void ViewsSystem::HideLayer(LayerID layerID) {
  if (engine::GameObject* const* layer = layers.Find(layerID); layer && *layer)
    (*layer)->SetActive(false);
}

std::size_t ViewsSystem::PooledViews(std::string_view viewClass) const {
  const auto it = PoolViews.find(viewClass);
  return it == PoolViews.end() ? 0 : it->second.size();
}

std::size_t ViewsSystem::PooledControllers(std::string_view controllerClass) const {
  const auto it = PoolControllers.find(controllerClass);
  return it == PoolControllers.end() ? 0 : it->second.size();
}

void RegisterViewsTypes(engine::TypeRegistry& types) {
  // `registry` is not among the fields, as OnCreated takes it from the services when it is unset.
  types.Register<ViewsSystem>("ViewsSystem")
      .Field("viewsProvider", &ViewsSystem::viewsProvider)
      .Field("viewsPoolTransform", &ViewsSystem::viewsPoolTransform)
      .Field("layers", &ViewsSystem::layers);
  types.Register<Controllers::ActivateViewController>("ActivateViewController")
      .Field("viewConfig", &Controllers::ActivateViewController::viewConfig);
}

}  // namespace Keldara
