#pragma once

#include <QString>

// Certificate authorities trusted beside the system's, for a service whose
// certificate no public authority signed (a staging host, a test's own server).
class ExtraCertificateAuthorities {
 public:
  // Names a PEM file of further authorities; unset or empty trusts the system's alone.
  static inline const char* const fileVariable = "VOCALYNE_NOTIFICATION_CA_FILE";

  // Adds the file's authorities to every connection made afterwards. False, with the
  // reason in `error`, when the variable names a file without any certificate.
  static bool installFromEnvironment(QString* error);
};
