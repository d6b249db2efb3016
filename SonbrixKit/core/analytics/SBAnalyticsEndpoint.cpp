/*
 * Builds the analytics service's POST requests and decides how their answers are read. Each
 * factory wraps its payload in the JSON object the path expects and passes it to post() with a
 * mapper. The two batch uploads share a mapper that only reports success or failure, while the
 * configuration request yields a model.
 */
#include "SonbrixKit/core/analytics/SBAnalyticsEndpoint.h"

#include "SonbrixKit/core/analytics/QXAConfiguration.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/net/SBMapper.h"

using platform::reactive::Signal;

std::shared_ptr<SBEndpoint> SBAnalyticsEndpoint::copy() const { return uncachedCopy(*this); }

std::shared_ptr<SBAnalyticsEndpoint> SBAnalyticsEndpoint::uploadEvents(const QList<std::shared_ptr<QXAEvent>>& events) {
  QVariantList userEvents;
  // The events are dereferenced unchecked, so the list must hold no null pointers. An empty list
  // still makes a request, with an empty array.
  for (const auto& event : events) userEvents << event->toJSON();
  return post(QStringLiteral("userEvent/batch"), {{QStringLiteral("userEvents"), userEvents}}, simpleResult());
}

std::shared_ptr<SBAnalyticsEndpoint> SBAnalyticsEndpoint::uploadLinkedUserIds(const QVariantList& links) {
  return post(QStringLiteral("linkUserId/batch"), {{QStringLiteral("linkUserIds"), links}}, simpleResult());
}

std::shared_ptr<SBAnalyticsEndpoint> SBAnalyticsEndpoint::config(const QVariantMap& body) {
  return post(QStringLiteral("config"), body, SBMapper::mapModel<QXAConfiguration>());
}

std::shared_ptr<const SBMapper> SBAnalyticsEndpoint::simpleResult() {
  return SBMapper::mapWith([](const QVariant& json) {
    const QVariantMap answer = json.toMap();
    // An answer that is not a JSON object becomes an empty map, and a missing "success" reads as
    // false, so both fail with an empty message.
    if (answer.value(QStringLiteral("success")).toBool()) return Signal::empty();
    return Signal::error(SBError::shared().errorWithErrorCode(SBError::analyticsRefusedCode,
                                                              answer.value(QStringLiteral("errorMessage")).toString()));
  });
}

std::shared_ptr<SBAnalyticsEndpoint> SBAnalyticsEndpoint::post(const QString& path, const QVariantMap& body,
                                                               std::shared_ptr<const SBMapper> mapper) {
  auto endpoint = std::make_shared<SBAnalyticsEndpoint>();
  endpoint->setHTTPMethod(QStringLiteral("POST"));
  endpoint->setPath(path);
  endpoint->setJson(body);
  endpoint->setMapper(std::move(mapper));
  return endpoint;
}
