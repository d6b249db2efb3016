#pragma once

#include "SonbrixKit/social/viewmodels/SBActionSender.h"
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

#include <QList>
#include <QUrl>

class SBAppModel;
class SBFeedPostViewModel;

// One partner app's row: name, icon, description and its featured posts (playing on
// their own, without follow buttons or play icons), fixed at creation. Main thread.
class SBAppViewModel : public SBNavigateableBaseViewModel {
 public:
  SBAppViewModel(std::shared_ptr<SBAppModel> model, std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBAppModel>& appModel() const { return app_; }
  const QString& appName() const { return appName_; }
  const QUrl& appIconURL() const { return appIconURL_; }
  const QString& appDescription() const { return appDescription_; }
  const QList<std::shared_ptr<SBFeedPostViewModel>>& postViewModels() const { return postViewModels_; }

  // Deferred: follows the app's "make" link, as any link of the service is followed
  // (this program's own link opens the studio; an outside app's leaves the program),
  // and shows the app's store page when the app cannot be opened.
  platform::reactive::Signal makeCommand(const SBActionSender& sender);

 private:
  std::shared_ptr<SBAppModel> app_;
  QString appName_;
  QUrl appIconURL_;
  QString appDescription_;
  QList<std::shared_ptr<SBFeedPostViewModel>> postViewModels_;
};
