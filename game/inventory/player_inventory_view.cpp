/*
 * Builds the player's inventory window in code and registers the builder as the template
 * "PlayerInventory". The builder lays out the panel at fixed offsets, using Grid for the item
 * grids and Figure for the rows of figures, and stores pointers to the parts in the view. The
 * figure texts and the two holders start empty and are filled through those pointers. The close
 * button only raises the view's OnClose; hiding is left to its listeners.
 */
#include "game/inventory/player_inventory_view.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/localization/localization.h"
#include "engine/ui/view_builder.h"
#include "game/inventory/item_action_panel.h"
#include "game/inventory/item_cells.h"
#include "game/inventory/item_names.h"

namespace Keldara {

namespace Views {

namespace {

namespace inv = engine::inventory;
namespace ui = engine::ui;

constexpr float kCell = 110;
constexpr float kSpacing = 10;

// Without a localization service the key itself is shown, so the window can still be built.
std::string UiText(engine::Scene& scene, std::string_view key) {
  auto* localization = scene.GetEngine().GetServices().Find<engine::localization::Localization>();
  return localization ? localization->GetLocalizedString("UI Table", key) : std::string(key);
}

// Stores only the collection's name. The cell count comes from the caller, so changing a
// collection's limit does not resize its grid.
inv::ItemSlotsContainer& Grid(engine::GameObject& parent, std::string name,
                              std::string_view collection, const glm::vec2& at, int count,
                              int columns) {
  // Rounds up, so a partly filled last row still gets its height: 24 cells in 6 columns give (24 +
  // 5) / 6 = 4 rows and a size of 710 by 470. The column count must not be 0.
  const int rows = (count + columns - 1) / columns;
  const glm::vec2 size{columns * kCell + (columns - 1) * kSpacing,
                       rows * kCell + (rows - 1) * kSpacing};
  engine::GameObject& grid =
      ui::CreateRect(parent, std::move(name), ui::RectLayout::At(ui::Anchor::TopLeft, at, size));
  auto* container = grid.AddComponent<inv::ItemSlotsContainer>();
  container->collectionName = std::string(collection);
  container->slots = BuildItemGrid(grid, count, columns, kCell, kSpacing);
  return *container;
}

// One row of the figures: an icon (none: the text takes the whole row) and the figure.
ui::Text* Figure(engine::GameObject& panel, std::string name, int row, std::string icon) {
  // Row 8, the last one used, runs from -14 - 416 = -430 to -470, inside the box of height 490; a
  // tenth row would end at -522 and stick out.
  const float top = -14.0F - static_cast<float>(row) * 52.0F;
  float left = 16;
  if (!icon.empty()) {
    ui::Image& image = ui::CreateImage(panel, name + "Icon",
                                       ui::RectLayout::At(ui::Anchor::TopLeft, {16, top}, {40, 40}),
                                       ui::kWhite, std::move(icon));
    image.raycastTarget = false;
    left = 70;
  }
  // The width shrinks as left grows, so both kinds of row end at x = 350: 70 + 280 with an icon,
  // 16 + 334 without.
  return &ui::CreateText(panel, std::move(name),
                         ui::RectLayout::At(ui::Anchor::TopLeft, {left, top}, {350 - left, 40}), "",
                         28.0F, ui::TextAlignment::MiddleLeft);
}

}  // namespace

IView* BuildPlayerInventoryView(engine::Scene& scene, engine::GameObject* parent) {
  engine::GameObject* root = scene.CreateObject("PlayerInventoryView", parent);
  root->SetActive(false);  // created once its fields are set, when it is first shown
  ui::RectOf(*root).Set(ui::RectLayout::Fill());
  auto* view = root->AddComponent<PlayerInventoryView>();
  // Takes the presses that miss the window, so they do not reach the world behind it.
  ui::CreateImage(*root, "Blocker", ui::RectLayout::Fill(), ui::Color{0, 0, 0, 0.45F});

  engine::GameObject& panel =
      ui::CreateImage(*root, "Panel", ui::RectLayout::At(ui::Anchor::Center, {}, {1720, 800}),
                      ui::kWhite, "panel")
          .Object();
  ui::CreateText(panel, "Title", ui::RectLayout::At(ui::Anchor::TopLeft, {40, -20}, {600, 60}),
                 UiText(scene, "Key_Inventory"), 40.0F, ui::TextAlignment::MiddleLeft);
  ui::Button& close = ui::CreateButton(
      panel, "Close", ui::RectLayout::At(ui::Anchor::TopRight, {-20, -16}, {68, 68}), {},
      ui::kWhite, "button_red");
  // The icon lies over the button, so it must not catch the presses meant for it.
  ui::CreateImage(close.Object(), "Icon", ui::RectLayout::Fill(18, 18, 18, 18), ui::kWhite,
                  "icon_close")
      .raycastTarget = false;
  close.OnClick().AddListener([view] { view->Close(); });

  engine::GameObject& figures =
      ui::CreateImage(panel, "Figures",
                      ui::RectLayout::At(ui::Anchor::TopLeft, {30, -100}, {360, 490}),
                      ui::Color{0, 0, 0, 0.3F}, "item_slot")
          .Object();
  view->healthText = Figure(figures, "Health", 0, "icon_health");
  view->foodText = Figure(figures, "Food", 1, "icon_food");
  view->waterText = Figure(figures, "Water", 2, "icon_water");
  view->attackText = Figure(figures, "Attack", 3, "icon_attack");
  view->armorText = Figure(figures, "Armor", 4, "icon_armor");
  view->staminaText = Figure(figures, "Stamina", 5, "icon_stamina");
  view->critChanceText = Figure(figures, "CritChance", 6, "icon_crit");
  view->levelText = Figure(figures, "Level", 7, {});
  view->experienceText = Figure(figures, "Experience", 8, {});

  // The grids sit 30 apart: the main one ends at 420 + 710 = 1130, and the hand and armour start
  // at 1160. A new cell size or column count means moving these offsets, and the actions at 1420,
  // by hand.
  view->containers = {
      &Grid(panel, "Main", ItemCollections::Default, {420, -100}, 24, 6),
      &Grid(panel, "Hand", ItemCollections::EquippedWeapon, {1160, -100}, 1, 1),
      &Grid(panel, "Armor", ItemCollections::EquippedArmor, {1160, -240}, 4, 2),
  };

  engine::GameObject& actions = ui::CreateRect(
      panel, "Actions", ui::RectLayout::At(ui::Anchor::TopLeft, {1420, -100}, {270, 470}));
  const auto models = scene.FindComponents<Models::ItemActionPanelModel>(true);
  // With several models the first one found is used; with none, view->actionPanel stays null, so
  // users of the view must check it.
  if (!models.empty()) {
    ItemActionPanelView& actionPanel = BuildItemActionPanel(actions, *models.front());
    ui::RectOf(actionPanel.Object()).Set(ui::RectLayout::Fill());
    actionPanel.buttonHeight = 72;
    actionPanel.spacing = 12;
    view->actionPanel = &actionPanel;
  }

  view->hotbarHolder = &ui::CreateRect(
      panel, "HotbarHolder", ui::RectLayout::At(ui::Anchor::Bottom, {195, 20}, {1000, 170}));
  view->talentsHolder = &ui::CreateRect(
      panel, "TalentsHolder", ui::RectLayout::At(ui::Anchor::BottomLeft, {30, 20}, {360, 170}));
  return view;
}

}  // namespace Views

void RegisterPlayerInventoryViews(ViewsRegistry& views) {
  views.AddTemplate("PlayerInventory", Views::BuildPlayerInventoryView);
}

}  // namespace Keldara
