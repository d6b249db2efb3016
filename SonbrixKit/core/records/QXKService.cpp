/*
 * Builds linked-account records, deriving an id where none is given, and writes them as JSON
 * through one static map.
 */
#include "SonbrixKit/core/records/QXKService.h"

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;

std::shared_ptr<QXKService> QXKService::serviceWithId(const QString& id, const QString& name, const QString& username,
                                                      const QString& signedInUserId) {
  auto service = std::make_shared<QXKService>();
  // The condition reads as (id given or nobody signed in), since || binds tighter than ?:. The
  // tests are for null, not for empty: an empty but non-null id is kept as it is.
  service->id = !id.isNull() || signedInUserId.isNull() ? id : signedInUserId + name;
  service->name = name;
  service->username = username;
  return service;
}

QJsonObject QXKService::json() const { return jsonMap().toJson(*this); }

const JsonMap<QXKService>& QXKService::jsonMap() {
  static const JsonMap<QXKService> map(NullValues::Write, {
                                                              property("id", &QXKService::id).key("personID"),
                                                              property("name", &QXKService::name).key("service"),
                                                              property("username", &QXKService::username),
                                                          });
  return map;
}
