/*
 * Maps the configuration answer, where the app's id arrives as "id" and the link scheme under
 * "appLinks.ios.schema", through one map built on first use.
 */
#include "SonbrixKit/core/records/SBConfig.h"

const platform::mapping::JsonMap<SBConfig>& SBConfig::jsonMap() {
  using platform::mapping::property;
  static const platform::mapping::JsonMap<SBConfig> map(
      platform::mapping::NullValues::Omit, {
                                               property("appId", &SBConfig::appId).key("id"),
                                               property("schema", &SBConfig::schema).key("appLinks.ios.schema"),
                                           });
  return map;
}
