/*
 * Copies a comment record into a model and turns deleting and reporting into manager calls. The
 * post is held weakly, so deletion needs a setPost() beforehand and a post that is still alive,
 * while reporting does without one.
 */
#include "SonbrixKit/comments/SBCommentModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostComment.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/models/SBModelServices.h"

using platform::reactive::Signal;

// The base gets a copy of the session because user_, initialised last, still has to move from the
// parameter.
SBCommentModel::SBCommentModel(const SBMediaPostComment& comment, std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(sessionModel),
      commentID_(comment.commentID),
      comment_(comment.comment),
      createdDate_(comment.createdDate),
      mentions_(comment.mentions),
      user_(comment.user ? SBUserModel::fromUser(*comment.user, std::move(sessionModel)) : nullptr) {}

Signal SBCommentModel::deleteComment() const {
  const auto post = post_.lock();
  const auto manager = SBModelServices::sonbrixManager(*this);
  // Tested before the manager, so a comment lacking an id or a post gives the bad-request error
  // even when there is no session either.
  if (commentID_.isEmpty() || !post) {
    return Signal::error(SBError::shared().errorWithErrorCode(SBError::badRequestCode));
  }
  if (!manager) return Signal::error(SBModelServices::noActiveSession());
  return manager->commentDelete(commentID_, *post);
}

Signal SBCommentModel::reportCommentWithReason(qint64 reasonId) const {
  const auto manager = SBModelServices::sonbrixManager(*this);
  if (!manager) return Signal::error(SBModelServices::noActiveSession());
  return manager->commentReport(commentID_, reasonId);
}
