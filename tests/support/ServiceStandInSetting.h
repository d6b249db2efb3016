#pragma once

#include <QString>

namespace testsupport {

class LocalHttpServer;
class TestTlsIdentity;

// Points the program's service configuration at an HTTPS stand-in for the life of
// the object: the API at the stand-in's "/v1", a client token, and the stand-in's
// authority as the pinned certificate, written into `folder`.
class ServiceStandInSetting {
 public:
  ServiceStandInSetting(const LocalHttpServer& server, const TestTlsIdentity& identity, const QString& folder);
  ~ServiceStandInSetting();
  ServiceStandInSetting(const ServiceStandInSetting&) = delete;
  ServiceStandInSetting& operator=(const ServiceStandInSetting&) = delete;
};

}  // namespace testsupport
