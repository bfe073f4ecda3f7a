/*
 * Ties the saved language choice to the localization service, and text widgets to the selected
 * language. Enabling the model, or loading its data while it is enabled, starts a routine that
 * waits for the service and then selects a locale. The service's change event writes the new code
 * into the saved data and has listening LocalizedText widgets look their key up again. Both
 * components keep the service they listen to in `listened`, so that disabling removes the listener
 * from that same service.
 */
#include "game/shell/localization_model.h"

#include "engine/localization/device_language.h"
#include "engine/ui/graphics.h"

namespace Keldara {

namespace loc = engine::localization;

loc::Localization* FindLocalization(engine::Engine& engine) {
  return engine.GetServices().Find<loc::Localization>();
}

std::string Localize(engine::Engine& engine, std::string_view table, std::string_view key) {
  loc::Localization* localization = FindLocalization(engine);
  return localization ? localization->GetLocalizedString(table, key) : std::string(key);
}

namespace Models {

// The record is read before the pick starts, because Pick decides from data_.
void LocalizationModel::ApplyData(std::string_view text) {
  SavedComponentOf<LocalizationData>::ApplyData(text);
  // Before the scene starts the pick runs when the model is switched on.
  if (IsActiveAndEnabled()) StartPicking();
}

// The listener is added before the pick starts, so that a change the pick causes is written to
// selectedLocaleCode as well.
void LocalizationModel::OnEnabled() {
  if (loc::Localization* localization = FindLocalization(GetEngine())) {
    localization->OnSelectedLocaleChanged().AddListener(localeChanged);
    listened = localization;
  }
  StartPicking();
}

void LocalizationModel::OnDisabled() {
  if (listened) listened->OnSelectedLocaleChanged().RemoveListener(localeChanged);
  listened = nullptr;
  picking = {};  // the engine stops a disabled component's routines
}

void LocalizationModel::StartPicking() {
  // Stopping the earlier routine first keeps two picks from running side by side after a load.
  StopRoutine(picking);
  picking = StartRoutine(PickLanguage());
}

engine::Routine LocalizationModel::PickLanguage() {
  // The wait is skipped when the service is already there. After a wait the service is looked up
  // again, since the condition yields no pointer.
  if (!FindLocalization(GetEngine())) {
    co_await engine::WaitUntil{[this] { return FindLocalization(GetEngine()) != nullptr; }};
  }
  loc::Localization& localization = *FindLocalization(GetEngine());
  if (!listened) {  // the service came after the model was switched on
    localization.OnSelectedLocaleChanged().AddListener(localeChanged);
    listened = &localization;
  }
  Pick(localization);
  picking = {};
}

void LocalizationModel::Pick(loc::Localization& localization) {
  const loc::Locale* picked = nullptr;
  if (data_.localeWasDefined) {
    picked = localization.FindLocale(data_.selectedLocaleCode);
  } else {
    // An empty reader is a device that names no language.
    const std::string device = environment ? loc::DeviceLanguageCode(environment) : std::string();
    if (!device.empty()) {
      const std::string_view name = loc::LanguageEnglishName(device);
      // Locales are compared by English name, not by code, and the first match wins. A locale
      // whose code is spelled differently from the device's can still be found.
      for (const loc::Locale& l : localization.AvailableLocales()) {
        if (l.englishName == name) {
          picked = &l;
          break;
        }
      }
    }
    // Set even when no locale matched, so the device is asked only once. The next pick then goes
    // by selectedLocaleCode, which is "en" unless something has changed it.
    data_.localeWasDefined = true;
  }
  // With nothing picked, the service keeps the locale it already has.
  if (picked) localization.SelectLocale(picked->code);
}

}  // namespace Models

namespace Views {

void LocalizedText::SetKey(std::string newKey) {
  key = std::move(newKey);
  // Refresh returns early while the locale is unchanged, so without this reset a new key in the
  // same language would not be shown.
  shownIn = nullptr;
  if (IsActiveAndEnabled()) Refresh();
}

void LocalizedText::Refresh() {
  engine::ui::Text* target = text ? text : Object().GetComponent<engine::ui::Text>();
  if (!target || key.empty()) return;
  loc::Localization* localization = FindLocalization(GetEngine());
  if (!localization) {
    // shownIn is left alone here, so a widget that has only shown its bare key still does the real
    // lookup once a service exists.
    target->SetValue(key);
    return;
  }
  const loc::Locale* locale = &localization->SelectedLocale();
  // The locale is compared by address. A changed table or target alone does not get past this
  // test, so set them before calling SetKey.
  if (locale == shownIn) return;
  target->SetValue(localization->GetLocalizedString(table, key));
  shownIn = locale;
}

void LocalizedText::OnEnabled() {
  if (loc::Localization* localization = FindLocalization(GetEngine())) {
    localization->OnSelectedLocaleChanged().AddListener(localeChanged);
    listened = localization;
  }
  Refresh();
}

void LocalizedText::OnDisabled() {
  if (listened) listened->OnSelectedLocaleChanged().RemoveListener(localeChanged);
  listened = nullptr;
}

LocalizedText& Localized(engine::ui::Text& text, std::string key, std::string table) {
  auto* localized = text.Object().AddComponent<LocalizedText>();
  localized->table = std::move(table);
  localized->text = &text;
  // SetKey comes last because it may refresh at once, and that needs the table and the target in
  // place. A refresh before this point does nothing, as the key is still empty.
  localized->SetKey(std::move(key));
  return *localized;
}

}  // namespace Views

}  // namespace Keldara
