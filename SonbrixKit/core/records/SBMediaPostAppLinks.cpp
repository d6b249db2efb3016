/*
 * Maps the app links of a post between JSON and SBMediaPostAppLinks. Dotted keys gather the flat
 * members from one nested object, and addresses and the flag pass through transformers. The map is
 * a function-local static, built on the first call and shared by later ones.
 */
#include "SonbrixKit/core/records/SBMediaPostAppLinks.h"

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::ValueTransformer;

const JsonMap<SBMediaPostAppLinks>& SBMediaPostAppLinks::jsonMap() {
  static const JsonMap<SBMediaPostAppLinks> map(
      NullValues::Write,
      {
          property("name", &SBMediaPostAppLinks::name).key("ios.name"),
          property("iconURL", &SBMediaPostAppLinks::iconURL).key("ios.iconUrl").through(ValueTransformer::url()),
          property("itunesAppId", &SBMediaPostAppLinks::itunesAppId).key("ios.itunesAppId"),
          property("openURL", &SBMediaPostAppLinks::openURL).key("ios.open").through(ValueTransformer::url()),
          property("makeURL", &SBMediaPostAppLinks::makeURL).key("ios.make").through(ValueTransformer::url()),
          property("schema", &SBMediaPostAppLinks::schema, &SBMediaPostAppLinks::setSchema).key("ios.schema"),
          property("downloadUrlItunes", &SBMediaPostAppLinks::downloadUrlItunes)
              .key("ios.downloadUrlItunes")
              .through(ValueTransformer::url()),
          property("collaborationEnabled", &SBMediaPostAppLinks::collaborationEnabled)
              .key("ios.collabV1")
              .through(ValueTransformer::boolean()),
      });
  return map;
}
