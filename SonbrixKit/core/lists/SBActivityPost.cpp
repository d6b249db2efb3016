/*
 * Maps one post of an activity row to and from JSON, each field under its member's name. Addresses
 * go through the URL transformer and the nested comment through a record transformer, while texts
 * and ids need no conversion. The map is built on the first call and shared by later ones.
 */
#include "SonbrixKit/core/lists/SBActivityPost.h"

#include "platform/mapping/RecordTransformers.h"

const platform::mapping::JsonMap<SBActivityPost>& SBActivityPost::jsonMap() {
  using platform::mapping::property;
  using platform::mapping::ValueTransformer;
  static const platform::mapping::JsonMap<SBActivityPost> map(
      platform::mapping::NullValues::Write,
      {
          property("videoUrl", &SBActivityPost::videoUrl).through(ValueTransformer::url()),
          property("postId", &SBActivityPost::postId),
          property("title", &SBActivityPost::title),
          property("userName", &SBActivityPost::userName),
          property("userId", &SBActivityPost::userId),
          property("profileImageUrl", &SBActivityPost::profileImageUrl).through(ValueTransformer::url()),
          property("thumbnailUrl", &SBActivityPost::thumbnailUrl).through(ValueTransformer::url()),
          property("comment", &SBActivityPost::comment)
              .through(platform::mapping::recordTransformer<SBMediaPostComment>()),
      });
  return map;
}
