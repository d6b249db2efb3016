/*
 * Maps a report reason to and from JSON; reasonId is optional, so a reason without an id stays
 * distinct from one with id 0.
 */
#include "SonbrixKit/core/lists/SBReportReason.h"

const platform::mapping::JsonMap<SBReportReason>& SBReportReason::jsonMap() {
  using platform::mapping::property;
  static const platform::mapping::JsonMap<SBReportReason> map(
      platform::mapping::NullValues::Write,
      {
          property("reasonId", &SBReportReason::reasonId),
          property("reason", &SBReportReason::reason),
          property("reportUrl", &SBReportReason::reportUrl).through(platform::mapping::ValueTransformer::url()),
      });
  return map;
}
