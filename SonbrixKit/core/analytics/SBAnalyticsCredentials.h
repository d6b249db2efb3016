#pragma once

#include "SonbrixKit/core/net/SBServiceConfiguration.h"

#include <QByteArray>
#include <QString>

// The analytics service's account, from configuration; never in code and never logged.
struct SBAnalyticsCredentials {
  QString user;
  QString password;

  static SBAnalyticsCredentials fromConfiguration(const SBServiceConfiguration& configuration) {
    return {configuration.analyticsUser, configuration.analyticsPassword};
  }

  // "Basic " and the base64 of "user:password", the HTTP Basic form.
  QByteArray basicAuthorization() const {
    return QByteArrayLiteral("Basic ") + (user + QLatin1Char(':') + password).toUtf8().toBase64();
  }
};
