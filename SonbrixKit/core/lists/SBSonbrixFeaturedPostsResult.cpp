/*
 * Copies each post's thumbnail and id in order; the list must hold no null posts.
 */
#include "SonbrixKit/core/lists/SBSonbrixFeaturedPostsResult.h"

#include "SonbrixKit/core/records/SBMediaPost.h"

SBSonbrixFeaturedPostsResult::SBSonbrixFeaturedPostsResult(const QList<std::shared_ptr<SBMediaPost>>& posts) {
  for (const auto& post : posts) featuredPostItems_.append({post->thumbnailUrl, post->id});
}
