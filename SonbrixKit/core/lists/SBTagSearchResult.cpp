/*
 * Maps a hashtag search hit to and from JSON; count is optional, so an unknown count differs from
 * 0.
 */
#include "SonbrixKit/core/lists/SBTagSearchResult.h"

const platform::mapping::JsonMap<SBTagSearchResult>& SBTagSearchResult::jsonMap() {
  using platform::mapping::property;
  static const platform::mapping::JsonMap<SBTagSearchResult> map(
      platform::mapping::NullValues::Write,
      {property("tag", &SBTagSearchResult::tag), property("count", &SBTagSearchResult::count)});
  return map;
}
