/*
 * Declares the data and events through which the economy screens and their controllers talk. The
 * views hold pointers to their UI parts and turn presses into events such as OnClick,
 * OnBuyButtonClick and OnClose, without deciding what a press leads to. The controllers reach the
 * views through the ViewControllerBase templates and take their Show and Hide hooks from there.
 * Two of the screens also need an argument when opened, a tab id or a reward, and small data
 * controller structs carry it.
 */
#pragma once
// The economy's views: the coins counter, the store button, the store window with its tabs
// and product cards, and the popup listing what a purchase gave.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/color.h"
#include "game/economy/purchases.h"
#include "game/economy/store.h"
#include "game/framework/activate_view.h"
#include "game/framework/views.h"

namespace engine::ui {
// Forward declarations are enough because this header only stores pointers to these types. Code
// that dereferences them has to include the full definitions itself.
class Image;
class Text;
}  // namespace engine::ui

namespace Keldara {

namespace Views {
class ButtonView;
class TabsButtonView;

class CoinsView : public ViewBase {
 public:
  engine::ui::Text* coinsText = nullptr;
};

class StoreButtonView : public ViewBase {
 public:
  void Click() { OnClick.Invoke(); }
  engine::Event<> OnClick;
};

struct StoreProductCellData {
  std::string icon;
  int amount = 0;
};

// The UI pointers start null and are not deleted here, so the parts belong to someone else and
// must be assigned before use.
class StoreProductCellView : public engine::Component {
 public:
  engine::ui::Image* iconImage = nullptr;
  engine::ui::Image* backgroundImage = nullptr;
  engine::ui::Text* amountText = nullptr;
  engine::ui::Color hasItemBackgroundColor{0.95F, 0.9F, 0.75F, 1.0F};
  engine::ui::Color emptyBackgroundColor{0.0F, 0.0F, 0.0F, 0.35F};

  // Takes an optional so that "no item" stays distinct from an item whose amount is 0. A plain
  // StoreProductCellData can be passed too, as it converts to a filled optional.
  void SetCellData(const std::optional<StoreProductCellData>& data);
};

// Fills the first min(cells, data) cells in order, switches them on, and switches the rest
// off and empties them.
void FillCells(const std::vector<StoreProductCellView*>& cells,
               const std::vector<StoreProductCellData>& data);
// The cells of a reward: its items in order (icon and count), then the coins when there are.
std::vector<StoreProductCellData> RewardCells(const PurchaseReward& reward,
                                              const std::string& coinIcon);
// The item definition's icon.
std::string ItemIcon(const engine::inventory::ItemDefinition* definition);

class StoreProductView : public engine::Component {
 public:
  static constexpr const char* kTimeFormat = "hh:mm:ss";

  // Asks the engine for frame steps, which the OnFrame override depends on.
  StoreProductView() { ReceiveSteps(engine::kFrameStep); }

  engine::ui::Text* nameText = nullptr;
  engine::ui::Text* descriptionText = nullptr;
  engine::ui::Text* limitationsText = nullptr;
  engine::ui::Text* containsText = nullptr;
  engine::ui::Text* coinsPriceText = nullptr;
  ButtonView* buyCoinsButton = nullptr;
  ButtonView* buyVideoButton = nullptr;
  engine::GameObject* cellsContainer = nullptr;
  std::vector<StoreProductCellView*> cells;
  engine::ui::Image* iconImage = nullptr;
  std::string coinIcon = "icon_coin";
  // Borrowed and null until a product is assigned. The product must outlive its use by this card,
  // because the same pointer is handed on to the buy listeners.
  const StoreProduct* product = nullptr;

  void BuyButtonClick() {
    // A card with no product ignores the press, so presses made through this method never give
    // listeners a null product.
    if (product) OnBuyButtonClick.Invoke(product);
  }
  engine::Event<const StoreProduct*> OnBuyButtonClick;

