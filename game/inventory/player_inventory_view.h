#pragma once
// The player's inventory window: grids of the player's collections (the main one, the hand
// and the armour slots), the panel of the player's figures, the actions of the selected item,
// a holder the hotbar moves into while the window is open and one for the talents panel. Its
// controller (which reads the figures of combat and progression) comes with the items in use.

#include <vector>

#include "engine/core/event.h"
#include "engine/inventory/item_views.h"
#include "game/framework/views.h"

namespace engine::ui {
class Text;
}

namespace Keldara {

class ViewsRegistry;

namespace Views {

class ItemActionPanelView;

class PlayerInventoryView : public ViewBase {
 public:
  // The main collection first, then the hand, then the armour.
  std::vector<engine::inventory::ItemSlotsContainer*> containers;
  engine::GameObject* talentsHolder = nullptr;
  engine::GameObject* hotbarHolder = nullptr;
  ItemActionPanelView* actionPanel = nullptr;
  engine::ui::Text* healthText = nullptr;
  engine::ui::Text* foodText = nullptr;
  engine::ui::Text* waterText = nullptr;
  engine::ui::Text* attackText = nullptr;
  engine::ui::Text* armorText = nullptr;
  engine::ui::Text* staminaText = nullptr;
  engine::ui::Text* critChanceText = nullptr;
  engine::ui::Text* levelText = nullptr;
  engine::ui::Text* experienceText = nullptr;

  void Close() { OnClose.Invoke(); }
  engine::Event<> OnClose;
};

IView* BuildPlayerInventoryView(engine::Scene& scene, engine::GameObject* parent);

}  // namespace Views

void RegisterPlayerInventoryViews(ViewsRegistry& views);

}  // namespace Keldara
