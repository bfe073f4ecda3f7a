#pragma once
// Interaction cursors: what the player aims at decides the cursor in the middle of the
// screen. Something interactive within reach (an `InteractionObject`: a pickup, a chest, a
// bed...) is outlined and shows the cursor of its kind, which interacts when tapped (or
// when the look pad is tapped); anything else shows the default cursor. Targets that are
// not interactive (enemies, resources) are outlined within the weapon's reach.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/pointer.h"
#include "game/framework/controllers.h"
#include "game/framework/models_holder.h"
#include "game/framework/view_config.h"
#include "game/framework/views.h"
#include "game/world/outline.h"

namespace engine::physics {
class Collider;
}
namespace engine::inventory {
class ItemCollection;
}

namespace Keldara {

#define KELDARA_INTERACTION_OBJECT_IDS(X) \
  X(None, 0)                              \
  X(Pickup, 1)                            \
  X(Loot, 2)                              \
  X(CraftMachine, 3)                      \
  X(Sleep, 4)                             \
  X(ActivateByItems, 5)                   \
  X(MainQuest, 6)                         \
  X(DungeonEntrance, 7)
ENGINE_NAMED_ENUM(InteractionObjectID, std::int32_t, KELDARA_INTERACTION_OBJECT_IDS);

// The cursor view configuration of each kind.
ViewConfigID CursorViewConfig(InteractionObjectID id);

// On every interactable thing: its kind, and what to outline.
class InteractionObject : public engine::Component, public IOutlineTarget {
 public:
  InteractionObjectID interactionObjectID = InteractionObjectID::None;
  int outlineColor = 0;
  std::vector<engine::Visual*> renderers;
  bool autoUpdateRenderers = true;
  engine::GameObject* rendersHolderObject = nullptr;  // null: this object

  InteractionObjectID GetInteractionObjectID() const { return interactionObjectID; }
  int GetColor() override { return outlineColor; }
  const std::vector<engine::Visual*>& GetRenderers() override;
  // Refills the renderers when there are none (or the first is missing) with every visual
  // below the holder object.
  void UpdateRenderers();
  engine::Event<IOutlineTarget*>& OnDeactivate() override { return onDeactivate; }

 protected:
  void OnDisabled() override { onDeactivate.Invoke(this); }

 private:
  engine::Event<IOutlineTarget*> onDeactivate;
};

namespace Models {

class InteractionCursorsModel : public engine::Component {
 public:
  float interactionDistance = 3;  // metres

  float InteractionDistance() const { return interactionDistance; }
  void InteractionTap() { OnInteractionTap.Invoke(); }
  engine::Event<> OnInteractionTap;
};

}  // namespace Models

namespace Views {

// The cursor of an interactive thing: raises OnPointerDown when pressed.
class InteractCursorView : public ViewBase, public engine::ui::PressHandler {
 public:
  engine::Event<const engine::ui::PointerEvent&> OnPointerDown;
  void HandlePress(const engine::ui::PointerEvent& event) override { OnPointerDown.Invoke(event); }
};

class DefaultCursorView : public ViewBase {};
class DungeonEntranceCursorView : public ViewBase {};

// What an interaction cursor is shown for.
struct InteractionCursorData : IDataViewController {
  explicit InteractionCursorData(InteractionObject* object)
      : interactionObject(object ? object->Handle<InteractionObject>()
                                 : engine::Ref<InteractionObject>()) {}
  InteractionObject* Object() const { return interactionObject.Get(); }
  engine::Ref<InteractionObject> interactionObject;
};
struct PickupCursorDataViewController : InteractionCursorData {
  using InteractionCursorData::InteractionCursorData;
};
struct LootCursorDataViewController : InteractionCursorData {
  using InteractionCursorData::InteractionCursorData;
};
// The craft machine is the one on the interaction object's object.
struct CraftMachineCursorDataViewController : InteractionCursorData {
  using InteractionCursorData::InteractionCursorData;
};
struct SleepCursorDataViewController : InteractionCursorData {
  using InteractionCursorData::InteractionCursorData;
};
struct ActivateByItemsCursorDataViewController : InteractionCursorData {
  using InteractionCursorData::InteractionCursorData;
};
struct MainQuestInteractableCursorDataViewController : InteractionCursorData {
  using InteractionCursorData::InteractionCursorData;
};

// The shared part of the cursors that interact: while shown, a press on the cursor or a tap
// of the look pad (the model's OnInteractionTap) calls Interact().
template <typename D>
class InteractCursorViewController : public ViewControllerDataBase<InteractCursorView, D> {
 public:
  virtual void Interact() = 0;

