#pragma once

#include "platform/mapping/JsonMap.h"

#include <QString>

// The service's answer to the configuration request: this app's id on the service,
// which the lists of this app's posts send, and the app's link scheme.
struct SBConfig {
  QString appId;
  QString schema;

  static const platform::mapping::JsonMap<SBConfig>& jsonMap();
};
