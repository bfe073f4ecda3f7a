/*
 * Describes the interface module and, once its setup runs, registers three component types with
 * the fields that content can set by name.
 */
#include "engine/ui/ui_module.h"

#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"

namespace engine::ui {

Module UiModule() {
  Module module;
  module.name = "engine/ui";
  // Calling UiModule registers nothing by itself; that waits until setup is given the registries.
  module.setup = [](ModuleRegistries& registries) {
    auto& types = registries.Get<TypeRegistry>();
    // Layer containers without a rect of their own span the canvas.
    types.Register<Canvas>("Canvas").Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    types.Register<PointerInput>("PointerInput")
        .Field("dragThreshold", &PointerInput::dragThreshold)
        .Field("longPressDelay", &PointerInput::longPressDelay);
    types.Register<SafeArea>("SafeArea");
  };
  return module;
}

}  // namespace engine::ui
