#pragma once
// The controller that shows one view configuration while it is enabled and hides it when
// disabled: a gameplay controller that brings a piece of the interface with it. Content
// uses "ActivateViewController" with a `viewConfig`, or one of the named forms below, each
// fixed to its configuration.

#include "game/framework/controllers.h"
#include "game/framework/view_config.h"

namespace Keldara {

class IView;

namespace Controllers {

class ActivateViewController : public ControllerBase {
 public:
  ViewConfigID viewConfig = ViewConfigID::None;

  // The view shown while enabled (null while disabled or when it could not be shown).
  IView* ShownView() const { return view; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  IView* view = nullptr;
};

// The named form of a configuration, registered under its own content type name.
template <ViewConfigID Config>
class ActivateViewOf : public ActivateViewController {
 public:
  ActivateViewOf() { viewConfig = Config; }
};

using ActivateExperienceViewController = ActivateViewOf<ViewConfigID::Experience>;
using ActivateMessageViewController = ActivateViewOf<ViewConfigID::Message>;
using ActivateSettingsButtonController = ActivateViewOf<ViewConfigID::SettingsButton>;

}  // namespace Controllers

}  // namespace Keldara
