/*
 * Maps the two upload addresses between this flat record and their dotted "appData" keys, through
 * one map built on the first call.
 */
#include "SonbrixKit/core/records/SBAppdata.h"

const platform::mapping::JsonMap<SBAppdata>& SBAppdata::jsonMap() {
  using platform::mapping::property;
  static const platform::mapping::JsonMap<SBAppdata> map(
      platform::mapping::NullValues::Write,
      {
          property("downloadUrl", &SBAppdata::downloadUrl).key("appData.downloadUrl"),
          property("secureUrl", &SBAppdata::secureUrl).key("appData.secureUrl"),
      });
  return map;
}
