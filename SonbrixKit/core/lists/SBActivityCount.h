#pragma once

#include "platform/mapping/JsonMap.h"

// The unseen counts of the three activity lists.
struct SBActivityCount {
  qint64 following = 0;
  qint64 me = 0;
  qint64 collaborations = 0;  // "meCollaborations"

  bool hasNewActivities() const { return following > 0 || me > 0 || collaborations > 0; }

  static const platform::mapping::JsonMap<SBActivityCount>& jsonMap();
};
