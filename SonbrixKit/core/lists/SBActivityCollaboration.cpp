/*
 * Builds the row's JSON map once, on first use, by extending the Me row's map without adding
 * properties.
 */
#include "SonbrixKit/core/lists/SBActivityCollaboration.h"

const platform::mapping::JsonMap<SBActivityCollaboration>& SBActivityCollaboration::jsonMap() {
  static const platform::mapping::JsonMap<SBActivityCollaboration> map(SBActivityMe::jsonMap(),
                                                                       platform::mapping::NullValues::Write);
  return map;
}
