/*
 * Maps the three unseen counts to and from JSON; two travel under their member names, while
 * collaborations is renamed to "meCollaborations".
 */
#include "SonbrixKit/core/lists/SBActivityCount.h"

const platform::mapping::JsonMap<SBActivityCount>& SBActivityCount::jsonMap() {
  using platform::mapping::property;
  static const platform::mapping::JsonMap<SBActivityCount> map(
      platform::mapping::NullValues::Write,
      {
          property("following", &SBActivityCount::following),
          property("me", &SBActivityCount::me),
          property("collaborations", &SBActivityCount::collaborations).key("meCollaborations"),
      });
  return map;
}
