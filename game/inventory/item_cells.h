#pragma once
// The game's item cells: the modules it adds to the framework's item views (the durability
// bar, the equipped and selected highlight) and the one builder of a cell, so every item view
// of the game (hotbar, inventory window) is made of the same modules: highlight, icon,
// amount, consume cooldown and durability.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/inventory/item_views.h"
#include "engine/ui/color.h"

namespace engine::ui {
class Image;
}

namespace Keldara {

namespace Views {

// A bar whose fill is Durability / DurabilityMax of the shown item, coloured from
// `fullColor` through `halfColor` to `emptyColor` as it wears. Items without either
// attribute (or with a maximum of 0 or less) hide the bar; they may still wear. The bar
// follows the wear of the item while it is shown.
class DurabilityItemView : public engine::inventory::ItemViewModule {
 public:
  engine::GameObject* bar = nullptr;
  engine::ui::Image* fillImage = nullptr;
  engine::ui::Color fullColor{0.30F, 0.82F, 0.32F, 1.0F};
  engine::ui::Color halfColor{0.96F, 0.80F, 0.22F, 1.0F};
  engine::ui::Color emptyColor{0.90F, 0.22F, 0.16F, 1.0F};

  void SetValue(const engine::inventory::ItemInfo& info) override;
  void Clear() override;
  bool IsShown() const { return shown; }
  float Fill() const;
  // The fill colour at a fraction of the maximum (clamped to [0, 1]).
  engine::ui::Color ColorAt(float fraction) const;

 protected:
  void OnDisabled() override;

 private:
  void Show(const engine::inventory::Item& item);

  engine::Subscription changed;
  bool shown = false;
};

// The cell's background by what it shows: `equippedColor` for an equipped item (its bool
// attribute `equippedAttributeName` when it has one, else whether it lies in one of
// `equipmentCollections`), `selectedColor` when selected, `equippedSelectedColor` for both,
// `defaultColor` otherwise; the outline shows exactly while selected.
class MyEquippedSelectItemView : public engine::inventory::ItemViewModule {
 public:
  engine::ui::Image* backgroundImage = nullptr;
  engine::GameObject* selectedOutline = nullptr;
  engine::ui::Color defaultColor{1.0F, 1.0F, 1.0F, 1.0F};
  engine::ui::Color equippedColor{0.55F, 0.85F, 1.0F, 1.0F};
  engine::ui::Color equippedSelectedColor{0.75F, 0.95F, 1.0F, 1.0F};
  engine::ui::Color selectedColor{1.0F, 0.92F, 0.6F, 1.0F};
  std::string equippedAttributeName = "IsEquipped";
  std::vector<std::string> equipmentCollections{"EquippedWeapon", "EquippedArmor"};

  void SetValue(const engine::inventory::ItemInfo& info) override;
  void Clear() override;
  void Select(bool selected) override;
  bool IsEquipped() const { return isEquipped; }
  bool IsSelected() const { return isSelected; }

 private:
  void Apply() const;

  bool isEquipped = false;
  bool isSelected = false;
};

// A cell under `parent`: its slot (pointer input), its view and every module, each on the
// cell's object; laid out by the grid it is put in.
engine::inventory::ItemViewSlot& BuildItemCell(engine::GameObject& parent, std::string name);
// Makes `grid` (an object with its rect) a grid of `columns` holding `count` cells ("Slot0",
// "Slot1", ...), each `cell` units square with `spacing` between; returns them in order.
std::vector<engine::inventory::ItemViewSlot*> BuildItemGrid(engine::GameObject& grid, int count,
                                                            int columns, float cell, float spacing);

}  // namespace Views

}  // namespace Keldara
