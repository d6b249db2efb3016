#pragma once

#include "SonbrixKit/feed/SBPostSheetViewModel.h"

// The sheet that offers to collaborate on someone else's post. When the owner lets
// anyone collaborate it offers "Import": the owner and the collaborators are
// followed, the post liked unless it already is, and the post's collaborate link
// opened (this program's own link ends the session, which reopens the post in the
// studio; another app's store page stands in when that app cannot be opened). When
// the owner approves each collaborator it offers "Request" under a title saying so,
// and sends the request; a refused request takes back the follow and the requested
// mark it set. Main thread.
class SBPostCollabActionViewModel : public SBPostSheetViewModel {
 public:
  static inline const QString collabPostEvent = QStringLiteral("[SB]Collab Post");

  using SBPostSheetViewModel::SBPostSheetViewModel;

  QString sheetTitle() const override;
  std::vector<Entry> entries() override;

 private:
  void trackCollabPost(const QString& privacySetting) const;
  void request() const;
  void import() const;
};
