#pragma once

#include "SonbrixKit/share/SBShareDialog.h"
#include "SonbrixKit/share/SBShareSonbrixBaseModel.h"
#include "platform/reactive/Signal.h"

// The model of the service's post composer: posts the content as the signed-in user
// through the session's share dialog. Main thread.
class SBShareSonbrixModel : public SBShareSonbrixBaseModel {
 public:
  using SBShareSonbrixBaseModel::SBShareSonbrixBaseModel;

  // The signed-in user, none when signed out.
  std::shared_ptr<QXKUser> currentUser() const;
  // Features the content with the signed-in user, then sends one shared result; fails
  // with "There was no active session" unless a registered user is signed in.
  platform::reactive::Signal shareWithProgress(SBShareDialog::Progress progress) const;
};
