/*
 * Credits the content to the signed-in user and passes it to the session's share dialog.
 */
#include "SonbrixKit/share/SBShareSonbrixModel.h"

#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBContent.h"
#include "SonbrixKit/core/session/SBSession.h"

std::shared_ptr<QXKUser> SBShareSonbrixModel::currentUser() const { return session() ? session()->user() : nullptr; }

platform::reactive::Signal SBShareSonbrixModel::shareWithProgress(SBShareDialog::Progress progress) const {
  // With no user the content keeps the credit it had, and the dialog is still asked to share.
  if (const auto user = currentUser()) {
    content()->featuredSocialNetwork = std::make_shared<SBSocialNetworkUser>(user->socialNetworkUser());
  }
  return SBShareDialog::forSession(session())->shareWithContent(content(), std::move(progress));
}
