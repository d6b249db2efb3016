/*
 * Copies a video post and writes its video, thumbnail and aspect ratio onto the media post being
 * built.
 */
#include "SonbrixKit/core/records/SBVideoContent.h"

#include "SonbrixKit/core/records/SBMediaPost.h"

std::shared_ptr<SBContent> SBVideoContent::copy() const {
  // The copy constructor brings over this kind's URLs and content types before copyCommon() runs.
  auto target = std::make_shared<SBVideoContent>(*this);
  copyCommon(*target);
  return target;
}

void SBVideoContent::buildKind(SBMediaPost& post) const {
  post.videoUrl = videoUrl;
  post.videoContentType = videoContentType;
  post.thumbnailContentType = thumbnailContentType;
  post.thumbnailUrl = thumbnailUrl;
  post.aspectRatio = aspectRatio;
}
