#pragma once
// The floating health bar of a hurt enemy: shown while 0 < health < full, hung over the
// enemy's head on the screen, smaller with distance and hidden beyond `maxShowDistance`.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/framework/views.h"

namespace engine::ui {
class Slider;
}

namespace Keldara {

class ViewsRegistry;
class EnemyHealth;

namespace Views {

class EnemyHealthView : public ViewBase {
 public:
  engine::ui::Slider* indicatorSlider = nullptr;
  float horizontalPadding = 0.065F;  // of the screen's width
  float verticalPadding = 0.025F;    // of the screen's height
  float maxShowDistance = 40;        // metres
  float minScale = 0.2F;
  float maxScale = 1;

  void SetHealth(float fraction);
  float Fraction() const { return fraction; }

 private:
  float fraction = 1;
};

}  // namespace Views

// Where a bar goes for a pivot seen from a camera: hidden behind the camera or too far,
// else its place in the canvas (origin at the centre) and its scale.
struct BarPlacement {
  bool visible = false;
  glm::vec2 position{0.0F};
  float scale = 1;
};
BarPlacement PlaceBar(const glm::vec3& pivot, const glm::vec3& cameraPosition,
                      const glm::quat& cameraRotation, float fieldOfViewDegrees,
                      const glm::vec2& canvasSize, const Views::EnemyHealthView& view,
                      float originalScale);

class EnemyHealthViewController : public engine::Component {
 public:
  glm::vec3 pivot{0, 2, 0};  // above the enemy's origin, in its own axes
  float originalScale = 1;

  EnemyHealthViewController();
  Views::EnemyHealthView* View() const { return view; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;

 private:
  void OnChanged();
  void Show();
  void Hide();

  EnemyHealth* enemyHealth = nullptr;
  Views::EnemyHealthView* view = nullptr;
  engine::Subscription changed_;
};

void RegisterEnemyViews(ViewsRegistry& registry);

}  // namespace Keldara
