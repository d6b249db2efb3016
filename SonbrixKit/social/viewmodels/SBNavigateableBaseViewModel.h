#pragma once

#include "SonbrixKit/social/viewmodels/SBBaseViewModel.h"

class SBViewManager;

// A view model shown as a screen of its own, which can be closed: done closes the
// level it sits on, and cancel exists only while the screen is the root of a modal
// level. Main thread only.
class SBNavigateableBaseViewModel : public SBBaseViewModel {
 public:
  SBNavigateableBaseViewModel(std::shared_ptr<SBBaseModel> model, std::shared_ptr<SBViewManager> viewManager);

  // The view model this one was opened from; set by the opener.
  const std::shared_ptr<SBBaseViewModel>& context() const { return context_; }
  void setContext(std::shared_ptr<SBBaseViewModel> context) { context_ = std::move(context); }
  const std::shared_ptr<SBViewManager>& viewManager() const { return viewManager_; }
  const QString& title() const { return title_; }
  void setTitle(const QString& title) { title_ = title; }

  // Made on first read: dismisses the current level, then sends one empty value and completes.
  platform::reactive::Command doneCommand();
  void setDoneCommand(platform::reactive::Command command) { doneCommand_ = std::move(command); }
  // Made on the first read at which the view manager is modal, then kept: dismisses
  // the current level and completes without a value. None before that.
  std::optional<platform::reactive::Command> cancelCommand();
  void setCancelCommand(std::optional<platform::reactive::Command> command) { cancelCommand_ = std::move(command); }

 private:
  std::shared_ptr<SBBaseViewModel> context_;
  std::shared_ptr<SBViewManager> viewManager_;
  std::optional<platform::reactive::Command> doneCommand_;
  std::optional<platform::reactive::Command> cancelCommand_;
  QString title_;
};
