/*
 * Tests how modifiers switch groups of controllers on and off, where a controller counts as on
 * when its object is active. Requests go into the model, the system listens and checks them
 * against the modifiers already applied, and then it sets the objects. Withdrawing a modifier
 * returns a controller to its default unless another modifier still holds it. Each test calls
 * Start first, since the constructor only prepares the model and the inactive controller objects.
 */
#include "game/framework/controllers.h"

#include <gtest/gtest.h>

#include "../game_fixture.h"

namespace Keldara {
namespace {

using C = ControllerID;
using S = ControllersGroupState;

class Controllers : public Testing::GameFixture {
 protected:
  Controllers() {
    holder->controllersModel = AddModel<Models::ControllersModel>("ControllersModel");
    model = holder->controllersModel;
    for (C id : {C::PlayerHunger, C::PlayerThirst, C::HungerThirstDamage, C::StaminaController}) {
      engine::GameObject* o = scene->CreateObject(engine::EnumName(id));
      // All start switched off, so a controller found active was turned on by the system.
      o->SetActive(false);
      controllers[id] = o->AddComponent<ControllerBase>();
    }
  }

  // Starts the system with a default group and modifiers: 1 disables G, 2 enables a group
  // that shares a controller with G, 3 disables a group overlapping G, 4 enables a
  // controller outside the default group.
  void Start() {
    const ControllersGroup g{{C::PlayerHunger, C::PlayerThirst}};
    ModifiersProvider::ProviderDictionary mods;
    mods.Set(ModifierID(1), {{{g, S::Disabled}}});
    mods.Set(ModifierID(2), {{{{{C::PlayerThirst, C::HungerThirstDamage}}, S::Enabled}}});
    mods.Set(ModifierID(3), {{{{{C::PlayerThirst}}, S::Disabled}}});
    mods.Set(ModifierID(4), {{{{{C::StaminaController}}, S::Enabled}}});
    engine::GameObject* o = scene->CreateObject("Systems");
    // Inactive until the defaults, the provider and the controller table are filled in; activation
    // at the end of Start is what sets the system going.
    o->SetActive(false);
    system = o->AddComponent<ControllersSystem>();
    system->defaultControllers = {{C::PlayerHunger, C::PlayerThirst, C::HungerThirstDamage}};
    system->modifiersProvider = ModifiersProvider(mods);
    for (auto& [id, c] : controllers) system->controllers.Set(id, c);
    o->SetActive(true);
  }
  bool Active(C id) { return controllers[id]->Object().ActiveSelf(); }

