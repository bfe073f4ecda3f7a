/*
 * Supplies the two item view modules the game adds to a cell and the builders that assemble cells
 * and grids from them. A cell's view holds a list of modules. Each of the two here takes an
 * ItemInfo in SetValue, turns it into a little state of its own and writes that to images and
 * objects it points to but does not own. The durability module also subscribes to its item, so it
 * redraws between calls of SetValue. The highlight module keeps two flags, equipped and selected,
 * and passes every change through one method that picks the colour.
 */
#include "game/inventory/item_cells.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/inventory/item.h"
#include "engine/inventory/item_collection.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/view_builder.h"
#include "game/inventory/consume_item.h"
#include "game/inventory/item_names.h"

namespace Keldara::Views {

namespace inv = engine::inventory;
namespace ui = engine::ui;

// ---- DurabilityItemView ----

void DurabilityItemView::SetValue(const inv::ItemInfo& info) {
  // The old subscription goes first, so a cell given another item no longer redraws for the
  // previous one.
  changed.Reset();
  const inv::Item* item = info.item.get();
  if (!item || !item->IsInitialized()) {
    Clear();
    return;
  }
  // The bar is drawn once at once, since the subscription below reports only later changes.
  Show(*item);
  // Follows the item's wear while it is shown.
  std::weak_ptr<inv::Item> weak = info.item;
  // The callback holds the item weakly, so a cell that shows an item does not keep it alive; once
  // the item is gone the callback does nothing.
  changed = info.item->OnAttributeChanged(ItemAttributes::Durability).Subscribe([this, weak] {
    if (const auto shownItem = weak.lock()) Show(*shownItem);
  });
}

void DurabilityItemView::Show(const inv::Item& item) {
  const std::optional<float> durability = item.GetFloat(ItemAttributes::Durability);
  const std::optional<float> max = item.GetFloat(ItemAttributes::DurabilityMax);
  // Both attributes must be there and the maximum above 0, which also guards the division below.
  shown = durability && max && *max > 0;
  if (bar) bar->SetActive(shown);
  if (!shown || !fillImage) return;
  // Durability 30 of 120 gives 0.25; 150 of 120 is clamped to a full bar.
  const float fraction = std::clamp(*durability / *max, 0.0F, 1.0F);
  fillImage->fillAmount = fraction;
  fillImage->color = ColorAt(fraction);
}

ui::Color DurabilityItemView::ColorAt(float fraction) const {
  const float f = std::clamp(fraction, 0.0F, 1.0F);
  // Two blends that meet at halfColor: 0.75 gives an even mix of halfColor and fullColor, 0.25 an
  // even mix of emptyColor and halfColor, and 0.5 exactly halfColor.
  return f >= 0.5F ? glm::mix(halfColor, fullColor, (f - 0.5F) * 2.0F)
                   : glm::mix(emptyColor, halfColor, f * 2.0F);
}

void DurabilityItemView::Clear() {
  changed.Reset();
  shown = false;
  if (bar) bar->SetActive(false);
}

float DurabilityItemView::Fill() const {
  return fillImage ? fillImage->fillAmount : 0;
}

void DurabilityItemView::OnDisabled() {
  // Only the subscription ends here; the next SetValue makes a new one.
  changed.Reset();
}

// ---- MyEquippedSelectItemView ----

void MyEquippedSelectItemView::SetValue(const inv::ItemInfo& info) {
  if (info.IsEmpty()) {
    Clear();
    return;
  }
  // The item's own flag wins over its place: an explicit false leaves an item in an equipment
  // collection unmarked. Without the flag, the collection's name decides.
  if (const std::optional<bool> flag = info.item->GetBool(equippedAttributeName)) {
    isEquipped = *flag;
  } else if (info.collection) {
    const std::string& name = info.collection->Name();
    isEquipped = std::find(equipmentCollections.begin(), equipmentCollections.end(), name) !=
                 equipmentCollections.end();
  } else {
    // With neither flag nor collection nothing tells whether the item is equipped, so the cell is
    // reset, selection included. On the other paths with an item the selection is kept.
    Clear();
    return;
  }
  Apply();
}

void MyEquippedSelectItemView::Clear() {
  isEquipped = false;
  isSelected = false;
  Apply();
}

void MyEquippedSelectItemView::Select(bool selected) {
  isSelected = selected;
  Apply();
}

void MyEquippedSelectItemView::Apply() const {
  if (backgroundImage) {
    // Both flags are tested first, because either single test would also match an item that is
    // equipped and selected.
    backgroundImage->color = isSelected && isEquipped ? equippedSelectedColor
                             : isSelected             ? selectedColor
                             : isEquipped             ? equippedColor
                                                      : defaultColor;
  }
  if (selectedOutline) selectedOutline->SetActive(isSelected);
}

// ---- the cell ----

namespace {

// Colours of the cell on its translucent slot picture.
constexpr ui::Color kCellColor{0.10F, 0.11F, 0.13F, 0.72F};
constexpr ui::Color kCellEquipped{0.14F, 0.34F, 0.52F, 0.85F};
constexpr ui::Color kCellSelected{0.52F, 0.42F, 0.12F, 0.85F};
constexpr ui::Color kCellEquippedSelected{0.26F, 0.50F, 0.66F, 0.9F};

ui::Image& Picture(engine::GameObject& parent, std::string name, const ui::RectLayout& rect,
                   const ui::Color& color, std::string sprite) {
  ui::Image& image = ui::CreateImage(parent, std::move(name), rect, color, std::move(sprite));
  image.raycastTarget = false;  // presses go to the cell under it
  return image;
}

}  // namespace

inv::ItemViewSlot& BuildItemCell(engine::GameObject& parent, std::string name) {
  engine::GameObject& cell = ui::CreateRect(parent, std::move(name),
                                            ui::RectLayout::At(ui::Anchor::Center, {}, {110, 110}));
  // The background takes the presses and drops of the whole cell.
  auto* background = cell.AddComponent<ui::Image>();
  background->sprite = "item_slot";
  // The same colour is given to the highlight module as its default below, so a cell looks alike
  // before and after its first value.
  background->color = kCellColor;

  ui::Image& icon = Picture(cell, "Icon", ui::RectLayout::Fill(14, 12, 14, 20), ui::kWhite, {});
  icon.Object().SetActive(false);

  ui::Image& cooldown =
      Picture(cell, "Cooldown", ui::RectLayout::Fill(), ui::Color{0, 0, 0, 0.55F}, "item_slot");
  cooldown.fillMethod = ui::FillMethod::Vertical;
  cooldown.fillOrigin = 1;  // shrinks towards the top as the cooldown runs out
  cooldown.Object().SetActive(false);

  ui::Text& amount = ui::CreateText(cell, "Amount", ui::RectLayout::Fill(6, 4, 10, 18), "", 26.0F,
                                    ui::TextAlignment::LowerRight);

  // A thin bar along the bottom edge, over a darker groove.
  ui::Image& groove =
      Picture(cell, "Durability", ui::RectLayout::At(ui::Anchor::StretchBottom, {0, 9}, {-22, 10}),
              ui::Color{0, 0, 0, 0.7F}, "bar_back");
  // The fill is a child of the groove, so switching the groove's object shows or hides the whole
  // bar; that object is what the durability module gets as its bar.
  ui::Image& fill = Picture(groove.Object(), "Fill", ui::RectLayout::Fill(), ui::kWhite, "bar");
  fill.fillMethod = ui::FillMethod::Horizontal;
  groove.Object().SetActive(false);

  engine::GameObject& outline =
      Picture(cell, "Selected", ui::RectLayout::Fill(), ui::kWhite, "item_slot_outline").Object();
  outline.SetActive(false);

  ui::Image& drag = Picture(cell, "DragIcon", ui::RectLayout::At(ui::Anchor::Center, {}, {96, 96}),
                            ui::Color{1, 1, 1, 0.85F}, {});
  drag.Object().AddComponent<ui::DrawOnTop>();
  drag.Object().SetActive(false);

  auto* select = cell.AddComponent<MyEquippedSelectItemView>();
  select->backgroundImage = background;
  select->selectedOutline = &outline;
  // These replace the module's own lighter defaults with the translucent colours of the slot
  // picture.
  select->defaultColor = kCellColor;
  select->equippedColor = kCellEquipped;
  select->selectedColor = kCellSelected;
  select->equippedSelectedColor = kCellEquippedSelected;
  auto* iconView = cell.AddComponent<inv::ItemIconView>();
  iconView->image = &icon;
  iconView->iconAttribute = std::string(ItemAttributes::Icon);
  auto* amountView = cell.AddComponent<inv::ItemAmountView>();
  amountView->text = &amount;
  auto* cooldownView = cell.AddComponent<ConsumableCooldownItemView>();
  cooldownView->fillImage = &cooldown;
  auto* durability = cell.AddComponent<DurabilityItemView>();
  durability->bar = &groove.Object();
  durability->fillImage = &fill;

  auto* view = cell.AddComponent<inv::ItemView>();
  // A module missing from this list would sit on the cell without belonging to its view, so a new
  // module has to be added here as well as to the object.
  view->modules = {select, iconView, amountView, cooldownView, durability};
  auto* slot = cell.AddComponent<inv::ItemViewSlot>();
  slot->view = view;
  slot->iconImage = &icon;
  slot->dragImage = &drag;
  return *slot;
}

std::vector<inv::ItemViewSlot*> BuildItemGrid(engine::GameObject& grid, int count, int columns,
                                              float cell, float spacing) {
  auto* layout = grid.AddComponent<ui::GridLayout>();
  layout->cellSize = {cell, cell};
  layout->spacing = {spacing, spacing};
  layout->constraint = ui::GridConstraint::FixedColumnCount;
  // At least one column, even when the caller passes 0 or less.
  layout->constraintCount = std::max(1, columns);
  std::vector<inv::ItemViewSlot*> slots;
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // size; the loop then makes no cells and the result is empty.
  slots.reserve(static_cast<std::size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) slots.push_back(&BuildItemCell(grid, "Slot" + std::to_string(i)));
  return slots;
}

}  // namespace Keldara::Views
