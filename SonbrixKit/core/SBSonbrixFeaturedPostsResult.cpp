/*
 * Keeps each post's thumbnail URL and id, in list order; no post may be null.
 */
#include "SonbrixKit/core/SBSonbrixFeaturedPostsResult.h"

#include "SonbrixKit/core/SBMediaPost.h"

SBSonbrixFeaturedPostsResult::SBSonbrixFeaturedPostsResult(const QList<std::shared_ptr<SBMediaPost>>& posts) {
  for (const auto& post : posts) featuredPostItems_.append({post->thumbnailUrl, post->id});
}
