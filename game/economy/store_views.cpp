/*
 * Draws the coin counter, the store button, the store window with its product cards and the popup
 * showing what a purchase gave, and turns clicks into calls on the models. Builder functions
 * create the objects switched off, RegisterStoreViews hands them to the registry with the
 * controllers, and a controller's Show subscribes what its Hide drops. In the store, OpenTab picks
 * a category, UpdateProductsList deals its products to a fixed set of cards, and each card reads
 * price, reward and limits by itself. Buying goes from the card through StoreViewController to
 * StoreModel, and saved changes come back as events that redraw the cards.
 */
#include "game/economy/store_views.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/localization/localization.h"
#include "engine/ui/view_builder.h"
#include "game/economy/ads.h"
#include "game/framework/models_holder.h"
#include "game/framework/views_system.h"
#include "game/inventory/item_names.h"
#include "game/shell/buttons.h"
#include "game/shell/localization_model.h"
#include "game/survival/vital_stats.h"
#include "game/world/loot.h"

namespace Keldara {

namespace {

namespace ui = engine::ui;

// Gives the key itself when there is no current engine or no localization service, which leaves
// something to read on the card.
std::string UiText(std::string_view key) {
  engine::Engine* e = engine::Engine::Current();
  auto* localization = e ? e->GetServices().Find<engine::localization::Localization>() : nullptr;
  return localization ? localization->GetLocalizedString("UI Table", key) : std::string(key);
}

Models::StoreModel* HolderStore() {
  return ModelsHolder::Get(&ModelsHolder::storeModel);
}

}  // namespace

namespace Views {

// The icon attribute may be stored as a sprite id or as a plain string, so both are tried, the
// sprite first. A missing definition and a missing icon both give an empty name.
std::string ItemIcon(const engine::inventory::ItemDefinition* definition) {
  if (!definition) return {};
  if (auto sprite =
          definition->GetAttributeValue<engine::inventory::SpriteId>(ItemAttributes::Icon))
    return sprite->name;
  return definition->GetAttributeValue<std::string>(ItemAttributes::Icon).value_or("");
}

// Without data the cell is emptied: the icon object is switched off and the background takes its
// empty colour, while the cell itself stays as it was. Each part may be missing and is then
// skipped.
void StoreProductCellView::SetCellData(const std::optional<StoreProductCellData>& data) {
  if (iconImage) {
    iconImage->Object().SetActive(data.has_value());
    if (data) iconImage->sprite = data->icon;
  }
  // Numbers show from 2 up: an amount of 1 leaves the corner blank, an amount of 30 reads 30.
  if (amountText)
    amountText->SetValue(data && data->amount >= 2 ? std::to_string(data->amount) : "");
  if (backgroundImage)
    backgroundImage->color = data ? hasItemBackgroundColor : emptyBackgroundColor;
}

// Cells beyond the data are emptied and switched off; data beyond the cells is dropped without
// notice. Six entries on four cells show the first four, and two entries leave the last two cells
// off.
void FillCells(const std::vector<StoreProductCellView*>& cells,
               const std::vector<StoreProductCellData>& data) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const bool used = i < data.size();
    cells[i]->Object().SetActive(used);
    cells[i]->SetCellData(used ? std::optional(data[i]) : std::nullopt);
  }
}

// Items come first and coins last, so in a row that is too short it is the coins that FillCells
// drops first.
std::vector<StoreProductCellData> RewardCells(const PurchaseReward& reward,
                                              const std::string& coinIcon) {
  std::vector<StoreProductCellData> cells;
  for (const auto& item : reward.items) cells.push_back({ItemIcon(item.definition), item.amount});
  if (reward.coins != 0) cells.push_back({coinIcon, reward.coins});
  return cells;
}

// ---- StoreProductView ----

void StoreProductView::OnEnabled() {
  // Products without a limit skip the redraw, since nothing in the saved records changes their
  // card. The lambda reads product at the time of the event, because UpdateProductsList gives the
  // same card to other products.
  if (Models::StoreModel* store = HolderStore()) {
    subscriptions += store->OnSaveDataChanged.Subscribe([this] {
      if (product && product->limitation != ProductLimitation::None) SetupView();
    });
  }
  if (auto* ads = ModelsHolder::Get(&ModelsHolder::adsModel))
    subscriptions += ads->OnRewardedLoaded.Subscribe([this] { SetupView(); });
}

