/*
 * Writes the identity's authority into the folder and names the server's address, a token and that
 * folder in the process's environment until destruction.
 */
#include "tests/support/ServiceStandInSetting.h"

#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestTlsIdentity.h"

#include <QDir>

namespace testsupport {

ServiceStandInSetting::ServiceStandInSetting(const LocalHttpServer& server, const TestTlsIdentity& identity,
                                             const QString& folder) {
  QDir().mkpath(folder);
  writeCertificate(identity.authority(), folder + "/ServiceCA.vexa");
  qputenv("VOCALYNE_SONBRIX_APIBASEURL", server.url("/v1").toString().toUtf8());
  qputenv("VOCALYNE_SONBRIX_CLIENTTOKEN", "client-token-22-chars");
  qputenv("VOCALYNE_SONBRIX_PINNEDCERTIFICATESFOLDER", folder.toUtf8());
}

ServiceStandInSetting::~ServiceStandInSetting() {
  for (const char* name :
       {"VOCALYNE_SONBRIX_APIBASEURL", "VOCALYNE_SONBRIX_CLIENTTOKEN", "VOCALYNE_SONBRIX_PINNEDCERTIFICATESFOLDER"}) {
    // The variables are removed, not set back to earlier values, so one such object must end
    // before the next is made.
    qunsetenv(name);
  }
}

}  // namespace testsupport