 protected:
  void Show() override {
    auto* view = this->View;
    subscriptions += view->OnPointerDown.Subscribe(
        [this](const engine::ui::PointerEvent& /*event*/) { Interact(); });
    const ModelsHolder* holder = ModelsHolder::Instance();
    if (holder && holder->interactionCursorsModel) {
      subscriptions +=
          holder->interactionCursorsModel->OnInteractionTap.Subscribe([this] { Interact(); });
    }
  }
  void Hide() override { subscriptions.Clear(); }

  InteractionObject* Target() const { return this->Data ? this->Data->Object() : nullptr; }

 private:
  engine::Subscriptions subscriptions;
};

// Picks the thing up: its interactable (on the object or above) interacts with the player's
// interactor, and the pickup moves its items into the player's inventory.
class PickupCursorViewController final
    : public InteractCursorViewController<PickupCursorDataViewController> {
 public:
  void Interact() override;
};

// Opens a container's loot: its inventory and loot settings go to the loot view model,
// which the loot window shows.
class LootCursorViewController final
    : public InteractCursorViewController<LootCursorDataViewController> {
 public:
  void Interact() override;
};

// Templates: a crosshair, and a tappable ring for things to interact with.
IView* BuildDefaultCursorView(engine::Scene& scene, engine::GameObject* parent);
IView* BuildInteractCursorView(engine::Scene& scene, engine::GameObject* parent);
IView* BuildDungeonEntranceCursorView(engine::Scene& scene, engine::GameObject* parent);

}  // namespace Views

namespace Controllers {

class InteractionCursorsController : public ControllerBase {
 public:
  InteractionCursorsController();

  float WeaponRange() const { return weaponRange; }
  bool IsInDistance() const { return isInDisntance; }
  IView* CursorView() const { return cursorView; }
  // The kind of cursor shown (DefaultCursor with nothing in reach).
  ViewConfigID CursorConfig() const { return cursorConfig; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  void UpdateWeaponRange();
  void HandleHitChanged(engine::physics::Collider* collider);
  bool InReach() const;
  void UpdateOutline();
  void UpdateCursor();
  // Hides the cursor shown and shows the configuration's, with the kind's record filled
  // for `interaction` (none for the default cursor).
  void ShowCursor(ViewConfigID config, InteractionObjectID kind, InteractionObject* interaction);
  IOutlineTarget* OutlineTarget() const;
  InteractionObject* Interaction() const { return interactionObject.Get(); }

  engine::inventory::ItemCollection* equipedWeaponCollection = nullptr;
  engine::inventory::ItemCollection* equippableCollection = nullptr;
  IView* cursorView = nullptr;
  ViewConfigID cursorConfig = ViewConfigID::None;
  IOutlineTarget* outlineTarget = nullptr;
  engine::Ref<engine::Component> outlineTargetComponent;  // tells whether it is still there
  engine::Ref<InteractionObject> interactionObject;
  bool isInDisntance = false;
  bool isInDistnceChanged = false;
  bool rayCastHitChanged = false;
  float weaponRange = 2;
  engine::Subscriptions subscriptions;
  // One record per kind, refilled for every show: aiming from thing to thing allocates none.
  std::array<std::shared_ptr<Views::InteractionCursorData>, 8> cursorRecords;
};

}  // namespace Controllers

void RegisterInteractionCursorsTypes(engine::TypeRegistry& types);
// The holder field "interactionCursorsModel".
void RegisterInteractionCursorsHolderFields(ModelsHolderFields& holder);
// Templates "DefaultCursor", "InteractCursor" and "DungeonEntranceCursor"; the pickup
// cursor's view controller.
void RegisterInteractionCursorViews(ViewsRegistry& registry);

}  // namespace Keldara
