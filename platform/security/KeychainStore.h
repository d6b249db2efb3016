#pragma once

#include "platform/security/KeychainBackend.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace platform::security {

// The keychain items of one service. Items live in the desktop's secret service when
// the session bus offers one, else in an owner-only file under the application's
// data folder; the environment variable VOCALYNE_KEYCHAIN=file chooses the file.
// Safe from any thread.
class KeychainStore {
 public:
  explicit KeychainStore(QString service);
  KeychainStore(QString service, std::shared_ptr<KeychainBackend> backend);

  const QString& service() const { return service_; }

  bool setData(const QByteArray& data, const QString& account);
  std::optional<QByteArray> data(const QString& account) const;
  bool setString(const QString& text, const QString& account);
  std::optional<QString> string(const QString& account) const;
  void removeItem(const QString& account);

 private:
  QString service_;
  std::shared_ptr<KeychainBackend> backend_;
};

}  // namespace platform::security