  void SetupView();
  void UpdateLimitationTimer();
  void UpdateBuyButtonsInteractable();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  void SetupNameAndDescription();
  void SetupLimitationsText();
  void SetupContainsText();
  void SetupBuyButtons();
  void SetupRewardItems();
  engine::Subscriptions subscriptions;
};

class StoreView : public ViewBase {
 public:
  // A std::map iterates in key order, so a loop over the tabs visits them sorted by category id,
  // which need not match their order on screen.
  std::map<std::string, TabsButtonView*> tabButtons;  // by category id
  // Since further cards come from the first entry, reordering or removing it changes what they are
  // made from.
  std::vector<StoreProductView*> productViews;        // the first is the template for more
  engine::GameObject* subViewsContainer = nullptr;

  void Close() { OnClose.Invoke(); }
  engine::Event<> OnClose;
};

class PurchaseResultPopupView : public ViewBase {
 public:
  // When filled through FillCells from RewardCells, coins come after the items. A reward of three
  // items plus coins therefore needs four cells, and with three the coins are what is left out.
  std::vector<StoreProductCellView*> cells;
  std::string coinIcon = "icon_coin";
  void Close() { OnClose.Invoke(); }
  engine::Event<> OnClose;
};

}  // namespace Views

struct StoreDataViewController : IDataViewController {
  // The id is taken by value and moved into the struct, so it does not depend on the caller's
  // string staying alive.
  explicit StoreDataViewController(std::string tab) : tabId(std::move(tab)) {}
  std::string tabId;
};

struct PurchaseResultPopupDataViewController : IDataViewController {
  explicit PurchaseResultPopupDataViewController(std::optional<PurchaseReward> reward)
      : purchaseReward(std::move(reward)) {}
  // May be empty, so check it before reading the reward.
  std::optional<PurchaseReward> purchaseReward;
};

namespace Controllers {

using ActivateCoinsViewController = ActivateViewOf<ViewConfigID::Coins>;
using ActivateStoreButtonController = ActivateViewOf<ViewConfigID::StoreButton>;

class CoinsViewController : public ViewControllerBase<Views::CoinsView> {
 protected:
  void Show() override;
  void Hide() override;

 private:
  void SetupCoinsText();
  engine::Subscriptions subscriptions;
};

class StoreButtonViewController : public ViewControllerBase<Views::StoreButtonView> {
 protected:
  void Show() override;
  void Hide() override;

 private:
  engine::Subscriptions subscriptions;
};

class StoreViewController
    : public ViewControllerDataBase<Views::StoreView, StoreDataViewController> {
 public:
  static constexpr const char* kDefaultTabId = "Best";
  // Returns a reference to the member, so its text changes when another category is selected. Copy
  // it if the old value is needed later.
  const std::string& SelectedCategory() const { return selectedCtegoryId; }
  void OpenTab(const std::string& key);
  void UpdateProductsList();

 protected:
  void Show() override;
  void Hide() override;

 private:
  void OnBuyButtonClick(const StoreProduct* product);
  void Close();

  std::string defaultTabId = kDefaultTabId;
  // Starts equal to the default, so SelectedCategory() answers "Best" even before a tab has been
  // opened.
  std::string selectedCtegoryId = kDefaultTabId;
  IView* coinsView = nullptr;
  // Null at construction, so code that can run before the window is shown must check it.
  Views::StoreView* shown = nullptr;
  engine::Subscriptions subscriptions;
  std::vector<engine::Action<>> tabListeners;
  // Outcomes of purchases that report after the store was closed open no popup.
  std::shared_ptr<bool> open_;
};

class PurchaseResultPopupViewController
    : public ViewControllerDataBase<Views::PurchaseResultPopupView,
                                    PurchaseResultPopupDataViewController> {
 protected:
  void Show() override;
  void Hide() override;

 private:
  void SetupRewards();
  engine::Subscriptions subscriptions;
};

}  // namespace Controllers

void RegisterStoreViews(ViewsRegistry& registry);

}  // namespace Keldara
