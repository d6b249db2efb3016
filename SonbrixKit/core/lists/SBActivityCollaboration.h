#pragma once

#include "SonbrixKit/core/lists/SBActivityMe.h"

// One row of the collaboration activity list: the Me row's form.
class SBActivityCollaboration : public SBActivityMe {
 public:
  static const platform::mapping::JsonMap<SBActivityCollaboration>& jsonMap();
};
