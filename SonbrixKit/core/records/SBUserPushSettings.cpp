/*
 * Turns the push switches into JSON in two forms: the full map, which writes unknown switches as
 * null, and a patch built from it with those nulls taken out.
 */
#include "SonbrixKit/core/records/SBUserPushSettings.h"

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;

QJsonObject SBUserPushSettings::patch() const {
  QJsonObject json = jsonMap().toJson(*this);
  // erase() already returns the entry after the removed one, so the loop steps forward itself only
  // when it keeps an entry. With `liked` set to "off" and the rest null, the result is {"liked":
  // "off"}; with nothing set it is an empty object.
  for (auto entry = json.begin(); entry != json.end();) entry = entry->isNull() ? json.erase(entry) : entry + 1;
  return json;
}

const JsonMap<SBUserPushSettings>& SBUserPushSettings::jsonMap() {
  static const JsonMap<SBUserPushSettings> map(
      NullValues::Write, {
                             property("collaborationRequested", &SBUserPushSettings::collaborationRequested),
                             property("collaborationAccepted", &SBUserPushSettings::collaborationAccepted),
                             property("collaborationStarted", &SBUserPushSettings::collaborationStarted),
                             property("collaborationShared", &SBUserPushSettings::collaborationShared),
                             property("liked", &SBUserPushSettings::liked),
                             property("followed", &SBUserPushSettings::followed),
                             property("commented", &SBUserPushSettings::commented).key("comment"),
                         });
  return map;
}
