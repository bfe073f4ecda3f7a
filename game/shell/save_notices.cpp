/*
 * Follows the save system's list of notices and tells the player about each new one. Every frame
 * the component compares its count with the list and passes the entries it has not yet told to
 * Tell. Tell posts a coloured message, and for lost progress it also opens the question popup with
 * a single meaning on both buttons.
 */
#include "game/shell/save_notices.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/localization/localization.h"
#include "game/framework/messages_model.h"
#include "game/framework/models_holder.h"
#include "game/framework/views_system.h"
#include "game/shell/question_popup.h"

namespace Keldara::Views {

namespace {

using Kind = engine::SaveNoticeKind;

// A failed save is red too but gets no popup, as it is not among the kinds that NeedsAnswer
// accepts.
bool IsBad(Kind kind) {
  return kind == Kind::RecordsLost || kind == Kind::NewGameAfterDamage || kind == Kind::SaveFailed;
}

// Worth a popup: the player plays on with less than was saved.
bool NeedsAnswer(Kind kind) {
  return kind == Kind::RecordsLost || kind == Kind::NewGameAfterDamage;
}

}  // namespace

const char* SaveNotices::MessageKey(Kind kind) {
  switch (kind) {
    case Kind::MovedAside:
      return "Key_Save_Moved_Aside";
    case Kind::RestoredFromBackup:
      return "Key_Save_Restored_From_Backup";
    case Kind::RecordsLost:
      return "Key_Save_Records_Lost";
    case Kind::NewGameAfterDamage:
      return "Key_Save_New_Game_After_Damage";
    case Kind::SaveFailed:
      return "Key_Save_Failed";
    case Kind::SavedAgain:
      return "Key_Save_Works_Again";
    case Kind::BackupRestored:
      return "Key_Save_Backup_Restored";
  }
  // Reached only by a value outside the listed kinds. The switch has no default label, so a
  // compiler can warn when a new kind is not handled.
  return "Key_Save_Failed";
}

void SaveNotices::OnFrame() {
  const auto* saves = GetEngine().GetServices().Find<engine::SaveSystem>();
  if (!saves) return;
  if (saves != told_) {  // a new game run (a `load`) has notices of its own
    told_ = saves;
    count_ = 0;
  }
  // The count goes up before Tell is called, so an entry is not told again on a later frame. With
  // two told and four in the list, entries 2 and 3 are told now.
  const auto& notices = saves->Notices();
  while (count_ < notices.size()) Tell(notices[count_++]);
}

void SaveNotices::Tell(const engine::SaveNotice& notice) {
  auto* localization = GetEngine().GetServices().Find<engine::localization::Localization>();
  const std::string file = notice.file.filename().string();
  // Without localization the notice's own text is used, so the message can still be posted.
  const std::string text =
      localization ? localization->GetLocalizedString("UI Table", MessageKey(notice.kind), file)
                   : notice.text;
  if (auto* messages = ModelsHolder::Get(&ModelsHolder::messageViewModel)) {
    messages->ShowMessage(text, IsBad(notice.kind) ? MessageColor::Red : MessageColor::White);
  }
  // The popup also needs a localized button text, so without localization the message is all that
  // is shown.
  if (!NeedsAnswer(notice.kind) || !localization) return;
  if (ViewsSystem* views = ViewsSystem::Instance()) {
    const std::string ok = localization->GetLocalizedString("UI Table", "Key_Ok");
    // Both buttons get the same text and no callbacks, so either one just closes the popup.
    views->Show(ViewConfigID::QuestionPopup, nullptr,
                std::make_shared<QuestionPopupViewControllerData>(text, ok, ok));
  }
}

}  // namespace Keldara::Views
