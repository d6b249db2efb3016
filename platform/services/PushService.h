#pragma once

#include "platform/services/ServiceLog.h"

#include <functional>

namespace platform::services {

// The cloud push service's create-platform-endpoint operation. There is no outside
// service: each request is recorded in "push.jsonl" (its token is recorded only as
// present, never as its text) and answered with the answer set by
// `answerWith` — by default an endpoint id made of the channel and the token's
// first eight digits.
//
// Whether the user allows this app's notifications is the answer stored under
// "UserNotificationsAllowed" in the standard user defaults; as on a fresh install,
// not allowed until a person (or a test) allows them.
class PushService {
 public:
  static inline const QString notificationsAllowedKey = QStringLiteral("UserNotificationsAllowed");

  struct Request {
    QString token;
    QString platformApplication;
    QString customUserData;
  };
  // The endpoint id on success; else the error's "Message" text (possibly empty).
  struct Answer {
    QString endpointId;
    QString errorMessage;
    bool failed = false;
  };
  using Completion = std::function<void(const Answer& answer)>;

  static PushService& shared();

  // Completes on the calling thread.
  void createPlatformEndpoint(const Request& request, const Completion& completion);
  // Null restores the default answer.
  void answerWith(std::function<Answer(const Request&)> answer) { answer_ = std::move(answer); }
  ServiceLog& records() { return log_; }

  bool userNotificationsAllowed() const;
  void setUserNotificationsAllowed(bool allowed);

 private:
  std::function<Answer(const Request&)> answer_;
  ServiceLog log_{QStringLiteral("push.jsonl")};
};

}  // namespace platform::services