void StoreProductView::OnDisabled() {
  subscriptions.Clear();
}

// Polled each frame because a time limit ends by the clock alone, with no event to announce it.
void StoreProductView::OnFrame() {
  if (!product) return;
  UpdateLimitationTimer();
  UpdateBuyButtonsInteractable();
}

// The product must be set before this is called. The Setup helpers below read it unchecked and
// rely on the test here, so they are not to be called directly on an empty card.
void StoreProductView::SetupView() {
  if (!product) return;
  SetupNameAndDescription();
  SetupLimitationsText();
  SetupContainsText();
  SetupBuyButtons();
  SetupRewardItems();
  UpdateBuyButtonsInteractable();
}

void StoreProductView::SetupNameAndDescription() {
  if (nameText) nameText->SetValue(UiText(product->nameKey));
  if (descriptionText) {
    descriptionText->SetValue(product->descriptionKey.empty() ? ""
                                                              : UiText(product->descriptionKey));
  }
}

void StoreProductView::SetupLimitationsText() {
  UpdateLimitationTimer();
  if (!limitationsText) return;
  const Models::StoreModel* store = HolderStore();
  const int count = store ? StoreRules::CountedPurchases(*product, store->FindRecord(product->id),
                                                         GetEngine().Clock().NowTicks())
                          : 0;
  // A count limit reads like (1/3) after the translated word. A daily count that is used up is
  // left alone here, as UpdateLimitationTimer has already written its countdown.
  const bool counted =
      product->limitation == ProductLimitation::Count ||
      (product->limitation == ProductLimitation::DailyCount && count < product->countLimit);
  if (counted) {
    limitationsText->SetValue(UiText("Key_Limited") + " (" + std::to_string(count) + "/" +
                              std::to_string(product->countLimit) + ")");
  } else if (product->limitation != ProductLimitation::DailyCount) {
    limitationsText->SetValue("");
  }
}

void StoreProductView::UpdateLimitationTimer() {
  if (!product || !limitationsText) return;
  const Models::StoreModel* store = HolderStore();
  if (!store) return;
  const ProductSaveData* record = store->FindRecord(product->id);
  const std::int64_t now = GetEngine().Clock().NowTicks();
  const auto left = StoreRules::TicksUntilAvailable(*product, record, now);
  switch (product->limitation) {
    // There is a time left only while the product is waiting, so the line empties itself once it
    // can be bought again.
    case ProductLimitation::TimePeriod:
    case ProductLimitation::Daily:
      limitationsText->SetValue(left ? StoreRules::CountdownText(*left) : "");
      break;
    case ProductLimitation::DailyCount:
      if (left) {
        limitationsText->SetValue(StoreRules::CountdownText(*left));
      } else if (StoreRules::CountedPurchases(*product, record, now) < product->countLimit &&
                 limitationsText->Value().find(':') != std::string::npos) {
        SetupLimitationsText();  // the day is over: back to the count
      }
      break;
    case ProductLimitation::None:
    case ProductLimitation::Count:
      break;
  }
}

void StoreProductView::SetupContainsText() {
  if (!containsText || !product->purchase) return;
  // Random rewards are announced as possible contents. A plain coin reward needs no heading, since
  // its card shows one icon instead of cells.
  const PurchaseRewardType type = product->purchase->rewardType;
  if (type == PurchaseRewardType::RandomItems || type == PurchaseRewardType::RandomCoins) {
    containsText->SetValue(UiText("Key_Possibly_Contains"));
  } else if (type == PurchaseRewardType::Coins) {
    containsText->SetValue("");
  } else {
    containsText->SetValue(UiText("Key_Contains"));
  }
}

