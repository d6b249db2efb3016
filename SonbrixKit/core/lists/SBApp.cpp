/*
 * Maps a partner app to and from JSON, with the featured posts as a list of records and the links
 * as one record. SBMediaPost.h is included here because the header only forward-declares that
 * class.
 */
#include "SonbrixKit/core/lists/SBApp.h"

#include "SonbrixKit/core/records/SBMediaPost.h"
#include "platform/mapping/RecordTransformers.h"

const platform::mapping::JsonMap<SBApp>& SBApp::jsonMap() {
  using platform::mapping::property;
  static const platform::mapping::JsonMap<SBApp> map(
      platform::mapping::NullValues::Write,
      {
          property("appDescription", &SBApp::appDescription),
          property("featuredMediaPosts", &SBApp::featuredMediaPosts)
              .through(platform::mapping::recordListTransformer<SBMediaPost>()),
          property("appLinks", &SBApp::appLinks).through(platform::mapping::recordTransformer<SBMediaPostAppLinks>()),
      });
  return map;
}
