/*
 * Maps a hashtag to and from JSON, its posts through the list transformer. SBMediaPost is only
 * forward-declared in the header, so its definition is included here.
 */
#include "SonbrixKit/core/lists/SBHashtag.h"

#include "SonbrixKit/core/records/SBMediaPost.h"
#include "platform/mapping/RecordTransformers.h"

const platform::mapping::JsonMap<SBHashtag>& SBHashtag::jsonMap() {
  using platform::mapping::property;
  static const platform::mapping::JsonMap<SBHashtag> map(
      platform::mapping::NullValues::Write,
      {
          property("tag", &SBHashtag::tag),
          property("posts", &SBHashtag::posts).through(platform::mapping::recordListTransformer<SBMediaPost>()),
          property("featured", &SBHashtag::featured),
      });
  return map;
}
