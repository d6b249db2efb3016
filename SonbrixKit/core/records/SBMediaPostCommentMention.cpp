/*
 * Gives mentions the property map of SBUserMeta, retyped for the derived class, so both share one
 * field list.
 */
#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"

const platform::mapping::JsonMap<SBMediaPostCommentMention>& SBMediaPostCommentMention::jsonMap() {
  static const platform::mapping::JsonMap<SBMediaPostCommentMention> map(SBUserMeta::jsonMap(),
                                                                         platform::mapping::NullValues::Write);
  return map;
}
