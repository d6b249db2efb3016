#pragma once

#include "SonbrixKit/core/records/SBUserMeta.h"

// A user mentioned in a caption or comment, or promoting a post; the map of SBUserMeta.
class SBMediaPostCommentMention : public SBUserMeta {
 public:
  static const platform::mapping::JsonMap<SBMediaPostCommentMention>& jsonMap();
};
