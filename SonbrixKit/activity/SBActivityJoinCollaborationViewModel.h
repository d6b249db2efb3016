#pragma once

#include "SonbrixKit/activity/SBActivityUserActionViewModel.h"
#include "SonbrixKit/feed/SBJoinCollaborationCell.h"

#include <optional>

// An invitation to join a collaboration, in the Collab list or above a collaborative
// post in a feed: its Collab button joins (Algorithms of the join model), its
// thumbnail opens the post. Main thread.
class SBActivityJoinCollaborationViewModel : public SBActivityUserActionViewModel, public SBJoinCollaborationRow {
 public:
  SBActivityJoinCollaborationViewModel(std::shared_ptr<SBActivityUserActionModel> model,
                                       std::shared_ptr<SBViewManager> viewManager);

  const QString& collabTitle() const { return collabTitle_; }
  platform::ui::AttributedString message() const override { return SBActivityRowViewModel::message(); }
  // Made on first read: refreshes the post, starts the collaboration and opens the
  // post's collaborate link (the store page when its app is missing). Its input is
  // the pressed button. Ends with the opening's outcome or the refresh's error.
  platform::reactive::Command joinCollaborationCommand() override;
  void postImageSelected() override;

 private:
  QString collabTitle_;
  std::optional<platform::reactive::Command> joinCommand_;
};
