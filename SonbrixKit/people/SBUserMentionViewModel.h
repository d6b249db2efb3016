#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

#include <QString>
#include <QUrl>

class SBUserMentionModel;

// What a mention candidate's row shows: the record's name and picture, taken once at
// creation. The name is also the text an inserted mention shows after its "@".
class SBUserMentionViewModel : public SBNavigateableBaseViewModel {
 public:
  SBUserMentionViewModel(std::shared_ptr<SBUserMentionModel> model, std::shared_ptr<SBViewManager> viewManager);

  const QString& userDisplayName() const { return userDisplayName_; }
  void setUserDisplayName(const QString& name) { userDisplayName_ = name; }
  const QUrl& profileImageURL() const { return profileImageURL_; }
  void setProfileImageURL(const QUrl& url) { profileImageURL_ = url; }

 private:
  QString userDisplayName_;
  QUrl profileImageURL_;
};
