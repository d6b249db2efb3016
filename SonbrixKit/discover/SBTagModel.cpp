/*
 * Copies what a trending hashtag chip needs out of the service's record, so the record need not be
 * kept.
 */
#include "SonbrixKit/discover/SBTagModel.h"

#include "SonbrixKit/core/lists/SBHashtag.h"
#include "SonbrixKit/core/records/SBMediaPost.h"

SBTagModel::SBTagModel(const SBHashtag& hashTag, std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(std::move(sessionModel)), tag_(hashTag.tag), featured_(hashTag.featured) {
  // A null first post also leaves the URL empty; later posts are not tried.
  if (!hashTag.posts.isEmpty() && hashTag.posts.first()) tagThumbnailURL_ = hashTag.posts.first()->thumbnailUrl;
}
