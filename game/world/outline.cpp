/*
 * Switches highlights on and off as the outline model asks. Each highlighted target has one entry,
 * which holds a handle to its component and a subscription to its deactivate event, so a target
 * leaves the list by request, by becoming unavailable or when the controller is disabled. All
 * three ways go through Remove, which drops the entry before it touches the renderers.
 */
#include "game/world/outline.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/visual/visual.h"
#include "game/framework/models_holder.h"

namespace Keldara::Controllers {

void OutlineController::OnEnabled() {
  activeOutlineTargets.clear();
  Models::OutlineModel* model = ModelsHolder::Get(&ModelsHolder::outlineModel);
  // Without a model nothing is subscribed, so no outlines are made until the controller is enabled
  // again with one present.
  if (!model) {
    GetEngine().GetLog().Error("OutlineController: there is no outline model");
    return;
  }
  subscriptions += model->OnAddOutline.Subscribe([this](IOutlineTarget* t) { Add(t); });
  subscriptions += model->OnRemoveOutline.Subscribe([this](IOutlineTarget* t) { Remove(t); });
}

void OutlineController::OnDisabled() {
  // Stops the requests first, so that none can add a target while the list is being emptied from
  // its end.
  subscriptions.Clear();
  while (!activeOutlineTargets.empty()) Remove(activeOutlineTargets.back().target);
}

bool OutlineController::IsOutlined(const IOutlineTarget* target) const {
  return std::any_of(activeOutlineTargets.begin(), activeOutlineTargets.end(),
                     [target](const Entry& e) { return e.target == target; });
}

void OutlineController::SetOutline(IOutlineTarget& target, bool on) {
  // Switching off leaves the renderer's colour as it was; only `outlined` changes.
  const int color = on ? target.GetColor() : 0;
  for (engine::Visual* renderer : target.GetRenderers()) {
    if (!renderer) continue;
    // The highlight is part of every renderer, so there is none to add.
    if (on) renderer->outlineColor = color;
    renderer->outlined = on;
  }
}

void OutlineController::Add(IOutlineTarget* target) {
  // A repeated request is ignored, which keeps one entry per target and lets a single Remove undo
  // it.
  if (!target || IsOutlined(target)) return;
  auto* component = dynamic_cast<engine::Component*>(target);
  // A target that is not a component gets an empty handle, which Remove takes to mean that it is
  // still alive.
  Entry entry{target, component ? component->Handle() : engine::Ref<engine::Component>(), {}};
  entry.deactivate = target->OnDeactivate().Subscribe([this](IOutlineTarget* t) { Remove(t); });
  activeOutlineTargets.push_back(std::move(entry));
  SetOutline(*target, true);
}

void OutlineController::Remove(IOutlineTarget* target) {
  const auto it = std::find_if(activeOutlineTargets.begin(), activeOutlineTargets.end(),
                               [target](const Entry& e) { return e.target == target; });
  if (it == activeOutlineTargets.end()) return;
  // Has to be worked out before the erase, which invalidates `it`. When the handle was set but its
  // component is gone, the target pointer is dangling and is compared but not followed.
  const bool alive = !it->component || it->component.Get();
  activeOutlineTargets.erase(it);  // drops the deactivate subscription
  if (alive) SetOutline(*target, false);
}

}  // namespace Keldara::Controllers

namespace Keldara {

void RegisterOutlineTypes(engine::TypeRegistry& types) {
  // What the client draws, so content and templates can give objects a look (and outlines
  // something to highlight).
  types.Register<engine::Visual>("Visual")
      .Field("kind", &engine::VisualData::kind)
      .Field("scale", &engine::VisualData::scale)
      .Field("outlined", &engine::VisualData::outlined)
      .Field("outlineColor", &engine::VisualData::outlineColor)
      .Field("firstPerson", &engine::VisualData::firstPerson);
  types.Register<Models::OutlineModel>("OutlineModel");
  types.Register<Controllers::OutlineController>("OutlineController")
      .Property("OutlinedCount", &Controllers::OutlineController::OutlinedCount);
}

void RegisterOutlineHolderFields(ModelsHolderFields& holder) {
  holder.Add("outlineModel", &ModelsHolder::outlineModel);
}

}  // namespace Keldara
