#pragma once
// The player's language, kept with the saved game: chosen once from the device's language
// and afterwards in the settings popup. Also the lookup every view uses for its texts and
// the widget that keeps a text in the selected language.

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/localization/localization.h"
#include "engine/save/saved_component.h"

namespace engine::ui {
class Text;
}

namespace Keldara {

// The engine's localisation service, or null when the program has none.
engine::localization::Localization* FindLocalization(engine::Engine& engine);

// The text of `key` in `table` in the selected locale; the key itself when there is no
// localisation service (the same fallback as a missing key).
std::string Localize(engine::Engine& engine, std::string_view table, std::string_view key);

namespace Models {

struct LocalizationData {
  std::string selectedLocaleCode = "en";
  bool localeWasDefined = false;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(LocalizationData, selectedLocaleCode,
                                              localeWasDefined)
};

class LocalizationModel : public engine::SavedComponentOf<LocalizationData> {
 public:
  // Where the device's language is read from; tests give an environment of their own.
  engine::localization::EnvironmentReader environment =
      engine::localization::ReadProcessEnvironment;

  const std::string& SelectedLocaleCode() const { return data_.selectedLocaleCode; }
  void SetSelectedLocaleCode(std::string code) { data_.selectedLocaleCode = std::move(code); }
  bool LocaleWasDefined() const { return data_.localeWasDefined; }
  void SetLocaleWasDefined(bool defined) { data_.localeWasDefined = defined; }

  // Takes the record, if the text holds one, and in every case picks the language again.
  void ApplyData(std::string_view text) override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  // Waits for the localisation service, then selects the remembered locale or, the first
  // time, the locale of the device's language.
  engine::Routine PickLanguage();
  void Pick(engine::localization::Localization& localization);
  void StartPicking();

  engine::localization::Localization* listened = nullptr;
  engine::RoutineHandle picking;
  engine::Action<const engine::localization::Locale&> localeChanged{
      [this](const engine::localization::Locale& l) { data_.selectedLocaleCode = l.code; }};
};

}  // namespace Models

namespace Views {

// Keeps the text on its object (or `text`) showing `key` of `table` in the selected
// language. It looks the text up when it is switched on and the language or the key has
// changed since, and whenever the language changes while it is on.
class LocalizedText : public engine::Component {
 public:
  std::string table = std::string(engine::localization::kUiTable);
  engine::ui::Text* text = nullptr;

  const std::string& Key() const { return key; }
  void SetKey(std::string newKey);
  void Refresh();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  std::string key;
  const engine::localization::Locale* shownIn = nullptr;  // null: not looked up yet
  engine::localization::Localization* listened = nullptr;
  engine::Action<const engine::localization::Locale&> localeChanged{
      [this](const engine::localization::Locale&) { Refresh(); }};
};

// Adds a localised text of `key` to the text widget's object.
LocalizedText& Localized(engine::ui::Text& text, std::string key,
                         std::string table = std::string(engine::localization::kUiTable));

}  // namespace Views

}  // namespace Keldara
