#pragma once

#include "SonbrixKit/activity/SBActivityRowViewModel.h"
#include "SonbrixKit/social/widgets/SBButtonData.h"
#include "platform/reactive/ObservableProperty.h"

#include <optional>

// A user's request to collaborate on the viewer's post: "<name> wants to collab with
// you" and its age, with Accept and Dismiss. Pressing one turns both buttons to their
// answered look and disables them at once; should the call fail, both come back as
// they were, so the person can answer again. Main thread.
class SBActivityCollaborationRequestViewModel : public SBActivityRowViewModel {
 public:
  SBActivityCollaborationRequestViewModel(std::shared_ptr<SBActivityUserActionModel> model,
                                          std::shared_ptr<SBViewManager> viewManager);

  const SBButtonData& acceptButton() const { return accept_; }
  const SBButtonData& dismissButton() const { return dismiss_; }
  // A value now and at every change of either button's look.
  platform::reactive::Signal buttonsChanged() const { return buttonsVersion_.signal(); }
  // Made on first read; each ends with the service's answer.
  platform::reactive::Command acceptCommand();
  platform::reactive::Command dismissCommand();

  // Reports that the row was shown, with how many request rows exist so far.
  void wasViewed() const;
  // The asking user's profile.
  void activityMessageSelected() override;
  // The post's feed, with this row as its context.
  void postImageSelected();
  // How many request rows were made since the program started.
  static qint64 requestsMade();

 private:
  platform::reactive::Command answerCommand(bool accepting);
  void showAnswered(bool accepted);
  void showUnanswered();

  SBButtonData accept_;
  SBButtonData dismiss_;
  platform::reactive::ObservableProperty buttonsVersion_{0};
  std::optional<platform::reactive::Command> acceptCommand_;
  std::optional<platform::reactive::Command> dismissCommand_;
};
