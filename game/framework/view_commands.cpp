/*
 * Lets console text drive the user interface and the locale, answering each command with a
 * success, a JSON line or a failure message. RegisterViewCommands binds the command names to the
 * handlers above it. A view handler turns the configuration name into an id, gets the running
 * views system, and then works on the views that system lists as shown. The helpers report failure
 * through a shared error string plus an empty result, and the handler turns that string into the
 * failed reply. No state is kept here between commands.
 */
#include "game/framework/view_commands.h"

#include <algorithm>
#include <optional>

#include "engine/core/engine.h"
#include "engine/localization/localization.h"
#include "engine/ui/widget_click.h"
#include "engine/ui/widget_dump.h"
#include "game/framework/views_system.h"

namespace Keldara {

namespace {

using Args = engine::ConsoleCommands::Args;
using ConsoleReply = engine::CommandReply;
using EngineSource = std::function<engine::Engine*()>;

std::optional<ViewConfigID> ParseConfig(const std::string& name, std::string& error) {
  const auto id = engine::EnumFromName<ViewConfigID>(name);
  // None is a real enumerator, so the text "None" parses successfully and has to be refused
  // separately.
  if (!id || *id == ViewConfigID::None) {
    error = "unknown view configuration \"" + name + "\" (a ViewConfigID name, e.g. Settings)";
    return std::nullopt;
  }
  return id;
}

ViewsSystem* Views(std::string& error) {
  ViewsSystem* views = ViewsSystem::Instance();
  if (!views) error = "there is no views system (the main scene is not running)";
  return views;
}

// The views of a configuration that are shown now, in the order they were shown.
std::vector<IView*> Shown(const ViewsSystem& views, ViewConfigID id) {
  // The list is returned by value, so a caller may show or hide views while walking it. A
  // configuration without an entry gives an empty list.
  const auto it = views.ActiveViews().find(id);
  return it == views.ActiveViews().end() ? std::vector<IView*>() : it->second;
}

// The last shown view of the configuration named by `name`, or null with `error`.
IView* LastShown(const std::string& name, std::string& error) {
  const auto id = ParseConfig(name, error);
  // The system is looked up only after the name parsed, so a message about a bad name is not
  // overwritten by one about a missing system.
  ViewsSystem* views = id ? Views(error) : nullptr;
  if (!views) return nullptr;
  const std::vector<IView*> shown = Shown(*views, *id);
  if (shown.empty()) {
    error = "no view of " + name + " is shown";
    return nullptr;
  }
  return shown.back();
}

// The text of the last error the engine logged after `mark` entries, if any.
std::string ErrorSince(const engine::Log& log, std::size_t mark) {
  const auto& entries = log.Entries();
  // Scans from the newest entry back to the mark. With a mark of 5 and 8 entries it looks at
  // indices 7, 6 and 5, so errors logged earlier are not quoted.
  for (std::size_t i = entries.size(); i > mark && i > 0; --i) {
    if (entries[i - 1].level == engine::LogLevel::Error) return entries[i - 1].text;
  }
  return "see the log";
}

ConsoleReply Show(const EngineSource& source, const Args& a) {
  std::string error;
  const auto id = ParseConfig(a[0], error);
  ViewsSystem* views = id ? Views(error) : nullptr;
  engine::Engine* e = source();
  // The error is still empty when the name and the system were found but the engine is null, hence
  // the fallback text.
  if (!views || !e) return ConsoleReply::Fail(error.empty() ? "no game is running" : error);
  // Must be taken before the show call, since ErrorSince treats everything after this count as
  // caused by it.
  const std::size_t mark = e->GetLog().Entries().size();
  if (!views->Show(*id)) {
    return ConsoleReply::Fail("could not show " + a[0] + ": " + ErrorSince(e->GetLog(), mark));
  }
  return {};
}

ConsoleReply Hide(const Args& a) {
  std::string error;
  const auto id = ParseConfig(a[0], error);
  ViewsSystem* views = id ? Views(error) : nullptr;
  if (!views) return ConsoleReply::Fail(error);
  const std::vector<IView*> shown = Shown(*views, *id);
  if (shown.empty()) return ConsoleReply::Fail("no view of " + a[0] + " is shown");
  // Walks the copy made by Shown, so the loop stays valid even if hiding changes the system's own
  // list.
  for (IView* view : shown) views->Hide(view);
  return {};
}

ConsoleReply List() {
  std::string error;
  ViewsSystem* views = Views(error);
  if (!views) return ConsoleReply::Fail(error);
  // Holds pointers to the system's lists, which are only read here. Sorting by id makes the output
  // independent of the container's order, so PlayerInventory (2) comes before Settings (34), while
  // views of one configuration keep their shown order.
  std::vector<std::pair<ViewConfigID, const std::vector<IView*>*>> sets;
  for (const auto& [id, shown] : views->ActiveViews()) sets.emplace_back(id, &shown);
  std::sort(sets.begin(), sets.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  engine::Json out = engine::Json::array();
  for (const auto& [id, shown] : sets) {
    // Null for an id without a row in the table; such a view is still listed, with an empty
    // template name and layer "None".
    const ViewConfigData* config = ViewsMapper::GetConfigData(id);
    for (IView* view : *shown) {
      engine::GameObject& object = view->ViewObject();
      const engine::GameObject* parent = object.Parent();
      // Visibility also depends on the parents, so a view in the shown list can still report
      // false.
      out.push_back({{"config", engine::EnumName(id)},
                     {"view", config ? std::string(config->View) : std::string()},
                     {"layer", config ? engine::EnumName(config->layerID) : "None"},
                     {"parent", parent ? parent->Path() : std::string()},
                     {"visible", object.ActiveInHierarchy()}});
    }
  }
  return ConsoleReply::Line(out.dump());
}

ConsoleReply Click(const Args& a) {
  std::string error;
  IView* view = LastShown(a[0], error);
  if (!view) return ConsoleReply::Fail(error);
  const engine::ui::ClickResult result = engine::ui::ClickWidget(view->ViewObject(), a[1]);
  if (!result) return ConsoleReply::Fail("click on " + a[0] + " " + a[1] + ": " + result.error);
  return {};
}

ConsoleReply Drag(const Args& a) {
  std::string error;
  IView* from = LastShown(a[0], error);
  // The target is resolved only if the source was, which keeps the source's error and lets the
  // single null test below cover both.
  IView* to = from ? LastShown(a[2], error) : nullptr;
  if (!to) return ConsoleReply::Fail(error);
  const engine::ui::ClickResult result =
      engine::ui::DragWidget(from->ViewObject(), a[1], to->ViewObject(), a[3]);
  if (!result) {
    return ConsoleReply::Fail("drag from " + a[0] + " " + a[1] + " to " + a[2] + " " + a[3] + ": " +
                              result.error);
  }
  return {};
}

// The whole view, or the part of it at a widget path.
ConsoleReply Widgets(const Args& a) {
  std::string error;
  IView* view = LastShown(a[0], error);
  if (!view) return ConsoleReply::Fail(error);
  engine::GameObject* root = &view->ViewObject();
  if (a.size() > 1) {
    // The path is looked up from the view's own object; without one the dump starts at that
    // object.
    root = root->Find(a[1]);
    if (!root) {
      return ConsoleReply::Fail("no widget \"" + a[1] + "\" under " + view->ViewObject().Path());
    }
  }
  return ConsoleReply::Line(engine::ui::DumpWidgets(*root).dump());
}

ConsoleReply Locale(const EngineSource& source, const Args& a) {
  engine::Engine* e = source();
  auto* localization = e ? e->GetServices().Find<engine::localization::Localization>() : nullptr;
  if (!localization) return ConsoleReply::Fail("there is no localisation (no game is running)");
  engine::Json available = engine::Json::array();
  // Collected before the branches because both the listing and the unknown-code message use it.
  for (const auto& l : localization->AvailableLocales()) available.push_back(l.code);
  if (a.empty()) {
    return ConsoleReply::Line(engine::Json{
        {"selected", localization->SelectedLocale().code},
        {"available", available}}.dump());
  }
  if (!localization->FindLocale(a[0])) {
    return ConsoleReply::Fail("there is no locale \"" + a[0] +
                              "\" (available: " + available.dump() + ")");
  }
  localization->SelectLocale(a[0]);
  return {};
}

}  // namespace

// The two numbers are the fewest and most arguments a command takes. Handlers index their
// arguments on the strength of them, so a handler that reads a further argument needs its numbers
// raised too.
void RegisterViewCommands(engine::ConsoleCommands& commands) {
  // Capturing the engine by reference is sound because Show calls the source during the command
  // and does not keep it.
  commands.Register("show", "show VIEWCONFIG", 1, 1,
                    [](engine::Engine& e, const Args& a) { return Show([&e] { return &e; }, a); });
  commands.Register("hide", "hide VIEWCONFIG", 1, 1,
                    [](engine::Engine&, const Args& a) { return Hide(a); });
  commands.Register("views", "views", 0, 0, [](engine::Engine&, const Args&) { return List(); });
  commands.Register("click", "click VIEWCONFIG WIDGETPATH", 2, 2,
                    [](engine::Engine&, const Args& a) { return Click(a); });
  commands.Register("drag", "drag VIEWCONFIG WIDGETPATH VIEWCONFIG WIDGETPATH", 4, 4,
                    [](engine::Engine&, const Args& a) { return Drag(a); });
  commands.Register("ui", "ui VIEWCONFIG [WIDGETPATH]", 1, 2,
                    [](engine::Engine&, const Args& a) { return Widgets(a); });
  commands.Register("locale", "locale [CODE]", 0, 1, [](engine::Engine& e, const Args& a) {
    return Locale([&e] { return &e; }, a);
  });
}

}  // namespace Keldara
