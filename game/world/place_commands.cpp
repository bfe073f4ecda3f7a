/*
 * Console commands that put a template into the active scene and set the amount in an open
 * quantity picker. Both check their text arguments first, then the services or views they need,
 * and answer a failure with a reply that says what was wrong. Place changes the scene only after
 * its checks have passed, and removes the object again if it turns out to be an unusable pickup.
 * Picker goes through the slider, so the view reacts as it does to the player.
 */
#include "game/world/place_commands.h"

#include <cmath>
#include <filesystem>

#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/inventory/item_pickups.h"
#include "engine/ui/controls.h"
#include "game/framework/views_system.h"
#include "game/inventory/quantity_picker.h"
#include "game/inventory/world_pickup.h"

namespace Keldara {

using engine::ParseNumber;

namespace {

using engine::Json;

// Template names are plain words: they name a file under content/templates.
bool IsTemplateName(const std::string& name) {
  // Dots and slashes do not pass, so the name with ".json" added stays a file directly in the
  // templates directory. The explicit ranges keep the test to ASCII, whatever the locale.
  if (name.empty()) return false;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

// A name no other root of the scene has, so that the printed path finds this object.
std::string UniqueRootName(const engine::Scene& scene, const std::string& base,
                           const engine::GameObject* self) {
  // The new object is already in the scene under its own name, so finding itself does not count as
  // taken. If another root is called "Crate", the result is "Crate_2", then "Crate_3" for the next
  // one.
  auto taken = [&](const std::string& name) {
    const engine::GameObject* found = scene.Find(name);
    return found && found != self;
  };
  if (!taken(base)) return base;
  for (int n = 2;; ++n) {
    std::string name = base + "_" + std::to_string(n);
    if (!taken(name)) return name;
  }
}

}  // namespace

namespace PlaceCommands {

ConsoleReply Place(engine::Engine& engine, const std::string& name, const std::string& x,
                   const std::string& y, const std::string& z) {
  if (!IsTemplateName(name)) {
    return ConsoleReply::Fail(
        "TEMPLATE must be a template name (letters, digits, _ and -), not \"" + name + "\"");
  }
  glm::vec3 at(0.0F);
  if (!ParseNumber(x, at.x) || !ParseNumber(y, at.y) || !ParseNumber(z, at.z))
    return ConsoleReply::Fail("X Y Z must be numbers");
  engine::Scene* scene = engine.ActiveScene();
  const auto* content = engine.GetServices().Find<engine::ContentLibrary>();
  if (!content) return ConsoleReply::Fail("there is no content library");
  if (!scene) return ConsoleReply::Fail("there is no main scene to place into");
  const std::filesystem::path file = content->Root() / "templates" / (name + ".json");
  // The error code overload reports a missing directory or an unreadable path as false instead of
  // throwing out of the command.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    return ConsoleReply::Fail("there is no template \"" + name + "\" (templates/" + name +
                              ".json)");
  }
  engine::GameObject* object = nullptr;
  // A template that fails to build throws; the message goes into the reply, so a mistake in
  // content does not end the command with an exception.
  try {
    object = content->Instantiate(name, *scene);
  } catch (const std::exception& e) {
    return ConsoleReply::Fail(std::string("the template does not build: ") + e.what());
  }
  object->GetTransform().SetPosition(at);
  object->SetName(UniqueRootName(*scene, object->Name(), object));
  // Preparation is tried only for objects with a pickup component; others are placed as they are.
  // By now the object is in the scene, so a failure has to destroy it before replying.
  if (object->GetComponent<engine::inventory::ItemPickup>() && !PreparePickupObject(*object)) {
    scene->Destroy(object);
    return ConsoleReply::Fail("\"" + name + "\" makes no usable pickup (see the log)");
  }
  return ConsoleReply::Line(Json{{"object", object->Path()},
                                 {"position", Json::array({engine::detail::FloatForJson(at.x),
                                                           engine::detail::FloatForJson(at.y),
                                                           engine::detail::FloatForJson(at.z)})}}
                                .dump());
}

ConsoleReply Picker(const std::string& amountText) {
  long long amount = 0;
  if (!ParseNumber(amountText, amount) || amount < 0)
    return ConsoleReply::Fail("AMOUNT must be a whole number >= 0");
  const ViewsSystem* views = ViewsSystem::Instance();
  if (!views) return ConsoleReply::Fail("there is no views system (the main scene is not up)");
  const auto& active = views->ActiveViews();
  const auto it = active.find(ViewConfigID::QuantityPickerPopup);
  // The type can be listed with no view open, and `back()` on an empty list is undefined, so both
  // cases are turned away here.
  if (it == active.end() || it->second.empty())
    return ConsoleReply::Fail("there is no open quantity picker");
  auto* view = dynamic_cast<Views::QuantityPickerPopupView*>(it->second.back());
  if (!view || !view->slider) return ConsoleReply::Fail("the quantity picker has no slider");
  engine::ui::Slider& slider = *view->slider;
  // An amount out of range is refused, not clamped: on a slider from 1 to 20, 25 gets the reply
  // "AMOUNT must be from 1 to 20".
  if (amount < slider.MinValue() || amount > slider.MaxValue()) {
    return ConsoleReply::Fail("AMOUNT must be from " +
                              std::to_string(static_cast<long long>(slider.MinValue())) + " to " +
                              std::to_string(static_cast<long long>(slider.MaxValue())));
  }
  slider.SetValue(static_cast<float>(amount));  // notifies, as a drag does
  // The amount is read back from the view, so the reply shows what the picker now holds and not
  // merely what was typed.
  return ConsoleReply::Line(
      Json{{"amount", view->ChosenAmount()}, {"max", static_cast<long long>(slider.MaxValue())}}
          .dump());
}

}  // namespace PlaceCommands

// The two numbers are the fewest and most arguments accepted; the handlers index `a` without
// checking its size and depend on them.
void RegisterPlaceCommands(engine::ConsoleCommands& commands) {
  using Args = engine::ConsoleCommands::Args;
  commands.Register("place", "place TEMPLATE X Y Z", 4, 4, [](engine::Engine& e, const Args& a) {
    return PlaceCommands::Place(e, a[0], a[1], a[2], a[3]);
  });
  commands.Register("picker", "picker AMOUNT", 1, 1,
                    [](engine::Engine&, const Args& a) { return PlaceCommands::Picker(a[0]); });
}

}  // namespace Keldara
