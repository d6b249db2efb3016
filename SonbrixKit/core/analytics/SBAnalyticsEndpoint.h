#pragma once

#include "SonbrixKit/core/analytics/QXAEvent.h"
#include "SonbrixKit/core/net/SBEndpoint.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// The requests of the in-house analytics service: POSTs of JSON relative to the
// analytics provider's base URL.
class SBAnalyticsEndpoint : public SBEndpoint {
 public:
  std::shared_ptr<SBEndpoint> copy() const override;

  // "userEvent/batch" with {"userEvents": [each event's JSON form, in order]}.
  static std::shared_ptr<SBAnalyticsEndpoint> uploadEvents(const QList<std::shared_ptr<QXAEvent>>& events);
  // "linkUserId/batch" with {"linkUserIds": links}, as the identification store gives them.
  static std::shared_ptr<SBAnalyticsEndpoint> uploadLinkedUserIds(const QVariantList& links);
  // "config" with `body` as it is; the answer maps to a QXAConfiguration.
  static std::shared_ptr<SBAnalyticsEndpoint> config(const QVariantMap& body);

  // Completes without a value when the answer's "success" is true; otherwise fails with
  // code 12 whose message is the answer's "errorMessage".
  static std::shared_ptr<const SBMapper> simpleResult();

 private:
  static std::shared_ptr<SBAnalyticsEndpoint> post(const QString& path, const QVariantMap& body,
                                                   std::shared_ptr<const SBMapper> mapper);
};
