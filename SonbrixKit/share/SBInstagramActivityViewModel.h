#pragma once

#include "SonbrixKit/share/SBInstagramActivityModel.h"
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/ObservableProperty.h"

#include <optional>

// The repost-to-Instagram screen's state: the download's progress, the post's
// thumbnail and, once the media is in the photo library, the confirmation to show.
// Its commands run the repost, open Instagram and close the screen; closing stops a
// repost under way: its done command closes the alert level, then sends one empty
// value. Main thread.
class SBInstagramActivityViewModel : public SBNavigateableBaseViewModel {
 public:
  SBInstagramActivityViewModel(std::shared_ptr<SBInstagramActivityModel> model,
                               std::shared_ptr<SBViewManager> viewManager);

  // 0 to 1: the download's progress.
  double progress() const { return progress_.get<double>(); }
  // The current progress at subscription, then each change.
  platform::reactive::Signal progressSignal() const { return progress_.signal(); }
  bool showProgress() const { return progress() > 0; }
  const QUrl& thumbnail() const { return thumbnail_; }
  bool showActivityIndicator() const { return thumbnail_.isEmpty(); }
  std::optional<SBInstagramActivityConfirmation> activityConfirmation() const;

  // Each made on first read, then kept.
  // Permission, download, save, confirmation; no input.
  platform::reactive::Command shareInstagramCommand();
  // Input: the confirmation. Closes the screen and opens Instagram on its item.
  platform::reactive::Command openInstagramCommand();

  // Completes when the photo library may be written to; fails with the settings hint
  // when it may not.
  static platform::reactive::Signal authorized();
  // Each confirmation as it is set.
  platform::reactive::Signal shareConfirmation() const;
  // Records the repost and publishes its confirmation.
  void saveConfirmation(const QString& localIdentifier);

 private:
  platform::reactive::Signal repost();

  std::shared_ptr<SBInstagramActivityModel> activityModel_;
  QUrl thumbnail_;
  platform::reactive::ObservableProperty progress_{0.0};
  platform::reactive::ObservableProperty confirmation_;
  std::optional<platform::reactive::Command> shareInstagramCommand_;
  std::optional<platform::reactive::Command> openInstagramCommand_;
};
