/*
 * Turns a suggestion record into a user model by way of a plain user value.
 */
#include "SonbrixKit/people/SBSuggestedUserFollowModel.h"

#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBUserMeta.h"
#include "SonbrixKit/people/SBUserModel.h"

SBSuggestedUserFollowModel::SBSuggestedUserFollowModel(std::shared_ptr<SBUserMeta> userMeta,
                                                       std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(sessionModel), userMetaModel_(std::move(userMeta)) {
  // Without a record userModel_ stays null.
  if (!userMetaModel_) return;
  QXKUser user;
  user.userId = userMetaModel_->userID();
  user.username = userMetaModel_->username();
  user.profileImageUrl = userMetaModel_->thumbnailUrl();
  // The session pointer is moved from only here, after the base class was given its copy.
  userModel_ = SBUserModel::fromUser(user, std::move(sessionModel));
}
