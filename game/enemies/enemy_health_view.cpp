/*
 * Shows and places one bar per hurt enemy. A health change makes the controller take a view from
 * ViewsSystem or hand it back, and the late frame step projects the enemy's pivot through a camera
 * to position the view it holds. A null view pointer means no bar, and the late step then returns
 * at once. PlaceBar is plain arithmetic on its arguments, so it can be called without a scene.
 */
#include "game/enemies/enemy_health_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/view_builder.h"
#include "engine/visual/camera.h"
#include "game/enemies/enemy_health.h"
#include "game/framework/view_config.h"
#include "game/framework/views_system.h"

namespace Keldara {

namespace Views {

void EnemyHealthView::SetHealth(float value) {
  fraction = std::clamp(value, 0.0F, 1.0F);
  if (indicatorSlider) indicatorSlider->SetValueWithoutNotify(fraction);
}

IView* BuildEnemyHealthView(engine::Scene& scene, engine::GameObject* parent) {
  namespace ui = engine::ui;
  engine::GameObject* root = scene.CreateObject("EnemyHealthView", parent);
  // Switched off while it is put together, so a half-built bar is not drawn.
  root->SetActive(false);
  ui::RectOf(*root).Set(ui::RectLayout::At(ui::Anchor::Center, {0, 0}, {150, 16}));
  auto* view = root->AddComponent<EnemyHealthView>();
  view->indicatorSlider = &ui::CreateSlider(*root, "Bar", ui::RectLayout::Fill(), 0, 1, 1);
  view->indicatorSlider->interactable = false;
  return view;
}

}  // namespace Views

BarPlacement PlaceBar(const glm::vec3& pivot, const glm::vec3& cameraPosition,
                      const glm::quat& cameraRotation, float fieldOfViewDegrees,
                      const glm::vec2& canvasSize, const Views::EnemyHealthView& view,
                      float originalScale) {
  BarPlacement out;
  const glm::vec3 local = glm::inverse(cameraRotation) * (pivot - cameraPosition);
  const float depth = -local.z;  // the camera looks along -Z
  const float distance = glm::length(pivot - cameraPosition);
  // Written as negated comparisons so that a NaN also ends here with an invisible bar. A positive
  // depth keeps the divisions below from zero, and also rules out maxShowDistance being 0.
  if (!(depth > 0) || !(distance <= view.maxShowDistance) || !(canvasSize.x > 0) ||
      !(canvasSize.y > 0)) {
    return out;
  }
  const float tanHalf = std::tan(glm::radians(fieldOfViewDegrees) / 2);
  const float aspect = canvasSize.x / canvasSize.y;
  float x = 0.5F + local.x / (depth * tanHalf * aspect) / 2;
  float y = 0.5F + local.y / (depth * tanHalf) / 2;
  // A pivot off the side of the screen but in front of the camera keeps its bar at the edge: x
  // stays within 0.065 to 0.935 by default. Paddings must not exceed 0.5, or the clamp's bounds
  // cross.
  x = std::clamp(x, view.horizontalPadding, 1 - view.horizontalPadding);
  y = std::clamp(y, view.verticalPadding, 1 - view.verticalPadding);
  out.visible = true;
  // From 0..1 to an origin at the centre: x = 0.75 on a canvas 1920 wide gives 1440 - 960 = 480.
  out.position = {x * canvasSize.x - canvasSize.x / 2, y * canvasSize.y - canvasSize.y / 2};
  // Linear in distance. With the defaults, 10 metres gives 0.2 + 0.75 * 0.8 = 0.8, and 40 metres
  // gives 0.2.
  out.scale = view.minScale + originalScale *
                                  ((view.maxShowDistance - distance) / view.maxShowDistance) *
                                  (view.maxScale - view.minScale);
  return out;
}

EnemyHealthViewController::EnemyHealthViewController() {
  ReceiveSteps(engine::kLateFrameStep);
}

void EnemyHealthViewController::OnEnabled() {
  enemyHealth = Object().GetComponent<EnemyHealth>();
  if (!enemyHealth) return;
  changed_ = enemyHealth->OnChanged().Subscribe([this] { OnChanged(); });
  // Run once by hand, since an enemy may be enabled already hurt and no event would tell of it.
  OnChanged();
}

void EnemyHealthViewController::OnDisabled() {
  changed_.Reset();
  Hide();
}

void EnemyHealthViewController::OnChanged() {
  const float h = enemyHealth->Health();
  const float full = enemyHealth->FullHealth();
  // Health that is not set yet is -1 and counts as hidden. Passing both tests also means full is
  // above 0, so the division is sound.
  if (h > 0 && h < full) {
    Show();
    if (view) view->SetHealth(h / full);
  } else {
    Hide();
  }
}

void EnemyHealthViewController::Show() {
  if (view) return;
  ViewsSystem* views = ViewsSystem::Instance();
  if (!views) return;
  view = views->Show<Views::EnemyHealthView>(ViewConfigID::EnemyHealth);
  if (view) view->Object().SetSiblingIndex(0);  // beneath the other bars of its layer
}

void EnemyHealthViewController::Hide() {
  if (!view) return;
  if (ViewsSystem* views = ViewsSystem::Instance()) views->Hide(view);
  view = nullptr;
}

void EnemyHealthViewController::OnLateFrame() {
  if (!view) return;
  const engine::Camera* camera = nullptr;
  for (const engine::Camera* c : GetEngine().Listed<engine::Camera>().Items()) {
    if (c->IsActiveAndEnabled()) {
      camera = c;
      break;
    }
  }
  auto* rect = view->Object().GetComponent<engine::ui::RectTransform>();
  engine::ui::Canvas* canvas = rect ? rect->LaidOutBy() : nullptr;
  if (!camera || !rect || !canvas) return;
  engine::Transform& me = Object().GetTransform();
  const engine::Transform& eye = camera->Object().GetTransform();
  const BarPlacement place =
      PlaceBar(me.Position() + me.Rotation() * pivot, eye.Position(), eye.Rotation(),
               camera->fieldOfView, canvas->Size(), *view, originalScale);
  // Switches the slider, not the view, so the view stays held and the bar returns when the pivot
  // is visible again.
  if (view->indicatorSlider) view->indicatorSlider->Object().SetActive(place.visible);
  if (!place.visible) return;
  rect->anchoredPosition = place.position;
  rect->scale = glm::vec2(place.scale);
}

void RegisterEnemyViews(ViewsRegistry& registry) {
  registry.AddTemplate("EnemyHealth", &Views::BuildEnemyHealthView);
}

}  // namespace Keldara
