#pragma once
// Settings, language, sound, quality, messages, popups and shell widgets.

#include "engine/core/module.h"

namespace Keldara {

engine::Module ShellModule();

}  // namespace Keldara