  // Plain pointers to components that belong to the scene's objects; the map also feeds the
  // system's own table in Start.
  std::map<C, ControllerBase*> controllers;
  Models::ControllersModel* model = nullptr;
  ControllersSystem* system = nullptr;
};

TEST_F(Controllers, DefaultGroupComesOnAtStartAndTheSystemReportsIt) {
  Start();
  EXPECT_TRUE(system->Initialized());
  EXPECT_EQ(ControllersSystem::Instance(), system);
  EXPECT_TRUE(Active(C::PlayerHunger));
  EXPECT_TRUE(Active(C::HungerThirstDamage));
  EXPECT_FALSE(Active(C::StaminaController));  // outside the group: as the scene has it
}

TEST_F(Controllers, WithdrawingRestoresDefaultState) {
  Start();
  model->ApplyModifier(ModifierID(1));
  EXPECT_FALSE(Active(C::PlayerHunger));
  model->DisableModifier(ModifierID(1));
  EXPECT_TRUE(Active(C::PlayerHunger));

  model->ApplyModifier(ModifierID(4));
  EXPECT_TRUE(Active(C::StaminaController));
  model->DisableModifier(ModifierID(4));
  // Its state before the modifier was off, and it is in no default group, so withdrawal switches
  // it off again.
  EXPECT_FALSE(Active(C::StaminaController));
}

TEST_F(Controllers, ConflictingModifierIsRefusedAndSwitchesNothing) {
  Start();
  model->ApplyModifier(ModifierID(1));
  // Modifier 1 holds PlayerThirst disabled while 2 wants it enabled, so 2 is refused as a whole
  // and is not kept among the applied ones.
  model->ApplyModifier(ModifierID(2));
  EXPECT_TRUE(Log().Has(engine::LogLevel::Error,
                        "Can't apply modifier 2. There is conflict with applied modifiers"));
  EXPECT_FALSE(Active(C::PlayerThirst));
  EXPECT_EQ(system->AppliedModifiers().size(), 1U);
}

TEST_F(Controllers, OverlappingModifierKeepsItsControllersAfterTheOtherIsWithdrawn) {
  Start();
  model->ApplyModifier(ModifierID(1));
  // Shares PlayerThirst with modifier 1 but asks for the same state, so there is no conflict and
  // both apply.
  model->ApplyModifier(ModifierID(3));
  model->DisableModifier(ModifierID(1));
  EXPECT_FALSE(Active(C::PlayerThirst));  // 3 still disables it
  EXPECT_TRUE(Active(C::PlayerHunger));   // back to the default
}

TEST_F(Controllers, WithdrawingWhatWasNeverAppliedDoesNothingAndLogsNothing) {
  Start();
  model->DisableModifier(ModifierID(1));
  // This id is not in the provider either. Withdrawing it stays silent, whereas applying an
  // unknown id logs an error.
  model->DisableModifier(ModifierID(99));
  EXPECT_EQ(Log().Entries().size(), 0U);
  EXPECT_TRUE(Active(C::PlayerHunger));
}

TEST_F(Controllers, SameModifierTwiceWithdrawnOnceStillHolds) {
  Start();
  model->ApplyModifier(ModifierID(1));
  model->ApplyModifier(ModifierID(1));
  // Two applications need two withdrawals: after the first, one is left and the controller stays
  // off.
  model->DisableModifier(ModifierID(1));
  EXPECT_FALSE(Active(C::PlayerHunger));
  model->DisableModifier(ModifierID(1));
  EXPECT_TRUE(Active(C::PlayerHunger));
}

TEST_F(Controllers, ErrorsUseTheFixedTexts) {
  Start();
  model->ApplyModifier(ModifierID(42));
  EXPECT_TRUE(Log().Has(engine::LogLevel::Error, "There is no modifier in provider: 42"));
  EXPECT_EQ(system->GetController(C::Ads), nullptr);
  EXPECT_TRUE(
      Log().Has(engine::LogLevel::Error, "There is no controller Ads in controllers dictionary"));
  // None has a name, so the text shows that name, while 42 is printed as a number.
  model->ApplyModifier(ModifierID::None);
  EXPECT_TRUE(Log().Has(engine::LogLevel::Error, "There is no modifier in provider: None"));
}

TEST_F(Controllers, MissingControllerIsSkippedAndTheRestOfTheGroupSwitches) {
  Start();
  // Ads comes first in the group, so the test would catch a system that stops at the first missing
  // controller.
  system->ApplyControllersGroup({{C::Ads, C::PlayerHunger}}, S::Disabled);
  EXPECT_FALSE(Active(C::PlayerHunger));
  EXPECT_TRUE(
      Log().Has(engine::LogLevel::Error, "There is no controller Ads in controllers dictionary"));
}

TEST_F(Controllers, ReEnablingTheSystemKeepsWhatAppliedModifiersSay) {
  Start();
  int initialized = 0;
  // Subscribed after Start, so the first initialization is not counted and the 1 below comes from
  // re-enabling.
  auto sub = system->OnInitialized.Subscribe([&] { ++initialized; });
  model->ApplyModifier(ModifierID(1));
  system->Object().SetActive(false);
  system->Object().SetActive(true);
  EXPECT_EQ(initialized, 1);
  EXPECT_FALSE(Active(C::PlayerHunger));  // modifier 1 still disables it
  // The default group is applied again, but modifier 1 wins for the controllers it covers.
  EXPECT_TRUE(Active(C::HungerThirstDamage));
  // Requests go through the model again after re-enabling, and only once each.
  model->DisableModifier(ModifierID(1));
  EXPECT_TRUE(Active(C::PlayerHunger));
  EXPECT_TRUE(system->AppliedModifiers().empty());
}

TEST_F(Controllers, SecondSystemRemovesItself) {
  Start();
  auto* second = scene->CreateObject("Other")->AddComponent<ControllersSystem>();
  (void)second;
  // The extra component is removed as time runs, so its pointer must not be used from here on.
  Seconds(0.02);
  EXPECT_EQ(ControllersSystem::Instance(), system);
  // The object itself stays and can still be found by name; only the surplus component is gone.
  EXPECT_EQ(scene->Find("Other")->GetComponent<ControllersSystem>(), nullptr);
}

}  // namespace
}  // namespace Keldara
