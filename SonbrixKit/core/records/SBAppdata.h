#pragma once

#include "platform/mapping/JsonMap.h"

#include <QString>

// The service's answer to an app-data file upload: where the file can be fetched.
struct SBAppdata {
  QString downloadUrl;  // "appData.downloadUrl"
  QString secureUrl;    // "appData.secureUrl"

  static const platform::mapping::JsonMap<SBAppdata>& jsonMap();
};
