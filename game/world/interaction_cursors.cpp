/*
 * Turns the raycast's hit into an outline and a cursor in the middle of the screen.
 * InteractionCursorsController stores the hit target when the raycast model reports a change,
 * compares its distance with a limit each frame, and refreshes outline and cursor when the target
 * or the reach has changed. The cursor gets a data record pointing at the interaction object, and
 * the pickup and loot view controllers act on that object when pressed. Targets can disappear at
 * any moment, so they are held through handles and tested on every use. The controller needs the
 * raycast and cursors models before it does any work.
 */
#include "game/world/interaction_cursors.h"

#include "engine/core/engine.h"
#include "engine/inventory/interaction.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/item.h"
#include "engine/physics/collider.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/view_builder.h"
#include "engine/visual/visual.h"
#include "game/framework/views_system.h"
#include "game/inventory/item_names.h"
#include "game/inventory/loot_object_settings.h"
#include "game/inventory/loot_view_model.h"
#include "game/inventory/my_inventory.h"
#include "game/world/aiming.h"
#include "game/world/spawners.h"

namespace Keldara {

namespace inv = engine::inventory;

// The switch has no default label, so a compiler that checks enum switches can point out a kind
// without a case. None, and a number outside the enum, end at the default cursor.
ViewConfigID CursorViewConfig(InteractionObjectID id) {
  switch (id) {
    case InteractionObjectID::Pickup:
      return ViewConfigID::PickupCursor;
    case InteractionObjectID::Loot:
      return ViewConfigID::LootCursor;
    case InteractionObjectID::CraftMachine:
      return ViewConfigID::CraftMachineCursor;
    case InteractionObjectID::Sleep:
      return ViewConfigID::SleepCursor;
    case InteractionObjectID::ActivateByItems:
      return ViewConfigID::ActivateByItemsCursor;
    case InteractionObjectID::MainQuest:
      return ViewConfigID::MainQuestInteractableCursor;
    case InteractionObjectID::DungeonEntrance:
      return ViewConfigID::DungeonEntranceCursor;
    case InteractionObjectID::None:
      break;
  }
  return ViewConfigID::DefaultCursor;
}

namespace {

// D counts just for the first call on a slot, which fixes the record's type, so a slot must stay
// with one kind. Later calls swap the handle inside the same shared record, and whoever still
// holds it sees the new target at once.
template <typename D>
ViewData Refill(std::shared_ptr<Views::InteractionCursorData>& record, InteractionObject* object) {
  if (!record) {
    record = std::make_shared<D>(object);
  } else {
    record->interactionObject =
        object ? object->Handle<InteractionObject>() : engine::Ref<InteractionObject>();
  }
  return record;
}

// The cursor's record for the kind, made on the kind's first show and refilled after; none
// for the kinds whose cursor takes no data.
ViewData CursorData(InteractionObjectID id, InteractionObject* object,
                    std::shared_ptr<Views::InteractionCursorData>& record) {
  using namespace Views;  // NOLINT(google-build-using-namespace): the records of one table
  switch (id) {
    case InteractionObjectID::Pickup:
      return Refill<PickupCursorDataViewController>(record, object);
    case InteractionObjectID::Loot:
      return Refill<LootCursorDataViewController>(record, object);
    case InteractionObjectID::CraftMachine:
      return Refill<CraftMachineCursorDataViewController>(record, object);
    case InteractionObjectID::Sleep:
      return Refill<SleepCursorDataViewController>(record, object);
    case InteractionObjectID::ActivateByItems:
      return Refill<ActivateByItemsCursorDataViewController>(record, object);
    case InteractionObjectID::MainQuest:
      return Refill<MainQuestInteractableCursorDataViewController>(record, object);
    case InteractionObjectID::DungeonEntrance:
    case InteractionObjectID::None:
      break;
  }
  return nullptr;
}

// Goes depth first, an object's own visuals before those of its children, so the first entry comes
// from the highest object on the first branch that has a visual.
void CollectVisuals(engine::GameObject& object, std::vector<engine::Visual*>& out) {
  for (engine::Visual* v : object.GetComponents<engine::Visual>()) out.push_back(v);
  for (engine::GameObject* child : object.Children()) CollectVisuals(*child, out);
}

}  // namespace

// ---- InteractionObject ----

const std::vector<engine::Visual*>& InteractionObject::GetRenderers() {
  if (autoUpdateRenderers) UpdateRenderers();
  return renderers;
}

void InteractionObject::UpdateRenderers() {
  // The first entry stands for the whole list: while it is alive the list is kept, even if visuals
  // were added below the holder since.
  if (!renderers.empty() && renderers.front() && !renderers.front()->IsDestroyed()) return;
  renderers.clear();
  CollectVisuals(rendersHolderObject ? *rendersHolderObject : Object(), renderers);
}

// ---- cursor views ----

namespace Views {

// The target is read from the record at the moment of the press, so a thing that has gone
// meanwhile ends the call quietly. The interactable is searched from the target upward and the
// interactor from the player downward, so either may sit on another object of its hierarchy. If
// both are missing, the warning names the interactable.
void PickupCursorViewController::Interact() {
  InteractionObject* target = Target();
  if (!target) return;
  auto* interactable = target->Object().GetComponentInParent<inv::Interactable>();
  engine::GameObject* player = ModelsHolder::Get(&ModelsHolder::playerGO);
  auto* interactor = player ? player->GetComponentInChildren<inv::Interactor>() : nullptr;
  if (!interactable || !interactor) {
    GetEngine().GetLog().Warning(std::string("Pickup cursor: ") +
                                 (interactable ? "the player has no interactor"
                                               : target->Object().Path() + " has no interactable"));
    return;
  }
  interactor->InteractWith(*interactable);
}

// Inventory and view model are both checked before the box is touched, so a failed press changes
// nothing. PreOpen must come before ShowLootView, which is handed the inventory that PreOpen may
// fill.
void LootCursorViewController::Interact() {
  InteractionObject* target = Target();
  if (!target) return;
  inv::Inventory* inventory = FindInventoryInParent(target->Object());
  auto* loot = ModelsHolder::Get(&ModelsHolder::lootViewModel);
  if (!inventory || !loot) {
    GetEngine().GetLog().Warning(std::string("Loot cursor: ") +
                                 (inventory ? "there is no loot view model"
                                            : target->Object().Path() + " has no inventory"));
    return;
  }
  // A loot box that has come back is filled as it opens.
  if (auto* box = target->Object().GetComponentInParent<LootBoxSpawner>()) box->PreOpen();
  // The loot settings are optional here: unlike the inventory, they are passed on without a check.
  loot->ShowLootView(inventory, target->Object().GetComponentInParent<LootObjectSettings>());
}

namespace {

namespace ui = engine::ui;

engine::GameObject& CursorRoot(engine::Scene& scene, engine::GameObject* parent, const char* name) {
  engine::GameObject* root = scene.CreateObject(name, parent);
  root->SetActive(false);  // created once its fields are set, when it is first shown
  ui::RectOf(*root).Set(ui::RectLayout::Fill());
  return *root;
}

}  // namespace

IView* BuildDefaultCursorView(engine::Scene& scene, engine::GameObject* parent) {
  engine::GameObject& root = CursorRoot(scene, parent, "DefaultCursorView");
  ui::Image& cross =
      ui::CreateImage(root, "Crosshair", ui::RectLayout::At(ui::Anchor::Center, {}, {36.0F, 36.0F}),
                      ui::kWhite, "crosshair");
  cross.raycastTarget = false;  // taps go through to the look pad
  return root.AddComponent<DefaultCursorView>();
}

IView* BuildInteractCursorView(engine::Scene& scene, engine::GameObject* parent) {
  engine::GameObject& root = CursorRoot(scene, parent, "InteractCursorView");
  // The ring takes the press; the dot in it is only drawn.
  ui::Image& ring =
      ui::CreateImage(root, "Cursor", ui::RectLayout::At(ui::Anchor::Center, {}, {140.0F, 140.0F}),
                      ui::kWhite, "pointer");
  ui::Image& dot = ui::CreateImage(ring.Object(), "Dot",
                                   ui::RectLayout::At(ui::Anchor::Center, {}, {24.0F, 24.0F}),
                                   ui::kWhite, "dot");
  dot.raycastTarget = false;
  return root.AddComponent<InteractCursorView>();
}

// Neither image takes raycasts and the view has no press handler: this cursor is a sign to look
// at, and touches pass through it.
IView* BuildDungeonEntranceCursorView(engine::Scene& scene, engine::GameObject* parent) {
  engine::GameObject& root = CursorRoot(scene, parent, "DungeonEntranceCursorView");
  ui::CreateImage(root, "Cursor", ui::RectLayout::At(ui::Anchor::Center, {}, {140.0F, 140.0F}),
                  ui::kWhite, "pointer")
      .raycastTarget = false;
  ui::CreateImage(root, "Enter", ui::RectLayout::At(ui::Anchor::Center, {}, {60.0F, 60.0F}),
                  ui::kWhite, "arrow_up")
      .raycastTarget = false;
  return root.AddComponent<DungeonEntranceCursorView>();
}

}  // namespace Views

// ---- the controller ----

namespace Controllers {

namespace {
// The three lookups below run anew at each use and may give null, so callers test the result or
// rely on a caller that did.
Models::RaycastModel* Raycast() {
  return ModelsHolder::Get(&ModelsHolder::raycastModel);
}
Models::InteractionCursorsModel* Cursors() {
  return ModelsHolder::Get(&ModelsHolder::interactionCursorsModel);
}
Models::OutlineModel* Outlines() {
  return ModelsHolder::Get(&ModelsHolder::outlineModel);
}
}  // namespace

InteractionCursorsController::InteractionCursorsController() {
  ReceiveSteps(engine::kFrameStep);
}

// The order matters. The weapon range and the current target must be known before InReach can
// compare distances, and the outline and cursor depend on its answer. A subscription tells of
// later changes, so the hit that already exists is handed to HandleHitChanged directly.
void InteractionCursorsController::OnEnabled() {
  Models::RaycastModel* raycast = Raycast();
  if (!raycast || !Cursors()) {
    GetEngine().GetLog().Error("InteractionCursorsController: there is no " +
                               std::string(raycast ? "interaction cursors" : "raycast") + " model");
    return;
  }
  inv::Inventory* inventory = FindPlayerInventory();
  equipedWeaponCollection =
      inventory ? inventory->GetCollection(ItemCollections::EquippedWeapon) : nullptr;
  equippableCollection =
      inventory ? inventory->GetCollection(ItemCollections::Equippable) : nullptr;
  subscriptions += raycast->OnHitChanged.Subscribe(
      [this](engine::physics::Collider* c) { HandleHitChanged(c); });
  if (equipedWeaponCollection) {
    subscriptions += equipedWeaponCollection->OnUpdate().Subscribe([this] { UpdateWeaponRange(); });
  }
  UpdateWeaponRange();
  HandleHitChanged(raycast->HitCollider());
  isInDisntance = InReach();
  isInDistnceChanged = false;
  UpdateOutline();
  UpdateCursor();
}

// Subscriptions go first, so no event reaches the controller while it is being taken down. The
// outline and cursor are then withdrawn, and the collection pointers dropped, because OnEnabled
// looks them up again.
void InteractionCursorsController::OnDisabled() {
  subscriptions.Clear();
  if (IOutlineTarget* target = OutlineTarget(); target && Outlines()) {
    Outlines()->RemoveOutline(target);
  }
  if (ViewsSystem* views = ViewsSystem::Instance(); views && cursorView) views->Hide(cursorView);
  cursorView = nullptr;
  cursorConfig = ViewConfigID::None;
  equipedWeaponCollection = equippableCollection = nullptr;
}

// Takes the first source that gives an item: slot 0 of a slotted weapon collection, the first
// stack of a plain one, then the first non-empty equippable stack. The item's range attribute is
// used if it has one, otherwise the raycast model's default, and 2 without that model. An empty
// weapon slot and an equippable item with range 3 therefore give 3. It runs again whenever the
// equipped weapon collection updates.
void InteractionCursorsController::UpdateWeaponRange() {
  std::shared_ptr<inv::Item> item;
  if (auto* slots = dynamic_cast<inv::ItemSlotCollection*>(equipedWeaponCollection)) {
    item = slots->GetItemAt(0);
  } else if (equipedWeaponCollection && !equipedWeaponCollection->Stacks().empty()) {
    item = equipedWeaponCollection->Stacks().front().item;
  }
  if (!item && equippableCollection) {
    for (const inv::ItemStack& stack : equippableCollection->Stacks()) {
      if (stack.IsEmpty()) continue;
      item = stack.item;
      break;
    }
  }
  const auto range = item
                         ? item->GetFloat(ItemAttributes::Range, inv::AttributeFallback::Definition)
                         : std::nullopt;
  const Models::RaycastModel* raycast = Raycast();
  weaponRange = range ? *range : (raycast ? raycast->DefaultWeaponRange() : 2.0F);
}

// The raw interface pointer can't tell that its object was destroyed, but the component handle
// beside it can. Both must hold, so code here should ask this method rather than read
// `outlineTarget`. A target that is not a component gets an empty handle and counts as none.
IOutlineTarget* InteractionCursorsController::OutlineTarget() const {
  return outlineTarget && outlineTargetComponent ? outlineTarget : nullptr;
}

// The old target loses its outline before the fields are overwritten, since afterwards nothing
// here would remember it. A null collider leaves the last target stored, which is why InReach and
// UpdateCursor also ask HasHitObject.
void InteractionCursorsController::HandleHitChanged(engine::physics::Collider* collider) {
  if (IOutlineTarget* target = OutlineTarget(); target && Outlines()) {
    Outlines()->RemoveOutline(target);
  }
  if (collider) {
    outlineTarget = collider->Object().GetComponent<IOutlineTarget>();
    auto* component = dynamic_cast<engine::Component*>(outlineTarget);
    outlineTargetComponent = component ? component->Handle() : engine::Ref<engine::Component>();
    // For an outlined thing that is not interactive this cast gives null and the handle is
    // emptied. That empty handle is what makes InReach choose the weapon's range.
    auto* interaction = dynamic_cast<InteractionObject*>(outlineTarget);
    interactionObject =
        interaction ? interaction->Handle<InteractionObject>() : engine::Ref<InteractionObject>();
  }
  // Needed when the reach stays the same: moving the aim from one chest to another, both near
  // enough, changes no distance result, yet outline and cursor must follow.
  rayCastHitChanged = true;
}

// Limits are inclusive and depend on the kind of target. With an interaction distance of 3 and a
// weapon range of 2, a chest at 2.5 is in reach and an enemy at 2.5 is not. Callers must have
// checked that the cursors model exists, as it is used here without a test.
bool InteractionCursorsController::InReach() const {
  const Models::RaycastModel* raycast = Raycast();
  if (!raycast || !raycast->HasHitObject()) return false;
  if (Interaction()) return raycast->HitDistance() <= Cursors()->InteractionDistance();
  if (OutlineTarget()) return raycast->HitDistance() <= weaponRange;
  return false;
}

void InteractionCursorsController::OnFrame() {
  if (!Raycast() || !Cursors()) return;
  const bool inReach = InReach();
  // Compared with the stored result before that is overwritten, so the refresh runs on the frame
  // the limit is crossed and not on those after it.
  isInDistnceChanged = inReach != isInDisntance;
  isInDisntance = inReach;
  if (isInDistnceChanged || rayCastHitChanged) {
    UpdateOutline();
    UpdateCursor();
  }
}

void InteractionCursorsController::UpdateOutline() {
  if (IOutlineTarget* target = OutlineTarget(); target && Outlines()) {
    if (isInDisntance) {
      Outlines()->AddOutline(target);
    } else {
      Outlines()->RemoveOutline(target);
    }
  }
  // Both flags are cleared even without a target, or OnFrame would refresh again every frame.
  // UpdateCursor runs after this and must not depend on them.
  isInDistnceChanged = false;
  rayCastHitChanged = false;
}

// Relies on the caller for the raycast model. A thing out of reach, or one that is not
// interactive, gives the default cursor, even while it is outlined for the weapon.
void InteractionCursorsController::UpdateCursor() {
  InteractionObject* interaction = Raycast()->HasHitObject() ? Interaction() : nullptr;
  if (interaction && isInDisntance) {
    const InteractionObjectID id = interaction->GetInteractionObjectID();
    ShowCursor(CursorViewConfig(id), id, interaction);
  } else {
    ShowCursor(ViewConfigID::DefaultCursor, InteractionObjectID::None, nullptr);
  }
}

void InteractionCursorsController::ShowCursor(ViewConfigID config, InteractionObjectID kind,
                                              InteractionObject* interaction) {
  ViewsSystem* views = ViewsSystem::Instance();
  if (!views) {
    GetEngine().GetLog().Error("InteractionCursorsController: there is no views system");
    return;
  }
  // The old view is hidden before its record is refilled; otherwise a cursor still on screen could
  // switch to the new target.
  if (cursorView) views->Hide(cursorView);
  cursorView = nullptr;
  // Filled only now: the cursor just hidden may have been showing the same record.
  const auto slot = static_cast<std::size_t>(kind);
  // The kind's number is the index: ids 0 to 7 fit the eight slots. A new kind numbered 8 would
  // fail the bound and be shown without data until the array grows.
  const ViewData data = interaction && slot < cursorRecords.size()
                            ? CursorData(kind, interaction, cursorRecords[slot])
                            : nullptr;
  cursorView = views->Show(config, nullptr, data);
  // If the view could not be shown, the configuration reads None, so CursorConfig doesn't report a
  // cursor that isn't there.
  cursorConfig = cursorView ? config : ViewConfigID::None;
}

}  // namespace Controllers

// ---- registration ----

void RegisterInteractionCursorsTypes(engine::TypeRegistry& types) {
  // `interactionObjectID` and `InteractionObjectID` are separate names that differ in the first
  // letter: the field itself, and a property read through the getter.
  types.Register<InteractionObject>("InteractionObject")
      .Field("interactionObjectID", &InteractionObject::interactionObjectID)
      .Field("outlineColor", &InteractionObject::outlineColor)
      .Field("renderers", &InteractionObject::renderers)
      .Field("autoUpdateRenderers", &InteractionObject::autoUpdateRenderers)
      .Field("rendersHolderObject", &InteractionObject::rendersHolderObject)
      .Property("InteractionObjectID", &InteractionObject::GetInteractionObjectID);
  using Models::InteractionCursorsModel;
  types.Register<InteractionCursorsModel>("InteractionCursorsModel")
      .Field("interactionDistance", &InteractionCursorsModel::interactionDistance)
      .Property("InteractionDistance", &InteractionCursorsModel::InteractionDistance)
      .Method("InteractionTap", &InteractionCursorsModel::InteractionTap);
  using Controllers::InteractionCursorsController;
  // The controller works these values out itself, so they are registered through their getters,
  // with no fields that could set them.
  types.Register<InteractionCursorsController>("InteractionCursorsController")
      .Property("WeaponRange", &InteractionCursorsController::WeaponRange)
      .Property("IsInDistance", &InteractionCursorsController::IsInDistance)
      .Property("CursorConfig", &InteractionCursorsController::CursorConfig);
}

void RegisterInteractionCursorsHolderFields(ModelsHolderFields& holder) {
  holder.Add("interactionCursorsModel", &ModelsHolder::interactionCursorsModel);
}

// Both controllers work on an InteractCursorView, the view that the InteractCursor template
// builds, so what they do on a press differs while the look can be shared.
void RegisterInteractionCursorViews(ViewsRegistry& registry) {
  registry.AddTemplate("DefaultCursor", Views::BuildDefaultCursorView);
  registry.AddTemplate("InteractCursor", Views::BuildInteractCursorView);
  registry.AddTemplate("DungeonEntranceCursor", Views::BuildDungeonEntranceCursorView);
  registry.AddController<Views::PickupCursorViewController>("PickupCursorViewController");
  registry.AddController<Views::LootCursorViewController>("LootCursorViewController");
}

}  // namespace Keldara
