/*
 * Describes how a photo post's creation answer is read from JSON, adding the four upload and
 * serving addresses to the location entries shared with the other answers.
 */
#include "SonbrixKit/core/records/SBPhotoResult.h"

#include "platform/mapping/ValueTransformer.h"

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::ValueTransformer;

const JsonMap<SBPhotoResult>& SBPhotoResult::jsonMap() {
  // Built on the first call and reused afterwards, so callers can keep the reference. Starting
  // from locationMap() brings in the page and description, without which videoId() would have no
  // URL to read.
  static const JsonMap<SBPhotoResult> map(
      locationMap(), NullValues::Omit,
      {
          property("photoPrivateUrl", &SBPhotoResult::photoPrivateUrl_)
              .key("photo.privateUrl")
              .through(ValueTransformer::url()),
          property("photoPublicUrl", &SBPhotoResult::photoPublicUrl_)
              .key("photo.publicUrl")
              .through(ValueTransformer::url()),
          property("originalPhotoPrivateUrl", &SBPhotoResult::originalPhotoPrivateUrl_)
              .key("original_photo.privateUrl")
              .through(ValueTransformer::url()),
          property("originalPhotoPublicUrl", &SBPhotoResult::originalPhotoPublicUrl_)
              .key("original_photo.publicUrl")
              .through(ValueTransformer::url()),
      });
  return map;
}
