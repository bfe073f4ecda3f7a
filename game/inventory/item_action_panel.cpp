/*
 * Turns the scene's action sets into a live panel of buttons for the selected item.
 * `ItemActionSetsConfig` finds the item's set and filters it by `CanInvoke`;
 * `ItemActionPanelModel` holds the selection and the resulting list, and raises
 * `OnActionsChanged`; `ItemActionPanelView` redraws from that list. A click travels back through
 * `MyActionButton` to the model's `Invoke`, which runs the action and lists again. Selections,
 * actions and buttons belong to others and may vanish, so handles are checked before the raw
 * pointers are used.
 */
#include "game/inventory/item_action_panel.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/ui/view_builder.h"

namespace Keldara {

namespace inv = engine::inventory;

namespace {

// The size test comes first because `std::equal` reads as many characters from `b` as `a` has.
// "Drop" matches "drop" but not "drops". The casts are needed since `std::tolower` is undefined
// for negative `char` values.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The sets hold the scene's actions without owning them; `handles` notice when one goes.
std::shared_ptr<inv::ItemAction> Unowned(LocalizedItemAction* action) {
  // Aliasing an empty `shared_ptr` gives a pointer with no reference count: dropping it never
  // deletes the action, and it cannot tell that the action is gone.
  return {std::shared_ptr<inv::ItemAction>(), action};
}

}  // namespace

// The first call takes handles from the configured pointers; later calls test those handles and
// return the cached sets while all are alive. Changing `actionSets` afterwards does not add
// actions, and changed categories count only at the next rebuild.
const inv::ItemActionSets& ItemActionSetsConfig::Sets() const {
  if (!isBuilt) {
    handles.clear();
    for (const auto& config : actionSets) {
      // An entry is added even if its actions are all null, which keeps `handles[i]` in step with
      // `actionSets[i]` for the rebuild below.
      auto& set = handles.emplace_back();
      for (LocalizedItemAction* action : config.actions) {
        if (action) set.push_back(action->Handle<LocalizedItemAction>());
      }
    }
  }
  const bool lost = std::any_of(handles.begin(), handles.end(), [](const auto& set) {
    return std::any_of(set.begin(), set.end(), [](const auto& r) { return !r; });
  });
  if (isBuilt && !lost) return sets;
  if (lost) {
    // Dead handles must go before the rebuild, or their null pointers would be added to the new
    // sets.
    for (auto& set : handles) std::erase_if(set, [](const auto& r) { return !r; });
  }
  sets = inv::ItemActionSets();
  isBuilt = true;
  const auto* registry = GetEngine().GetServices().Find<inv::InventoryRegistry>();
  for (std::size_t i = 0; i < handles.size() && i < actionSets.size(); ++i) {
    const ItemActionSetConfig& config = actionSets[i];
    auto set = std::make_shared<inv::ItemActionSet>("set " + std::to_string(i));
    for (const auto& action : handles[i]) set->Add(Unowned(action.Get()));
    if (config.categories.empty()) {
      sets.SetDefault(set);
      continue;
    }
    for (const auto& name : config.categories) {
      const inv::ItemCategory* category = registry ? registry->FindCategory(name) : nullptr;
      // An unknown name, or any name when no inventory registry is found, is logged and skipped;
      // the set's other categories are still assigned.
      if (!category) {
        GetEngine().GetLog().Error("Item action set " + std::to_string(i) + " of \"" +
                                   Object().Path() + "\": unknown item category \"" + name + "\"");
        continue;
      }
      sets.Assign(*category, set);
    }
  }
  return sets;
}

std::vector<LocalizedItemAction*> ItemActionSetsConfig::ActionsFor(const inv::Item& item) const {
  std::vector<LocalizedItemAction*> out;
  const inv::ItemActionSet* set = Sets().FindSet(item);
  if (!set) return out;
  for (const auto& action : set->Actions()) {
    if (auto* localized = dynamic_cast<LocalizedItemAction*>(action.get()))
      out.push_back(localized);
  }
  return out;
}

std::vector<LocalizedItemAction*> ItemActionSetsConfig::InvokableActions(
    const inv::ItemInfo& info, inv::ItemUser* user) const {
  std::vector<LocalizedItemAction*> out;
  if (info.IsEmpty()) return out;
  for (LocalizedItemAction* action : ActionsFor(*info.item)) {
    // Initialised on first need, so `CanInvoke` is not asked of an action that has not been set
    // up.
    if (!action->IsInitialized()) action->Initialize(false);
    if (action->CanInvoke(info, user)) out.push_back(action);
  }
  return out;
}

// Set order decides, not the kind of name: if the first action matches by type name and the second
// by base name, the first is returned. Without a type registry the two action names are still
// compared.
LocalizedItemAction* ItemActionSetsConfig::FindAction(const inv::Item& item,
                                                      std::string_view name) const {
  const auto* types = GetEngine().GetServices().Find<const engine::TypeRegistry>();
  for (LocalizedItemAction* action : ActionsFor(item)) {
    const engine::ComponentType* type = types ? types->TypeOf(*action) : nullptr;
    if (SameLetters(action->BaseName(), name) || SameLetters(action->Name(), name) ||
        (type && SameLetters(type->Name(), name))) {
      return action;
    }
  }
  return nullptr;
}

namespace Models {

void ItemActionPanelModel::Select(const inv::ItemInfo& info, inv::ItemUser* itemUser) {
  selection = info;
  user = itemUser;
  engine::GameObject* owner = info.inventory ? info.inventory->Object() : nullptr;
  // An empty handle could mean that the inventory has no object or that its object was destroyed.
  // `selectionOnObject` keeps the two cases apart.
  selectionOwner = owner ? owner->Handle() : engine::Ref<engine::GameObject>();
  selectionOnObject = owner != nullptr;
  Refresh();
}

bool ItemActionPanelModel::SelectionStillThere() {
  if (selection.IsEmpty() || !selection.collection) return false;
  // This test has to precede any call on `selection.collection`, whose pointer would dangle once
  // the inventory is gone.
  if (selectionOnObject && !selectionOwner) return false;  // its inventory went away
  const inv::ItemInfo now = selection.collection->GetItemInfo(*selection.item, false);
  if (now.IsEmpty()) return false;
  // Keeps what the collection reports now, so listing and invoking do not work from the
  // information given at selection time.
  selection = now;
  return true;
}

// Old subscriptions are dropped first because the collection and the listed actions may both
// differ afterwards. With the item gone or no `actionSets`, the selection is cleared too. The
// event is raised even if the list comes out the same.
void ItemActionPanelModel::Refresh() {
  follows.Clear();
  actions.clear();
  if (SelectionStillThere() && actionSets) {
    actions = actionSets->InvokableActions(selection, user);
  } else {
    selection = {};
    user = nullptr;
  }
  Follow();
  OnActionsChanged.Invoke();
}

// A disabled model follows nothing, and enabling it does not resubscribe; the next `Select` or
// `Refresh` does. A collection update lists the actions again, while a name change leaves the list
// alone and just asks for a redraw.
void ItemActionPanelModel::Follow() {
  if (!IsActiveAndEnabled()) return;
  if (selection.collection)
    follows += selection.collection->OnUpdate().Subscribe([this] { Refresh(); });
  for (LocalizedItemAction* action : actions)
    follows += action->OnNameChanged().Subscribe([this] { OnActionsChanged.Invoke(); });
}

bool ItemActionPanelModel::Invoke(LocalizedItemAction& action) {
  // Matches by address, so a button still bound to an action that has left the list does nothing.
  if (std::find(actions.begin(), actions.end(), &action) == actions.end()) return false;
  // A copy: the action's changes refresh the selection while it runs.
  const inv::ItemInfo current = selection;
  const bool ran = action.TryInvoke(current, user);
  // Needed even if nothing ran: an action that can no longer be invoked then leaves the list.
  Refresh();
  return ran;
}

void ItemActionPanelModel::OnDisabled() {
  follows.Clear();
}

}  // namespace Models

namespace Views {

void MyActionButton::Bind(Models::ItemActionPanelModel* panelModel, LocalizedItemAction* item) {
  panel = panelModel;
  action = item;
  // Covers a component enabled before `button` was set, as when `ButtonAt` adds it to an active
  // object: `OnEnabled` then returned without subscribing. The `Active` test avoids subscribing
  // again at each redraw.
  if (IsActiveAndEnabled() && !click.Active()) OnEnabled();
}

void MyActionButton::OnEnabled() {
  if (!button) return;
  // The panel and action are read at click time, so `Bind` can retarget a button without a new
  // subscription.
  click = button->OnClick().Subscribe([this] {
    if (panel && action) panel->Invoke(*action);
  });
}

void ItemActionPanelView::OnEnabled() {
  if (model) changed = model->OnActionsChanged.Subscribe([this] { Redraw(); });
  // Catches up with changes raised while the view was disabled and not subscribed.
  Redraw();
}

// Reuses the button at this index while its handle is alive, and otherwise builds a new one in the
// same place.
MyActionButton& ItemActionPanelView::ButtonAt(std::size_t index) {
  if (index < buttons.size() && buttons[index]) return *buttons[index];
  namespace ui = engine::ui;
  ui::Button& button = ui::CreateButton(Object(), "ActionButton" + std::to_string(index),
                                        ui::RectLayout::At(ui::Anchor::StretchTop, {}, {0, 0}), "",
                                        ui::kWhite, "button");
  // The label is filled by Redraw: CreateButton adds no text for an empty label.
  button.Object().AddComponent<ui::Text>()->fontSize = 36;
  auto* actionButton = button.Object().AddComponent<MyActionButton>();
  actionButton->button = &button;
  if (index >= buttons.size()) buttons.resize(index + 1);
  buttons[index] = actionButton->Handle<MyActionButton>();
  return *actionButton;
}

void ItemActionPanelView::Redraw() {
  namespace ui = engine::ui;
  const std::size_t count = model ? model->Actions().size() : 0;
  for (std::size_t i = 0; i < count; ++i) {
    MyActionButton& button = ButtonAt(i);
    LocalizedItemAction* action = model->Actions()[i];
    button.Bind(model, action);
    // With the default height 90 and spacing 10, the buttons start at 0, -100 and -200, each lower
    // than the last.
    const float top = -static_cast<float>(i) * (buttonHeight + spacing);
    ui::RectOf(button.Object())
        .Set(ui::RectLayout::At(ui::Anchor::StretchTop, {0, top}, {0, buttonHeight}));
    if (auto* label = button.Object().GetComponent<ui::Text>()) label->SetValue(action->Name());
    button.Object().SetActive(true);
  }
  // Surplus buttons are hidden, not destroyed: going from three actions to one hides two, and a
  // longer list shows them again.
  for (std::size_t i = count; i < buttons.size(); ++i) {
    if (buttons[i]) buttons[i]->Object().SetActive(false);
  }
}

std::vector<MyActionButton*> ItemActionPanelView::Buttons() const {
  std::vector<MyActionButton*> out;
  for (const auto& b : buttons) {
    if (b && b->Object().ActiveSelf()) out.push_back(b.Get());
  }
  return out;
}

ItemActionPanelView& BuildItemActionPanel(engine::GameObject& parent,
                                          Models::ItemActionPanelModel& model) {
  namespace ui = engine::ui;
  engine::GameObject& root = ui::CreateRect(
      parent, "ItemActionPanel", ui::RectLayout::At(ui::Anchor::Right, {-20, 0}, {320, 600}));
  // The root stays inactive until `model` is set, so that the view's `OnEnabled` finds a model to
  // subscribe to.
  root.SetActive(false);
  auto* view = root.AddComponent<ItemActionPanelView>();
  view->model = &model;
  root.SetActive(true);
  return *view;
}

}  // namespace Views

}  // namespace Keldara

// `actions` is required, while missing or empty `categories` marks the default set. Clearing first
// keeps names already in `out` from surviving when the key is absent.
void engine::FieldCodec<Keldara::ItemActionSetConfig>::Read(const Json& j,
                                                            Keldara::ItemActionSetConfig& out,
                                                            ReadContext& ctx) {
  if (!j.is_object() || !j.contains("actions"))
    throw FieldError("expected an action set {\"categories\": [...], \"actions\": [...]}");
  out.categories.clear();
  if (j.contains("categories")) {
    if (!j.at("categories").is_array()) throw FieldError("\"categories\" must be a list of names");
    out.categories = j.at("categories").get<std::vector<std::string>>();
  }
  FieldCodec<std::vector<Keldara::LocalizedItemAction*>>::Read(j.at("actions"), out.actions, ctx);
}

engine::Json engine::FieldCodec<Keldara::ItemActionSetConfig>::Write(
    const Keldara::ItemActionSetConfig& value) {
  // An empty list is written out as well; `Read` treats it like a missing key, so a default set
  // survives the round trip.
  return {
      {"categories", value.categories},
      {"actions", FieldCodec<std::vector<Keldara::LocalizedItemAction*>>::Write(value.actions)}};
}
