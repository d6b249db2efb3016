#include "SonbrixKit/social/models/SBFeedPostTagMusicModel.h"

#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBSessionModel.h"

SBFeedPostTagMusicModel::SBFeedPostTagMusicModel(const std::shared_ptr<SBMediaPost>& mediaPost,
                                                 std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(std::move(sessionModel)), mediaPostId_(mediaPost->id) {}

void SBFeedPostTagMusicModel::openTagMusic() {
  // The host reads the request through the core's interface, which is what the result holds.
  const std::shared_ptr<SBMusicTagRequest> request = shared_from_this();
  if (sessionModel()) sessionModel()->finishSessionWithResult(QVariant::fromValue(request));
}
