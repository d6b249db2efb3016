/*
 * Builds the result handed back after a share, either from an upload's result or as a canceled
 * one, and copies in what the content was posted with.
 */
#include "SonbrixKit/share/SBSharedResult.h"

#include "SonbrixKit/core/records/SBContent.h"
#include "SonbrixKit/core/records/SBPhotoResult.h"
#include "SonbrixKit/core/records/SBVideoResult.h"

std::shared_ptr<SBSharedResult> SBSharedResult::fromResult(const SBResult& result) {
  auto shared = std::make_shared<SBSharedResult>();
  shared->pageUrl = result.pageUrl();
  shared->postId = result.videoId();
  // The kind is found at run time; a result that is neither photo nor video keeps an empty
  // thumbnail.
  if (const auto* photo = dynamic_cast<const SBPhotoResult*>(&result)) {
    shared->thumbnailURL = photo->photoPublicUrl();
  } else if (const auto* video = dynamic_cast<const SBVideoResult*>(&result)) {
    shared->thumbnailURL = video->thumbnailPublicUrl();
  }
  return shared;
}

std::shared_ptr<SBSharedResult> SBSharedResult::canceled() {
  auto shared = std::make_shared<SBSharedResult>();
  shared->wasCanceled = true;
  return shared;
}

SBSharedResult& SBSharedResult::withContent(const SBContent& content) {
  caption = content.caption;
  publicPost = content.isPublic;
  // After this call exactly one of the two flags is set; a canceled result that never gets here
  // has both false.
  privatePost = !content.isPublic;
  collaborative = content.collaborative;
  return *this;
}

// Flags print as 0 or 1: a fresh canceled result gives " - canceled: 1 featuredOnSonbrix: 0
// caption:  , collaborative0".
QString SBSharedResult::description() const {
  // The text, its double blank and its missing blank included, is what hosts log.
  return QStringLiteral("%1 - canceled: %2 featuredOnSonbrix: %3 caption:  %4, collaborative%5")
      .arg(pageUrl.toString())
      .arg(int(wasCanceled))
      .arg(int(wasFeaturedOnSonbrix()))
      .arg(caption)
      .arg(int(collaborative));
}
