/*
 * Maps a discover banner to and from JSON under the members' own names. The header only
 * forward-declares QXKUser, so its full definition is included here for the record transformer.
 */
#include "SonbrixKit/core/lists/SBBanner.h"

#include "SonbrixKit/core/records/QXKUser.h"
#include "platform/mapping/RecordTransformers.h"

const platform::mapping::JsonMap<SBBanner>& SBBanner::jsonMap() {
  using platform::mapping::property;
  using platform::mapping::ValueTransformer;
  // type is mapped as plain text, so this map does not restrict it to the known kinds.
  // featureCount is optional, which keeps "no count" distinct from 0.
  static const platform::mapping::JsonMap<SBBanner> map(
      platform::mapping::NullValues::Write,
      {
          property("user", &SBBanner::user).through(platform::mapping::recordTransformer<QXKUser>()),
          property("type", &SBBanner::type),
          property("title", &SBBanner::title),
          property("subtitle", &SBBanner::subtitle),
          property("iphoneImageUrl", &SBBanner::iphoneImageUrl).through(ValueTransformer::url()),
          property("ipadImageUrl", &SBBanner::ipadImageUrl).through(ValueTransformer::url()),
          property("featureCount", &SBBanner::featureCount),
      });
  return map;
}
