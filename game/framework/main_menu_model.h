#pragma once
// Requests for the main menu: other parts ask for it on a chosen tab; the main menu window
// answers the two events.

#include <cstdint>

#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace Keldara {

#define KELDARA_MAIN_MENU_TABS(X) \
  X(Inventory, 0)                 \
  X(Craft, 1)                     \
  X(Talents, 2)                   \
  X(Quests, 3)                    \
  X(Loot, 4)                      \
  X(CraftMachine, 5)
ENGINE_NAMED_ENUM(MainMenuTabs, std::int32_t, KELDARA_MAIN_MENU_TABS);

namespace Models {

class MainMenuViewModel : public engine::Component {
 public:
  MainMenuTabs StartTab() const { return startTab; }
  // Stores the tab and raises OnShow.
  void Show(MainMenuTabs tab) {
    startTab = tab;
    OnShow.Invoke();
  }
  void Hide() { OnHide.Invoke(); }

  engine::Event<> OnShow;
  engine::Event<> OnHide;

 private:
  MainMenuTabs startTab = MainMenuTabs::Inventory;
};

}  // namespace Models

}  // namespace Keldara
