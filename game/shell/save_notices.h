#pragma once
// Tells the player what happened to the save, in the player's language: a message for each
// notice of the save system (a damaged slot moved aside, records brought back from a
// backup, a save that failed or works again, a backup restored), and the question popup
// for what the player must know before playing on (records that could not be recovered, a
// new game after damage). Notices given before the main scene existed (the slot is checked
// when it opens) are told once the scene runs.

#include <cstddef>

#include "engine/core/object.h"
#include "engine/save/save_system.h"

namespace Keldara::Views {

class SaveNotices : public engine::Component {
 public:
  SaveNotices() { ReceiveSteps(engine::kFrameStep); }

  // The string-table key ("UI Table") of a notice's message.
  static const char* MessageKey(engine::SaveNoticeKind kind);

 protected:
  void OnFrame() override;

 private:
  void Tell(const engine::SaveNotice& notice);

  const engine::SaveSystem* told_ = nullptr;  // whose notices `count_` counts
  std::size_t count_ = 0;
};

}  // namespace Keldara::Views
