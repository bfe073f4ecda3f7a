#pragma once
// Console commands for the user interface:
//   show VIEWCONFIG             shows a view of the configuration
//   hide VIEWCONFIG             hides every shown view of the configuration
//   views                       the shown views, their layers and places, as JSON
//   click VIEWCONFIG WIDGET     clicks a widget of the last shown view of the configuration
//                               by its name path ("Panel/CloseButton"), as a player would
//   ui VIEWCONFIG               the widget tree of that view as JSON
//   locale [CODE]               selects a locale; without a code, the selected and available
// VIEWCONFIG is a ViewConfigID name ("Settings", "QuestionPopup").

#include "engine/core/console_commands.h"

namespace Keldara {

void RegisterViewCommands(engine::ConsoleCommands& commands);

}  // namespace Keldara
