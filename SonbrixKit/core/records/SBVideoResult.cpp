/*
 * Describes how a video post's creation answer is read from JSON, adding content types and upload
 * and serving addresses for the video and its thumbnail to the shared location entries.
 */
#include "SonbrixKit/core/records/SBVideoResult.h"

#include "platform/mapping/ValueTransformer.h"

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::ValueTransformer;

const JsonMap<SBVideoResult>& SBVideoResult::jsonMap() {
  // The thumbnail's fields come from two prefixes: its content type from "image.contentType", its
  // URLs from "thumbnail.publicUrl" and "thumbnail.privateUrl". Renaming one prefix to match the
  // other would lose those values. The map is built once, on the first call.
  static const JsonMap<SBVideoResult> map(
      locationMap(), NullValues::Omit,
      {
          property("thumbnailContentType", &SBVideoResult::thumbnailContentType_).key("image.contentType"),
          property("thumbnailPublicUrl", &SBVideoResult::thumbnailPublicUrl_)
              .key("thumbnail.publicUrl")
              .through(ValueTransformer::url()),
          property("thumbnailPrivateUrl", &SBVideoResult::thumbnailPrivateUrl_)
              .key("thumbnail.privateUrl")
              .through(ValueTransformer::url()),
          property("videoContentType", &SBVideoResult::videoContentType_).key("video.contentType"),
          property("videoPublicUrl", &SBVideoResult::videoPublicUrl_)
              .key("video.publicUrl")
              .through(ValueTransformer::url()),
          property("videoPrivateUrl", &SBVideoResult::videoPrivateUrl_)
              .key("video.privateUrl")
              .through(ValueTransformer::url()),
      });
  return map;
}
