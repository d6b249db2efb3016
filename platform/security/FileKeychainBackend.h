#pragma once

#include "platform/security/KeychainBackend.h"

namespace platform::security {

// Keychain items in one file per service, readable and writable by the owner only
// (0600), in an owner-only folder (0700) "Keychain" under the application's data
// folder. Each file is replaced whole on every write, so a crash leaves the old
// items or the new ones, never a mix.
class FileKeychainBackend final : public KeychainBackend {
 public:
  static QString folder();

  bool write(const QString& service, const QString& account, const QByteArray& data) override;
  std::optional<QByteArray> read(const QString& service, const QString& account) override;
  void remove(const QString& service, const QString& account) override;

  // The file that holds the items of `service`.
  static QString filePath(const QString& service);
};

}  // namespace platform::security
