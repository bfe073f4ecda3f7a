/*
 * Ties string names to the shell's C++ types, so that components, their members, holder slots,
 * view templates and view controllers can be found by name. Three entry points each fill the one
 * registry passed to them and keep no state of their own. The strings are the lookup keys: a C++
 * member can be renamed freely, while a changed string no longer matches whatever refers to it.
 */
#include "game/shell/shell_types.h"

#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"

#include "game/framework/main_menu_model.h"
#include "game/shell/buttons.h"
#include "game/shell/controls_model.h"
#include "game/shell/hud_texts.h"
#include "game/shell/localization_model.h"
#include "game/shell/messages.h"
#include "game/shell/quality.h"
#include "game/shell/question_popup.h"
#include "game/shell/save_notices.h"
#include "game/shell/settings.h"
#include "game/shell/sound.h"

namespace Keldara {

namespace {

// Field binds a data member directly, while Property goes through the getter and setter, so a
// write by name runs the same code as a call. A property given only a getter has no setter to
// write through.
void RegisterModels(engine::TypeRegistry& types) {
  using namespace Models;  // NOLINT(google-build-using-namespace): one registration block
  types.Register<LocalizationModel>("LocalizationModel")
      .Property("SelectedLocaleCode", &LocalizationModel::SelectedLocaleCode,
                &LocalizationModel::SetSelectedLocaleCode)
      .Property("LocaleWasDefined", &LocalizationModel::LocaleWasDefined,
                &LocalizationModel::SetLocaleWasDefined);
  // Writing IsSoundsOn by name runs SetIsSoundsOn, which also sets the listener volume and raises
  // OnSoundOnChanged. Binding the stored bool as a field would skip both.
  types.Register<SoundModel>("SoundModel")
      .Property("IsSoundsOn", &SoundModel::IsSoundsOn, &SoundModel::SetIsSoundsOn);
  // The content type name and the holder field keep the saved spelling "ControllsModel".
  types.Register<ControlsModel>("ControllsModel")
      .Field("minSensitivity", &ControlsModel::minSensitivity)
      .Field("maxSensitivity", &ControlsModel::maxSensitivity)
      .Property("Sensitivity", &ControlsModel::Sensitivity, &ControlsModel::SetSensitivity)
      .Property("MinSensitivity", &ControlsModel::MinSensitivity)
      .Property("MaxSensitivity", &ControlsModel::MaxSensitivity);
  // SelectedConfigIndex is given no setter; the selection is changed by name through SelectConfig,
  // which is bound to SelectConfigAt.
  types.Register<QualityModel>("QualityModel")
      .Field("qualityConfigs", &QualityModel::qualityConfigs)
      .Field("nativeWidth", &QualityModel::nativeWidth)
      .Field("nativeHeight", &QualityModel::nativeHeight)
      .Property("SelectedConfigIndex", &QualityModel::SelectedConfigIndex)
      .Method("SelectConfig", &QualityModel::SelectConfigAt);
  // The name PlaySound leads to PlaySoundNamed, not to the PlaySound that PlaySingleSound::Play
  // calls with a clip pointer.
  types.Register<GeneralSoundsModel>("GeneralSoundsModel")
      .Field("sounds", &GeneralSoundsModel::sounds)
      .Method("PlaySound", &GeneralSoundsModel::PlaySoundNamed);
  types.Register<MessageViewModel>("MessageViewModel")
      .Field("messageDuration", &MessageViewModel::messageDuration)
      .Field("messageFadeTime", &MessageViewModel::messageFadeTime)
      .Method("ShowMessage", &MessageViewModel::ShowMessageText);
  types.Register<MainMenuViewModel>("MainMenuViewModel")
      .Property("StartTab", &MainMenuViewModel::StartTab)
      .Method("Show", &MainMenuViewModel::Show)
      .Method("Hide", &MainMenuViewModel::Hide);
}

}  // namespace

void RegisterShellTypes(engine::TypeRegistry& types) {
  RegisterModels(types);
  types.Register<Controllers::ActivateSettingsButtonController>("ActivateSettingsButtonController");
  types.Register<Controllers::ActivateMessageViewController>("ActivateMessageViewController");
  types.Register<Views::SaveNotices>("SaveNotices");
  types.Register<Views::SettingsLinks>("SettingsLinks")
      .Field("privacyPolicyLink", &Views::SettingsLinks::privacyPolicyLink);
  // Play takes no argument, so the clip name has to be in the field beforehand. A later change of
  // the field is picked up by the next Play.
  types.Register<Views::PlaySingleSound>("PlaySingleSound")
      .Field("sound", &Views::PlaySingleSound::sound)
      .Method("Play", &Views::PlaySingleSound::Play);
  types.Register<Views::ShowFPS>("ShowFPS")
      .Field("fpsText", &Views::ShowFPS::fpsText)
      .Field("hudRefreshRate", &Views::ShowFPS::hudRefreshRate);
  types.Register<Views::ShowVersion>("ShowVersion").Field("text", &Views::ShowVersion::text);
  types.Register<TerrainQualitySettings>("TerrainQualitySettings");
}

// Each key is paired with the ModelsHolder member it fills. The key "ControllsModel" and the
// member controlsModel are spelled differently, so a search for one misses the other.
void RegisterShellHolderFields(ModelsHolderFields& holder) {
  holder.Add("localizationModel", &ModelsHolder::localizationModel)
      .Add("soundModel", &ModelsHolder::soundModel)
      .Add("ControllsModel", &ModelsHolder::controlsModel)
      .Add("qualityModel", &ModelsHolder::qualityModel)
      .Add("generalSoundsModel", &ModelsHolder::generalSoundsModel)
      .Add("messageViewModel", &ModelsHolder::messageViewModel)
      .Add("mainMenuViewModel", &ModelsHolder::mainMenuViewModel);
}

// Templates are functions that build a view, controllers are registered by class. "Settings" and
// "SettingsViewController" are separate entries and nothing here links them.
void RegisterShellViews(ViewsRegistry& registry) {
  registry.AddTemplate("Settings", Views::BuildSettingsView);
  registry.AddTemplate("SettingsButton", Views::BuildSettingsButtonView);
  registry.AddTemplate("Message", Views::BuildMessageView);
  registry.AddTemplate("QuestionPopup", Views::BuildQuestionPopupView);
  registry.AddController<Views::SettingsViewController>("SettingsViewController");
  registry.AddController<Views::SettingsButtonViewController>("SettingsButtonViewController");
  registry.AddController<Views::MessageViewController>("MessageViewController");
  registry.AddController<Views::QuestionPopupViewController>("QuestionPopupViewController");
}

}  // namespace Keldara
