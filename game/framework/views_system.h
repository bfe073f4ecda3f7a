#pragma once
// The views system: shows a view by view configuration, taking the view and its controller
// from pools of their classes (or creating them), places it in its layer, and pools both
// again once the view has finished hiding. Keyed events mark the begin and end of every
// show and hide.

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/type_registry.h"
#include "game/framework/provider.h"
#include "game/framework/unique_action.h"
#include "game/framework/view_config.h"
#include "game/framework/views.h"

namespace Keldara {

using ViewsProvider = ProviderSOBase<ViewID, std::string>;  // view id -> template name
using LayersDictionary = engine::SerializableDictionary<LayerID, engine::GameObject*>;

class ViewsSystem : public engine::Component {
 public:
  // The current engine's system (`engine::Engine::Current`), kept among its services.
  static ViewsSystem* Instance();

  ViewsProvider viewsProvider;
  engine::GameObject* viewsPoolTransform = nullptr;
  LayersDictionary layers;
  // The factories of templates and controllers; taken from the engine's services when unset.
  const ViewsRegistry* registry = nullptr;

  // Shows a view of the configuration under `container` (null: its layer), its controller
  // given `data` (null clears what an earlier show left). Null, after logging and with
  // nothing shown, when the configuration or its template is unknown or the controller does
  // not take this data.
  IView* Show(ViewConfigID viewConfigID, engine::GameObject* container = nullptr,
              const ViewData& data = nullptr) {
    return ShowChecked(viewConfigID, container, data, nullptr, nullptr);
  }
  // The same, refused before anything is shown when the view is not a V: a caller that gets
  // null has no view left on screen that it could not hide.
  template <typename V>
  V* Show(ViewConfigID viewConfigID, engine::GameObject* container = nullptr,
          const ViewData& data = nullptr) {
    IView* view = ShowChecked(
        viewConfigID, container, data,
        [](const IView* v) { return dynamic_cast<const V*>(v) != nullptr; }, typeid(V).name());
    return dynamic_cast<V*>(view);
  }
  // Hides a view that Show returned. A null view, or one that is not shown (already hidden,
  // or hiding), is ignored; the latter with a warning.
  void Hide(IView* view);
  void HideAll();
  bool IsShow(ViewConfigID viewConfigID) const;
  IViewController* GetController(IView* view) const;
  void ShowLayer(LayerID layerID);
  void HideLayer(LayerID layerID);

  IUniqueEvent<ViewConfigID>& OnBeginShow() { return OnBeginShowAction; }
  IUniqueEvent<ViewConfigID>& OnEndShow() { return OnEndShowAction; }
  IUniqueEvent<ViewConfigID>& OnBeginHide() { return OnBeginHideAction; }
  IUniqueEvent<ViewConfigID>& OnEndHide() { return OnEndHideAction; }
  engine::Event<> OnHideAll;

  // Inspection (the console, tests): the shown views by configuration.
  const std::unordered_map<ViewConfigID, std::vector<IView*>>& ActiveViews() const {
    return activeViews;
  }
  std::size_t PooledViews(std::string_view viewClass) const;
  std::size_t PooledControllers(std::string_view controllerClass) const;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  using ViewCheck = bool (*)(const IView*);
  IView* ShowChecked(ViewConfigID viewConfigID, engine::GameObject* container, const ViewData& data,
                     ViewCheck isExpected, const char* expected);
  IView* TakeView(const ViewConfigData& config, engine::GameObject* container);
  void PoolView(const ViewConfigData& config, IView* view);
  IViewController* TakeController(const ViewConfigData& config);
  void HideSteps(IView* view, const ViewConfigData& config);
  void HandleShown(IView* view);
  void HandleHidden(IView* view);
  const ViewConfigData* ConfigOf(IView* view) const;
  IViewController* ActiveControllerOf(IView* view) const;

  UniqueAction<ViewConfigID> OnBeginShowAction, OnEndShowAction, OnBeginHideAction, OnEndHideAction;
  std::unordered_map<std::string_view, std::vector<IView*>> PoolViews;
  std::unordered_map<std::string_view, std::vector<IViewController*>> PoolControllers;
  std::vector<std::pair<IView*, IViewController*>> ActiveControllers;
  std::unordered_map<ViewConfigID, std::vector<IView*>> activeViews;
  std::unordered_map<IView*, const ViewConfigData*> Configs;
  engine::Action<IView*> showHandler{[this](IView* v) { HandleShown(v); }};
  engine::Action<IView*> hideHandler{[this](IView* v) { HandleHidden(v); }};
};

void RegisterViewsTypes(engine::TypeRegistry& types);

}  // namespace Keldara
