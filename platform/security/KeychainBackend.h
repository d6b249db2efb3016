#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform::security {

// Where keychain items live: data under a service name and an account name.
// Implementations are safe to call from any thread.
class KeychainBackend {
 public:
  virtual ~KeychainBackend() = default;
  // False when the item could not be stored; an earlier value then stays.
  virtual bool write(const QString& service, const QString& account, const QByteArray& data) = 0;
  // Nothing when there is no such item or it cannot be read.
  virtual std::optional<QByteArray> read(const QString& service, const QString& account) = 0;
  virtual void remove(const QString& service, const QString& account) = 0;
};

}  // namespace platform::security
