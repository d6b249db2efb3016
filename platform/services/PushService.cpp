/*
 * Logs each endpoint request and answers it before returning; the notification permission lives in
 * the user defaults, not in this object.
 */
#include "platform/services/PushService.h"

#include "platform/foundation/UserDefaults.h"

namespace platform::services {

PushService& PushService::shared() {
  static PushService service;
  return service;
}

void PushService::createPlatformEndpoint(const Request& request, const Completion& completion) {
  // Recorded before the answer, so a completion that reads the log finds its own request there.
  log_.record(QStringLiteral("createPlatformEndpoint"),
              {{QStringLiteral("hasToken"), !request.token.isEmpty()},
               {QStringLiteral("platformApplication"), request.platformApplication},
               {QStringLiteral("customUserData"), request.customUserData}});
  if (answer_) {
    completion(answer_(request));
    return;
  }
  // A channel "app" with the token "0123456789" gives "app/01234567"; an empty token gives "app/".
  completion({request.platformApplication + QLatin1Char('/') + request.token.left(8), QString(), false});
}

bool PushService::userNotificationsAllowed() const {
  return foundation::UserDefaults::standard().boolForKey(notificationsAllowedKey);
}

void PushService::setUserNotificationsAllowed(bool allowed) {
  foundation::UserDefaults::standard().setBool(allowed, notificationsAllowedKey);
}

}  // namespace platform::services
