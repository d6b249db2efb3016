#include "platform/services/PushService.h"

namespace platform::services {

PushService& PushService::shared() {
  static PushService service;
  return service;
}

void PushService::createPlatformEndpoint(const Request& request, const Completion& completion) {
  log_.record(QStringLiteral("createPlatformEndpoint"),
              {{QStringLiteral("hasToken"), !request.token.isEmpty()},
               {QStringLiteral("platformApplication"), request.platformApplication},
               {QStringLiteral("customUserData"), request.customUserData}});
  if (answer_) {
    completion(answer_(request));
    return;
  }
  completion({request.platformApplication + QLatin1Char('/') + request.token.left(8), QString(), false});
}

}  // namespace platform::services
