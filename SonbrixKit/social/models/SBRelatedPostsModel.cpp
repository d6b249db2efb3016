/*
 * Lists the collaborations related to one post. The constructor reads the post's id, so the post
 * must not be null, and it keeps the id alone.
 */
#include "SonbrixKit/social/models/SBRelatedPostsModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/records/SBMediaPost.h"

SBRelatedPostsModel::SBRelatedPostsModel(const std::shared_ptr<SBMediaPost>& mediaPost,
                                         std::shared_ptr<SBSessionModel> sessionModel)
    : SBRequestFeedModel(std::move(sessionModel), QString(), [postId = mediaPost->id](const SBSonbrixManager& manager) {
        return manager.relatedCollabPosts(postId);
      }) {}
