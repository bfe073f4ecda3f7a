#pragma once
// The item-action panel: which actions are offered for which item categories (set in the
// scene), the panel's model that lists the actions the selected item allows now, and its
// view, one button per action. Every button, like every other way in, invokes only after
// the action's CanInvoke says yes.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/inventory/item_actions.h"
#include "game/inventory/localized_item_action.h"

namespace engine::ui {
class Button;
}

namespace Keldara {

// One action set: the actions (objects carrying a LocalizedItemAction) offered for items of
// these categories and their descendants, in panel order. No categories: the default set.
struct ItemActionSetConfig {
  std::vector<std::string> categories;
  std::vector<LocalizedItemAction*> actions;
};

class ItemActionSetsConfig : public engine::Component {
 public:
  // Read when the sets are first used.
  std::vector<ItemActionSetConfig> actionSets;

  // The actions configured for the item (its category's set, else its nearest parent's,
  // else the default set), in order.
  std::vector<LocalizedItemAction*> ActionsFor(const engine::inventory::Item& item) const;
  // Those of them that can be invoked on the selection now.
  std::vector<LocalizedItemAction*> InvokableActions(const engine::inventory::ItemInfo& info,
                                                     engine::inventory::ItemUser* user) const;
  // An action of the item's set by its name, base name or registered type name (any case).
  LocalizedItemAction* FindAction(const engine::inventory::Item& item, std::string_view name) const;

 private:
  // The framework's sets over the scene's actions, built on first use and again when an
  // action went away.
  const engine::inventory::ItemActionSets& Sets() const;

  mutable engine::inventory::ItemActionSets sets;
  // Handles on the configured actions, taken when the sets are first used (so after every
  // reference of the scene is resolved); later builds read only these.
  mutable std::vector<std::vector<engine::Ref<LocalizedItemAction>>> handles;
  mutable bool isBuilt = false;
};

namespace Models {

class ItemActionPanelModel : public engine::Component {
 public:
  ItemActionSetsConfig* actionSets = nullptr;

  // Shows the actions of the selection; an empty information clears the panel.
  void Select(const engine::inventory::ItemInfo& info, engine::inventory::ItemUser* user);
  void Clear() { Select({}, nullptr); }
  // Lists the actions again (after a change of the selection's collection).
  void Refresh();
  // Invokes the action on the selection when it is listed and CanInvoke allows; true when
  // it ran.
  bool Invoke(LocalizedItemAction& action);

  const engine::inventory::ItemInfo& Selection() const { return selection; }
  const std::vector<LocalizedItemAction*>& Actions() const { return actions; }
  // Raised when the listed actions or their names changed.
  engine::Event<> OnActionsChanged;

 protected:
  void OnDisabled() override;

 private:
  void Follow();
  bool SelectionStillThere();

  engine::inventory::ItemInfo selection;
  engine::inventory::ItemUser* user = nullptr;
  engine::Ref<engine::GameObject> selectionOwner;
  bool selectionOnObject = false;
  std::vector<LocalizedItemAction*> actions;
  engine::Subscriptions follows;
};

}  // namespace Models

namespace Views {

// A button of the panel. Selecting it does nothing, so no button keeps a highlight.
class MyActionButton : public engine::Component {
 public:
  engine::ui::Button* button = nullptr;

  void Bind(Models::ItemActionPanelModel* panel, LocalizedItemAction* action);
  void Select(bool /*selected*/) {}
  LocalizedItemAction* Action() const { return action; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override { click.Reset(); }

 private:
  Models::ItemActionPanelModel* panel = nullptr;
  LocalizedItemAction* action = nullptr;
  engine::Subscription click;
};

// The panel's buttons, one per listed action, laid out top to bottom in its object.
class ItemActionPanelView : public engine::Component {
 public:
  Models::ItemActionPanelModel* model = nullptr;
  float buttonHeight = 90;
  float spacing = 10;

  void Redraw();
  std::vector<MyActionButton*> Buttons() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override { changed.Reset(); }

 private:
  MyActionButton& ButtonAt(std::size_t index);

  std::vector<engine::Ref<MyActionButton>> buttons;
  engine::Subscription changed;
};

// An action panel under `parent`, showing the model's actions.
ItemActionPanelView& BuildItemActionPanel(engine::GameObject& parent,
                                          Models::ItemActionPanelModel& model);

}  // namespace Views

}  // namespace Keldara

template <>
struct engine::FieldCodec<Keldara::ItemActionSetConfig> {
  static void Read(const Json& j, Keldara::ItemActionSetConfig& out, ReadContext& ctx);
  static Json Write(const Keldara::ItemActionSetConfig& value);
};
