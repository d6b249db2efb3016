/*
 * Gives one service's items a simple interface and hands the storage to a backend, which is picked
 * once, at construction, unless the caller passes one in. Strings are stored as their UTF-8 bytes
 * through the same calls as raw data, so either kind of getter can read an item.
 */
#include "platform/security/KeychainStore.h"

#include "platform/security/FileKeychainBackend.h"
#include "platform/security/SecretServiceKeychainBackend.h"

namespace platform::security {

namespace {
std::shared_ptr<KeychainBackend> defaultBackend() {
  // The variable is tested first, so choosing the file keeps the session bus from being contacted
  // at all.
  if (qEnvironmentVariable("VOCALYNE_KEYCHAIN") != QLatin1String("file") &&
      SecretServiceKeychainBackend::isAvailable()) {
    return std::make_shared<SecretServiceKeychainBackend>();
  }
  return std::make_shared<FileKeychainBackend>();
}
}  // namespace

KeychainStore::KeychainStore(QString service) : KeychainStore(std::move(service), defaultBackend()) {}

KeychainStore::KeychainStore(QString service, std::shared_ptr<KeychainBackend> backend)
    : service_(std::move(service)), backend_(std::move(backend)) {}

bool KeychainStore::setData(const QByteArray& data, const QString& account) {
  return backend_->write(service_, account, data);
}

std::optional<QByteArray> KeychainStore::data(const QString& account) const {
  return backend_->read(service_, account);
}

bool KeychainStore::setString(const QString& text, const QString& account) { return setData(text.toUtf8(), account); }

std::optional<QString> KeychainStore::string(const QString& account) const {
  const auto bytes = data(account);
  // A missing item stays distinct from a stored empty string.
  if (!bytes) return std::nullopt;
  return QString::fromUtf8(*bytes);
}

void KeychainStore::removeItem(const QString& account) { backend_->remove(service_, account); }

}  // namespace platform::security
