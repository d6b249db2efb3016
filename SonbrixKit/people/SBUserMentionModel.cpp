/*
 * Pairs a mention record with a user model built from its id, name and picture. A null record
 * leaves both empty.
 */
#include "SonbrixKit/people/SBUserMentionModel.h"

#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "SonbrixKit/people/SBUserModel.h"

SBUserMentionModel::SBUserMentionModel(std::shared_ptr<SBMediaPostCommentMention> mention,
                                       std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(sessionModel), userMention_(std::move(mention)) {
  if (!userMention_) return;
  QXKUser user;
  user.userId = userMention_->userID();
  user.username = userMention_->username();
  user.profileImageUrl = userMention_->thumbnailUrl();
  // The base class took a copy, so the session model can be moved here.
  userModel_ = SBUserModel::fromUser(user, std::move(sessionModel));
}
