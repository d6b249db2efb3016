/*
 * Gives an event two separate forms: toJSON for the analytics service and jsonMap for the archived
 * queue. They differ in key names, such as "tzCode" against "timeZoneCode", and in the properties,
 * which toJSON spreads over the top level while jsonMap keeps them under one key. A new field
 * therefore has to be added in both places to appear in both forms.
 */
#include "SonbrixKit/core/analytics/QXAEvent.h"

using platform::mapping::property;

namespace {

// Null and empty texts are treated alike: neither leaves a key behind.
void insertText(QVariantMap& json, const QString& key, const QString& value) {
  if (!value.isEmpty()) json.insert(key, value);
}

// Tests whether a value is present, not whether it is true or nonzero: a deviceNew of false is
// still written, and only an unset optional is left out.
template <typename Number>
void insertNumber(QVariantMap& json, const QString& key, const std::optional<Number>& value) {
  if (value) json.insert(key, *value);
}

}  // namespace

QVariantMap QXAEvent::toJSON() const {
  QVariantMap json;
  insertText(json, "userId", userId);
  insertText(json, "appId", appId);
  insertText(json, "actionType", actionType);
  insertText(json, "sessionId", sessionId);
  insertNumber(json, "epochMillis", epochMillis);
  insertText(json, "tzCode", timeZoneCode);
  // The offset is a plain integer with no absent state, so 0 stands for "nothing to report": 120
  // is written as 120, while an event at offset 0 has no such key.
  if (timeZoneOffsetMinutes != 0) json.insert("tzOffsetMinutes", timeZoneOffsetMinutes);
  insertText(json, "deviceId", deviceId);
  insertText(json, "versionBuild", versionBuild);
  insertText(json, "versionOS", versionOS);
  insertText(json, "language", language);
  insertText(json, "country", country);
  insertText(json, "versionSdk", versionSdk);
  insertText(json, "carrier", carrier);
  insertNumber(json, "deviceNew", deviceNew);
  insertNumber(json, "birthdateUtcEpochMillis", birthdateUtcEpochMillis);
  if (!experiments.isEmpty()) json.insert("experiments", experiments);
  insertText(json, "contentId", contentId);
  insertText(json, "os", os);
  insertText(json, "model", model);
  insertText(json, "manufacturer", manufacturer);
  // Has to stay last, because inserting a map replaces the values of keys already there. With a
  // country of "US" and a property "country" of "DE", the result holds "DE"; inserted earlier, the
  // property would lose to the standard field.
  json.insert(properties);
  return json;
}

// QXAEventStore uses this map both to write and to read its archive, so changing a key here also
// affects queues that were archived under the old one.
const platform::mapping::JsonMap<QXAEvent>& QXAEvent::jsonMap() {
  static const platform::mapping::JsonMap<QXAEvent> map(
      platform::mapping::NullValues::Omit, {
                                               property("userId", &QXAEvent::userId),
                                               property("appId", &QXAEvent::appId),
                                               property("actionType", &QXAEvent::actionType),
                                               property("sessionId", &QXAEvent::sessionId),
                                               property("versionBuild", &QXAEvent::versionBuild),
                                               property("versionOS", &QXAEvent::versionOS),
                                               property("language", &QXAEvent::language),
                                               property("country", &QXAEvent::country),
                                               property("versionSdk", &QXAEvent::versionSdk),
                                               property("carrier", &QXAEvent::carrier),
                                               property("deviceNew", &QXAEvent::deviceNew),
                                               property("birthdateUtcEpochMillis", &QXAEvent::birthdateUtcEpochMillis),
                                               property("epochMillis", &QXAEvent::epochMillis),
                                               property("timeZoneCode", &QXAEvent::timeZoneCode),
                                               property("timeZoneOffsetMinutes", &QXAEvent::timeZoneOffsetMinutes),
                                               property("deviceId", &QXAEvent::deviceId),
                                               property("contentId", &QXAEvent::contentId),
                                               property("properties", &QXAEvent::properties),
                                               property("experiments", &QXAEvent::experiments),
                                               property("os", &QXAEvent::os),
                                               property("model", &QXAEvent::model),
                                               property("manufacturer", &QXAEvent::manufacturer),
                                           });
  return map;
}
