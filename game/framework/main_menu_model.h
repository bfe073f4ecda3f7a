#pragma once
// Requests for the main menu: other parts ask for it on a chosen tab; the main menu window
// answers the two events.

#include <cstdint>

#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace Keldara {

enum class MainMenuTabs : std::int32_t {
  Inventory = 0,
  Craft = 1,
  Talents = 2,
  Quests = 3,
  Loot = 4,
  CraftMachine = 5,
};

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

template <>
struct engine::EnumTable<Keldara::MainMenuTabs> {
  using E = Keldara::MainMenuTabs;
  static constexpr std::pair<E, std::string_view> entries[] = {
      {E::Inventory, "Inventory"}, {E::Craft, "Craft"}, {E::Talents, "Talents"},
      {E::Quests, "Quests"},       {E::Loot, "Loot"},   {E::CraftMachine, "CraftMachine"},
  };
};