// Both buttons share one place on the card, so each branch switches one on and the other off.
// Cards are reused for other products, which is why the off state has to be set each time too.
void StoreProductView::SetupBuyButtons() {
  if (!product->purchase) return;
  const PurchasePriceType price = product->purchase->priceType;
  if (price == PurchasePriceType::Ads) {
    if (buyVideoButton) buyVideoButton->Object().SetActive(true);
    if (buyCoinsButton) buyCoinsButton->Object().SetActive(false);
  } else if (price == PurchasePriceType::Coins) {
    if (buyVideoButton) buyVideoButton->Object().SetActive(false);
    if (buyCoinsButton) buyCoinsButton->Object().SetActive(true);
    if (coinsPriceText) coinsPriceText->SetValue(std::to_string(product->purchase->coinsPrice));
  } else if (buyCoinsButton && coinsPriceText) {
    // Free: the coins button, saying so.
    if (buyVideoButton) buyVideoButton->Object().SetActive(false);
    buyCoinsButton->Object().SetActive(true);
    coinsPriceText->SetValue(UiText("Key_Free"));
  }
}

void StoreProductView::SetupRewardItems() {
  const Purchase* purchase = product->purchase;
  if (!purchase) return;
  // A plain coin reward uses the single large icon in place of the row of cells; the product's own
  // icon wins over the coin.
  if (purchase->rewardType == PurchaseRewardType::Coins) {
    if (cellsContainer) cellsContainer->SetActive(false);
    if (iconImage) {
      iconImage->Object().SetActive(true);
      iconImage->sprite = product->icon.empty() ? coinIcon : product->icon;
    }
    return;
  }
  if (cellsContainer) cellsContainer->SetActive(true);
  if (iconImage) iconImage->Object().SetActive(false);
  std::vector<StoreProductCellData> data;
  switch (purchase->rewardType) {
    case PurchaseRewardType::RandomCoins:
      // Lists each possible win, not the result of a draw, and leaves the weights out. Entries of
      // 10, 50 and 100 fill three cells.
      for (const auto& entry : purchase->randomCoinsReward.entries)
        data.push_back({coinIcon, entry.coins});
      break;
    case PurchaseRewardType::Items:
    case PurchaseRewardType::ItemsCoins:
      for (const auto& item : purchase->itemsRewad)
        data.push_back({ItemIcon(item.definition), item.amount});
      if (purchase->rewardType == PurchaseRewardType::ItemsCoins)
        data.push_back({coinIcon, purchase->coinsReward});
      break;
    case PurchaseRewardType::RandomItems:
      // Only the first loot cell is previewed, with each item's minAmaunt as its number. A missing
      // or empty table leaves the data empty, so FillCells switches the cells off.
      if (purchase->randomItemsReward && !purchase->randomItemsReward->randomLootCells.empty()) {
        for (const auto& item :
             purchase->randomItemsReward->randomLootCells.front().randomLootItems)
          data.push_back({ItemIcon(item.itemDefinition), item.minAmaunt});
      }
      break;
    case PurchaseRewardType::None:
    case PurchaseRewardType::Coins:
      return;
  }
  FillCells(cells, data);
}

void StoreProductView::UpdateBuyButtonsInteractable() {
  const Models::StoreModel* store = HolderStore();
  bool available = product && store && store->IsProductAvailable(product->id);
  // An advert product needs a loaded advert as well as a limit that still allows it.
  if (available && product->purchase && product->purchase->priceType == PurchasePriceType::Ads) {
    const auto* ads = ModelsHolder::Get(&ModelsHolder::adsModel);
    available = ads && ads->IsRewardedLoaded();
  }
  for (ButtonView* button : {buyCoinsButton, buyVideoButton}) {
    // Set only on a change, since this runs each frame; a button the card lacks is skipped.
    if (button && button->Interactable() != available) button->SetInteractable(available);
  }
}

}  // namespace Views

