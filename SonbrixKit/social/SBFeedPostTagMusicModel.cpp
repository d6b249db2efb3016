/*
 * Keeps a post's id and, on `openTagMusic`, finishes the session with this model itself as the
 * result; without a session model nothing happens.
 */
#include "SonbrixKit/social/SBFeedPostTagMusicModel.h"

#include "SonbrixKit/core/SBMediaPost.h"
#include "SonbrixKit/core/SBSessionModel.h"

// `mediaPost` is read at once and must not be null.
SBFeedPostTagMusicModel::SBFeedPostTagMusicModel(const std::shared_ptr<SBMediaPost>& mediaPost,
                                                 std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(std::move(sessionModel)), mediaPostId_(mediaPost->id) {}

void SBFeedPostTagMusicModel::openTagMusic() {
  if (sessionModel()) sessionModel()->finishSessionWithResult(QVariant::fromValue(shared_from_this()));
}
