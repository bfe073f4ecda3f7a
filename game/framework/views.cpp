/*
 * Completes a view's show or hide at once when it has no animator, and otherwise when the
 * animation reports its closing moment. Also stores the view and controller factories that the
 * views system looks up by name.
 */
#include "game/framework/views.h"

#include "engine/core/engine.h"

namespace Keldara {

void ViewAnimateBase::Show() {
  if (!_animator) {
    _Show();
    return;
  }
  // The callback holds a handle instead of `this` and tests it, because the animation may outlast
  // the view.
  _animator->Play(TriggerIdShow, [ref = Handle<ViewAnimateBase>()] {
    if (ref) ref->_Show();
  });
}

void ViewAnimateBase::Hide() {
  if (!_animator) {
    _Hide();
    return;
  }
  _animator->Play(TriggerIdHide, [ref = Handle<ViewAnimateBase>()] {
    if (ref) ref->_Hide();
  });
}

void detail::LogInvalidCast(engine::Component& where, const char* expected, const char* got) {
  where.GetEngine().GetLog().Error(std::string("Invalid cast: expected ") + expected + ", got " +
                                   got);
}

void ViewsRegistry::AddTemplate(std::string name, ViewTemplate build) {
  templates_[std::move(name)] = std::move(build);
}

// The pointer leads into the map and stays valid while the entry exists.
const ViewTemplate* ViewsRegistry::FindTemplate(std::string_view name) const {
  const auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : &it->second;
}

const ViewControllerFactory* ViewsRegistry::FindController(std::string_view className) const {
  const auto it = controllers_.find(className);
  return it == controllers_.end() ? nullptr : &it->second;
}

}  // namespace Keldara