namespace Controllers {

// ---- Coins ----

void CoinsViewController::Show() {
  if (auto* coins = ModelsHolder::Get(&ModelsHolder::coinsModel))
    subscriptions += coins->OnChanged.Subscribe([this] { SetupCoinsText(); });
  SetupCoinsText();
}

void CoinsViewController::Hide() {
  subscriptions.Clear();
}

void CoinsViewController::SetupCoinsText() {
  const auto* coins = ModelsHolder::Get(&ModelsHolder::coinsModel);
  if (View && View->coinsText)
    View->coinsText->SetValue(std::to_string(coins ? coins->Coins() : 0));
}

// ---- Store button ----

void StoreButtonViewController::Show() {
  // The lambda holds no controller: it looks the views system up at the click and does nothing if
  // the store is already on show.
  subscriptions += View->OnClick.Subscribe([] {
    ViewsSystem* views = ViewsSystem::Instance();
    if (views && !views->IsShow(ViewConfigID::Store)) views->Show(ViewConfigID::Store);
  });
}

void StoreButtonViewController::Hide() {
  subscriptions.Clear();
}

// ---- Store window ----

void StoreViewController::Show() {
  // Keeps the view that is wired up here, so that Hide unhooks that same one. It must be set
  // before OpenTab, which returns at once without it.
  shown = View;
  // A new token for each opening: a purchase begun in an earlier opening watches the old one,
  // which Hide has released, so its result does not pop up over this one.
  open_ = std::make_shared<bool>(true);
  subscriptions += View->OnClose.Subscribe([this] { Close(); });
  if (Models::StoreModel* store = HolderStore())
    subscriptions += store->OnSaveDataChanged.Subscribe([this] { UpdateProductsList(); });
  if (auto* health = ModelsHolder::Get(&ModelsHolder::playerHealthModel))
    subscriptions += health->OnDeath().Subscribe([this] { Close(); });
  // The coin counter is a view of its own, shown inside this window, so Hide has to hide it as
  // well.
  if (ViewsSystem* views = ViewsSystem::Instance())
    coinsView = views->Show(ViewConfigID::Coins, View->subViewsContainer);
  tabListeners.clear();
  // Reserving first keeps the listeners already passed to buttons at their address while the rest
  // are added.
  tabListeners.reserve(View->tabButtons.size());
  for (auto& [key, button] : View->tabButtons) {
    tabListeners.emplace_back([this, id = key] { OpenTab(id); });
    button->AddListener(tabListeners.back());
  }
  // A tab asked for by the caller is used only if the window has it; otherwise, or with no Data,
  // the default tab opens.
  const bool known = Data && View->tabButtons.count(Data->tabId) > 0;
  OpenTab(known ? Data->tabId : defaultTabId);
}

void StoreViewController::Hide() {
  subscriptions.Clear();
  open_.reset();
  if (ViewsSystem* views = ViewsSystem::Instance(); views && coinsView) views->Hide(coinsView);
  coinsView = nullptr;
  if (shown) {
    // Listeners come off the buttons before tabListeners is cleared; without this a view that is
    // shown again would get a second one per tab.
    for (auto& [key, button] : shown->tabButtons) button->RemoveAllListeners();
    for (Views::StoreProductView* product : shown->productViews) product->OnBuyButtonClick = {};
  }
  tabListeners.clear();
  shown = nullptr;
}

void StoreViewController::Close() {
  if (ViewsSystem* views = ViewsSystem::Instance(); views && shown) views->Hide(shown);
}

void StoreViewController::OpenTab(const std::string& key) {
  if (!shown || !shown->tabButtons.count(key)) return;
  selectedCtegoryId = key;
  for (auto& [id, button] : shown->tabButtons) button->SetIsSelected(id == key);
  UpdateProductsList();
}

// Runs on a tab change and after each saved change, so it sets the cards up from scratch. With the
// window open, buying one limited product runs it twice, for the time and for the count.
void StoreViewController::UpdateProductsList() {
  const Models::StoreModel* store = HolderStore();
  if (!shown || !store || shown->productViews.empty()) return;
  const StoreCategory* category = nullptr;
  for (const StoreCategory& c : store->Categories()) {
    if (c.id == selectedCtegoryId) {
      category = &c;
      break;
    }
  }
  if (!category) return;
  std::vector<Views::StoreProductView*>& views = shown->productViews;
  // Counts cards, not products: it moves on only when a card is used, so skipped products leave no
  // gap. With the second of three sold out for good, the first and third take cards 0 and 1.
  std::size_t i = 0;
  for (const StoreProduct* product : category->products) {
    // Sold out for good: the card goes.
    if (product->limitation == ProductLimitation::Count && !store->IsProductAvailable(product->id))
      continue;
    if (i == views.size()) break;  // the window holds as many cards as it was built with
    Views::StoreProductView* view = views[i];
    view->Object().SetActive(true);
    // The product has to be set before SetupView, which reads everything from it.
    view->product = product;
    view->SetupView();
    // Cleared first, since the card may still carry the listener of the last refresh and one click
    // would then buy twice.
    view->OnBuyButtonClick = {};
    view->OnBuyButtonClick.AddListener(engine::Action<const StoreProduct*>(
        [this](const StoreProduct* p) { OnBuyButtonClick(p); }));
    ++i;
  }
  // Cards left over lose their product as well as being switched off, so a later event finds
  // nothing to draw on them.
  for (; i < views.size(); ++i) {
    views[i]->product = nullptr;
    views[i]->Object().SetActive(false);
  }
}

void StoreViewController::OnBuyButtonClick(const StoreProduct* product) {
  Models::StoreModel* store = HolderStore();
  if (!store || !product) return;
  // A weak pointer, so that a pending purchase does not keep the token alive and the reset in Hide
  // is enough to expire it.
  std::weak_ptr<bool> open = open_;
  store->BuyProduct(product->id, [open](bool success, const std::optional<PurchaseReward>& reward) {
    if (!success || open.expired()) return;
    if (ViewsSystem* views = ViewsSystem::Instance()) {
      views->Show(ViewConfigID::PurchaseResultPopup, nullptr,
                  std::make_shared<PurchaseResultPopupDataViewController>(reward));
    }
  });
}

// ---- Purchase result popup ----

void PurchaseResultPopupViewController::Show() {
  SetupRewards();
  Views::PurchaseResultPopupView* view = View;
  subscriptions += View->OnClose.Subscribe([view] {
    if (ViewsSystem* views = ViewsSystem::Instance()) views->Hide(view);
  });
}

void PurchaseResultPopupViewController::Hide() {
  subscriptions.Clear();
}

void PurchaseResultPopupViewController::SetupRewards() {
  if (!Data || !Data->purchaseReward) {
    for (Views::StoreProductCellView* cell : View->cells) cell->SetCellData(std::nullopt);
    return;
  }
  Views::FillCells(View->cells, Views::RewardCells(*Data->purchaseReward, View->coinIcon));
}

}  // namespace Controllers

