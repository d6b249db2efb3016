#pragma once

#include <QString>

namespace platform::net {

// Certificate authorities trusted beside the system's, for a service whose
// certificate no public authority signed (a staging host, a test's own server).
class ExtraCertificateAuthorities {
 public:
  // A bundle of every public authority is a few hundred kilobytes.
  static constexpr qint64 maximumFileBytes = 1024 * 1024;

  // Adds the authorities of the PEM file that the environment variable `variable` names
  // to every connection made afterwards; unset or empty trusts the system's alone. False,
  // with the reason in `error`, when it names anything but a regular file of at most
  // `maximumFileBytes` (a FIFO or a device is refused without waiting on it), or a file
  // without any certificate.
  static bool installFromEnvironment(const char* variable, QString* error);
};

}  // namespace platform::net
