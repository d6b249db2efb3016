/*
 * Maps the answer to a like or unlike, whose single count may be absent.
 */
#include "SonbrixKit/core/records/SBMediaPostLike.h"

const platform::mapping::JsonMap<SBMediaPostLike>& SBMediaPostLike::jsonMap() {
  static const platform::mapping::JsonMap<SBMediaPostLike> map(
      platform::mapping::NullValues::Write, {platform::mapping::property("likesCount", &SBMediaPostLike::likesCount)});
  return map;
}