// ---- Templates ----

namespace {

const ui::Color kCardColor{0.93F, 0.89F, 0.8F, 1.0F};
const ui::Color kDarkText{0.2F, 0.18F, 0.15F, 1.0F};

Views::StoreProductCellView* BuildCell(engine::GameObject& parent, std::string name,
                                       const ui::RectLayout& rect) {
  ui::Image& background = ui::CreateImage(parent, std::move(name), rect, ui::kWhite, "slot");
  auto* cell = background.Object().AddComponent<Views::StoreProductCellView>();
  cell->backgroundImage = &background;
  cell->iconImage = &ui::CreateImage(background.Object(), "Icon", ui::RectLayout::Fill(8, 8, 8, 8));
  cell->amountText =
      &ui::CreateText(background.Object(), "Amount",
                      ui::RectLayout::At(ui::Anchor::BottomRight, {-4.0F, 2.0F}, {80.0F, 34.0F}),
                      "", 26.0F, ui::TextAlignment::MiddleRight, kDarkText);
  cell->SetCellData(std::nullopt);
  return cell;
}

// The label sits on the button's own object, which is how BuildProductCard finds it again with
// GetComponent. An empty key leaves the text unbound, for a caller whose text is written later,
// such as the price.
Views::ButtonView& TextButton(engine::GameObject& parent, std::string name,
                              const ui::RectLayout& rect, std::string sprite, std::string key) {
  ui::Button& button =
      ui::CreateButton(parent, std::move(name), rect, {}, ui::kWhite, std::move(sprite));
  auto* label = button.Object().AddComponent<ui::Text>();
  label->fontSize = 30.0F;
  if (!key.empty()) Views::Localized(*label, std::move(key));
  button.Object().AddComponent<ui::CanvasGroup>();
  return *button.Object().AddComponent<Views::ButtonView>();
}

// Cards stand in rows of four, numbered from the top left. Index 5 is column 1 of row 1: x = 30 +
// 411 = 441 and y = -346. The fourth column ends at 30 + 3 * 411 + 395 = 1658, inside the 1700
// wide panel.
Views::StoreProductView* BuildProductCard(engine::GameObject& parent, int index) {
  constexpr float kWidth = 395.0F;
  constexpr float kHeight = 330.0F;
  const float x = 30.0F + static_cast<float>(index % 4) * (kWidth + 16.0F);
  const int row = index / 4;
  const float y = -(static_cast<float>(row) * (kHeight + 16.0F));
  ui::Image& card =
      ui::CreateImage(parent, "Product" + std::to_string(index),
                      ui::RectLayout::At(ui::Anchor::TopLeft, {x, y}, {kWidth, kHeight}),
                      kCardColor, "panel_light");
  engine::GameObject& o = card.Object();
  auto* view = o.AddComponent<Views::StoreProductView>();
  // The parts share a height of 330: the cells end at 116 + 84 = 200 from the top, the limit text
  // at 238, and the buttons begin at 330 - 86 = 244, which leaves 6 to spare.
  view->nameText = &ui::CreateText(
      o, "Name", ui::RectLayout::At(ui::Anchor::StretchTop, {0.0F, -8.0F}, {-20.0F, 44.0F}), "",
      32.0F, ui::TextAlignment::MiddleCenter, kDarkText);
  view->descriptionText = &ui::CreateText(
      o, "Description", ui::RectLayout::At(ui::Anchor::StretchTop, {0.0F, -50.0F}, {-20.0F, 34.0F}),
      "", 22.0F, ui::TextAlignment::MiddleCenter, kDarkText);
  view->containsText = &ui::CreateText(
      o, "Contains", ui::RectLayout::At(ui::Anchor::StretchTop, {0.0F, -84.0F}, {-30.0F, 30.0F}),
      "", 22.0F, ui::TextAlignment::MiddleLeft, kDarkText);
  view->cellsContainer = &ui::CreateRect(
      o, "Cells", ui::RectLayout::At(ui::Anchor::StretchTop, {0.0F, -116.0F}, {-20.0F, 84.0F}));
  // Four cells at steps of 90 end at 12 + 270 + 82 = 364, within the container's width of 375.
  for (int c = 0; c < 4; ++c) {
    view->cells.push_back(BuildCell(
        *view->cellsContainer, "Cell" + std::to_string(c),
        ui::RectLayout::At(ui::Anchor::TopLeft, {12.0F + static_cast<float>(c) * 90.0F, 0.0F},
                           {82.0F, 82.0F})));
  }
  // Lies over the cells; SetupRewardItems shows one or the other.
  view->iconImage = &ui::CreateImage(
      o, "Icon", ui::RectLayout::At(ui::Anchor::Top, {0.0F, -100.0F}, {100.0F, 100.0F}), ui::kWhite,
      "icon_coin");
  view->limitationsText = &ui::CreateText(
      o, "Limitations",
      ui::RectLayout::At(ui::Anchor::StretchTop, {0.0F, -206.0F}, {-20.0F, 32.0F}), "", 24.0F,
      ui::TextAlignment::MiddleCenter, ui::Color{0.6F, 0.2F, 0.1F, 1.0F});
  const ui::RectLayout buttonRect =
      ui::RectLayout::At(ui::Anchor::Bottom, {0.0F, 14.0F}, {300.0F, 72.0F});
  Views::ButtonView& coins = TextButton(o, "BuyCoinsButton", buttonRect, "button_green", "");
  // The icon is no raycast target, so clicks on it go to the button under it.
  ui::CreateImage(coins.Object(), "CoinIcon",
                  ui::RectLayout::At(ui::Anchor::Left, {24.0F, 0.0F}, {44.0F, 44.0F}), ui::kWhite,
                  "icon_coin")
      .raycastTarget = false;
  view->coinsPriceText = coins.Object().GetComponent<ui::Text>();
  view->buyCoinsButton = &coins;
  Views::ButtonView& video = TextButton(o, "BuyVideoButton", buttonRect, "button", "Key_Watch_Ad");
  view->buyVideoButton = &video;
  coins.button = coins.Object().GetComponent<ui::Button>();
  video.button = video.Object().GetComponent<ui::Button>();
  // Both buttons report the same click: the way of paying follows from the purchase, not from the
  // button.
  coins.button->OnClick().AddListener([view] { view->BuyButtonClick(); });
  video.button->OnClick().AddListener([view] { view->BuyButtonClick(); });
  // Stays off until UpdateProductsList gives the card a product.
  o.SetActive(false);
  return view;
}

IView* BuildCoinsView(engine::Scene& scene, engine::GameObject* parent) {
  engine::GameObject* root = scene.CreateObject("CoinsView", parent);
  root->SetActive(false);
  ui::RectOf(*root).Set(ui::RectLayout::Fill());
  auto* view = root->AddComponent<Views::CoinsView>();
  ui::Image& badge = ui::CreateImage(
      *root, "Badge", ui::RectLayout::At(ui::Anchor::TopRight, {-330.0F, -55.0F}, {260.0F, 80.0F}),
      ui::kWhite, "panel");
  // The counter is only a display; as a raycast target the badge would take clicks meant for what
  // lies under it.
  badge.raycastTarget = false;
  ui::CreateImage(badge.Object(), "CoinIcon",
                  ui::RectLayout::At(ui::Anchor::Left, {14.0F, 0.0F}, {56.0F, 56.0F}), ui::kWhite,
                  "icon_coin")
      .raycastTarget = false;
  view->coinsText = &ui::CreateText(badge.Object(), "CoinsText", ui::RectLayout::Fill(84, 0, 16, 0),
                                    "0", 40.0F, ui::TextAlignment::MiddleRight);
  return view;
}

IView* BuildStoreButtonView(engine::Scene& scene, engine::GameObject* parent) {
  engine::GameObject* root = scene.CreateObject("StoreButtonView", parent);
  root->SetActive(false);
  ui::RectOf(*root).Set(ui::RectLayout::Fill());
  auto* view = root->AddComponent<Views::StoreButtonView>();
  ui::Button& button = ui::CreateButton(
      *root, "Button",
      ui::RectLayout::At(ui::Anchor::TopRight, {-180.0F, -30.0F}, {130.0F, 130.0F}), {}, ui::kWhite,
      "button_round");
  auto* label = button.Object().AddComponent<ui::Text>();
  label->fontSize = 24.0F;
  Views::Localized(*label, "Key_Store");
  button.Object().AddComponent<Views::ButtonView>();
  button.OnClick().AddListener([view] { view->Click(); });
  return view;
}

IView* BuildStoreView(engine::Scene& scene, engine::GameObject* parent) {
  engine::GameObject* root = scene.CreateObject("StoreView", parent);
  root->SetActive(false);
  ui::RectOf(*root).Set(ui::RectLayout::Fill());
  ui::CreateImage(*root, "Blocker", ui::RectLayout::Fill(), ui::Color{0.0F, 0.0F, 0.0F, 0.6F});
  engine::GameObject& panel =
      ui::CreateImage(*root, "Panel", ui::RectLayout::At(ui::Anchor::Center, {}, {1700.0F, 960.0F}),
                      ui::kWhite, "panel")
          .Object();
  auto* view = root->AddComponent<Views::StoreView>();
  Views::Localized(
      ui::CreateText(panel, "Title",
                     ui::RectLayout::At(ui::Anchor::Top, {-150.0F, -24.0F}, {500.0F, 80.0F}), "",
                     56.0F),
      "Key_Store");
  ui::Button& close =
      ui::CreateButton(panel, "CloseButton",
                       ui::RectLayout::At(ui::Anchor::TopRight, {-24.0F, -24.0F}, {90.0F, 90.0F}),
                       {}, ui::kWhite, "icon_close");
  close.Object().AddComponent<Views::ButtonView>();
  close.OnClick().AddListener([view] { view->Close(); });
  view->subViewsContainer = &ui::CreateRect(panel, "Coins", ui::RectLayout::Fill());
  // One tab per category of the content, in its order.
  const auto* content = scene.GetEngine().GetServices().Find<const EconomyContent>();
  engine::GameObject& tabs = ui::CreateRect(
      panel, "Tabs", ui::RectLayout::At(ui::Anchor::StretchTop, {0.0F, -120.0F}, {-60.0F, 80.0F}));
  // Without content there are no tabs, so OpenTab finds no key and no card gets a product.
  if (content) {
    float x = 0;
    for (const StoreCategory& category : content->Categories()) {
      ui::Button& button =
          ui::CreateButton(tabs, "Tab" + category.id,
                           ui::RectLayout::At(ui::Anchor::TopLeft, {x, 0.0F}, {250.0F, 76.0F}), {},
                           ui::kWhite, "white");
      auto* label = button.Object().AddComponent<ui::Text>();
      label->fontSize = 30.0F;
      Views::Localized(*label, category.nameKey);
      auto* tab = button.Object().AddComponent<Views::TabsButtonView>();
      tab->text = label;
      tab->backgound = button.Object().GetComponent<ui::Image>();
      view->tabButtons[category.id] = tab;
      // 250 of width and 12 of gap: the third tab starts at 524. Six tabs end at 1560 of the 1640
      // available, and a seventh would pass the edge.
      x += 262.0F;
    }
  }
  engine::GameObject& products =
      ui::CreateRect(panel, "Products", ui::RectLayout::Fill(0, 230, 0, 20));
  // Two rows of four. A category with more products shows only the first eight that
  // UpdateProductsList does not skip.
  for (int i = 0; i < 8; ++i) view->productViews.push_back(BuildProductCard(products, i));
  return view;
}

IView* BuildPurchaseResultPopupView(engine::Scene& scene, engine::GameObject* parent) {
  engine::GameObject* root = scene.CreateObject("PurchaseResultPopupView", parent);
  root->SetActive(false);
  ui::RectOf(*root).Set(ui::RectLayout::Fill());
  ui::CreateImage(*root, "Blocker", ui::RectLayout::Fill(), ui::Color{0.0F, 0.0F, 0.0F, 0.6F});
  engine::GameObject& panel =
      ui::CreateImage(*root, "Panel", ui::RectLayout::At(ui::Anchor::Center, {}, {900.0F, 460.0F}),
                      ui::kWhite, "panel")
          .Object();
  auto* view = root->AddComponent<Views::PurchaseResultPopupView>();
  Views::Localized(
      ui::CreateText(panel, "Title",
                     ui::RectLayout::At(ui::Anchor::StretchTop, {0.0F, -30.0F}, {-60.0F, 70.0F}),
                     "", 48.0F),
      "Key_Purchase_Result");
  // Five cells of 120 at steps of 140 start 10 in and end at 690 of 700, so the row sits centred.
  // A reward with more than five entries loses the rest in FillCells.
  engine::GameObject& cells = ui::CreateRect(
      panel, "Cells", ui::RectLayout::At(ui::Anchor::Center, {0.0F, 20.0F}, {5 * 140.0F, 120.0F}));
  for (int c = 0; c < 5; ++c) {
    view->cells.push_back(BuildCell(
        cells, "Cell" + std::to_string(c),
        ui::RectLayout::At(ui::Anchor::Left, {10.0F + static_cast<float>(c) * 140.0F, 0.0F},
                           {120.0F, 120.0F})));
  }
  Views::ButtonView& close = TextButton(
      panel, "CloseButton", ui::RectLayout::At(ui::Anchor::Bottom, {0.0F, 40.0F}, {340.0F, 100.0F}),
      "button_green", "Key_Close");
  close.Object().GetComponent<ui::Button>()->OnClick().AddListener([view] { view->Close(); });
  return view;
}

}  // namespace

void RegisterStoreViews(ViewsRegistry& registry) {
  registry.AddTemplate("Coins", &BuildCoinsView);
  registry.AddTemplate("StoreButton", &BuildStoreButtonView);
  registry.AddTemplate("Store", &BuildStoreView);
  registry.AddTemplate("PurchaseResultPopup", &BuildPurchaseResultPopupView);
  registry.AddController<Controllers::CoinsViewController>("CoinsViewController");
  registry.AddController<Controllers::StoreButtonViewController>("StoreButtonViewController");
  registry.AddController<Controllers::StoreViewController>("StoreViewController");
  registry.AddController<Controllers::PurchaseResultPopupViewController>(
      "PurchaseResultPopupViewController");
}

}  // namespace Keldara
