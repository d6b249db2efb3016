/*
 * Copies a photo post and writes its photo, original and aspect ratio onto the media post being
 * built.
 */
#include "SonbrixKit/core/records/SBPhotoContent.h"

#include "SonbrixKit/core/records/SBMediaPost.h"

#include <QFileInfo>

std::shared_ptr<SBContent> SBPhotoContent::copy() const {
  auto target = std::make_shared<SBPhotoContent>(*this);
  copyCommon(*target);
  return target;
}

void SBPhotoContent::buildKind(SBMediaPost& post) const {
  post.originalPhotoUrl = orignalPhotoURL;
  post.originalPhotoContentType = originalPhotoContentType;
  post.photoUrl = photoURL;
  post.photoContentType = photoContentType;
  // An empty or remote URL gives false before the disk is asked, and the answer holds for the
  // moment of building.
  post.hasOriginalPhoto = orignalPhotoURL.isLocalFile() && QFileInfo::exists(orignalPhotoURL.toLocalFile());
  post.aspectRatio = aspectRatio;
}
