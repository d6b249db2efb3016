#pragma once

#include "platform/security/KeychainBackend.h"

namespace platform::security {

// Keychain items in the desktop's secret service (through libsecret), one secret per
// service and account, stored in the default collection.
class SecretServiceKeychainBackend final : public KeychainBackend {
 public:
  // True when a session bus is reachable and a secret service owns its name there.
  static bool isAvailable();

  bool write(const QString& service, const QString& account, const QByteArray& data) override;
  std::optional<QByteArray> read(const QString& service, const QString& account) override;
  void remove(const QString& service, const QString& account) override;
};

}  // namespace platform::security
