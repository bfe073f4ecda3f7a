#pragma once
// Registers the shell's component types (settings, language, sound, messages, popups and
// the canvas parts the main scene names) and its view templates and view controllers.

#include "engine/core/type_registry.h"
#include "game/framework/models_holder.h"
#include "game/framework/views.h"

namespace Keldara {

void RegisterShellTypes(engine::TypeRegistry& types);
// The holder fields of the shell's models: localizationModel, soundModel, ControllsModel,
// qualityModel, generalSoundsModel, messageViewModel and mainMenuViewModel.
void RegisterShellHolderFields(ModelsHolderFields& holder);
// Templates under their ViewID names ("Settings", "SettingsButton", "Message",
// "QuestionPopup"); view controllers under their class names.
void RegisterShellViews(ViewsRegistry& registry);

}  // namespace Keldara
