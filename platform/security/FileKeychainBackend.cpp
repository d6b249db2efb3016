/*
 * Stores keychain items as JSON objects, one file per service, mapping account names to base64
 * text. A change loads the whole object, edits it and saves it whole, so each public operation
 * holds one lock from load to save. Working out a file's path also creates the folder and sets its
 * permissions, even for a read.
 */
#include "platform/security/FileKeychainBackend.h"

#include "platform/foundation/StandardPaths.h"
#include "platform/security/Logging.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <mutex>

namespace platform::security {

namespace {

// Shared by every instance in the process, since two backends may work on the same file; a lock
// per object would let one overwrite the other's change.
std::mutex fileMutex;
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The items of one service file; a file that cannot be read is set aside so that a
// write never silently replaces items that are still there on disk.
QJsonObject loadItems(const QString& path) {
  QFile file(path);
  if (!file.exists()) return {};
  QJsonParseError parseError;
  // A file that fails to open yields a null document and so takes the same way as one that does
  // not parse.
  const QJsonDocument document =
      file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &parseError) : QJsonDocument();
  if (document.isObject()) return document.object();
  qCWarning(lcKeychain) << "unreadable keychain file set aside:" << path;
  file.close();
  // QFile::rename does not overwrite, so an older set-aside copy has to go first.
  QFile::remove(path + QStringLiteral(".unreadable"));
  QFile::rename(path, path + QStringLiteral(".unreadable"));
  return {};
}

bool saveItems(const QString& path, const QJsonObject& items) {
  QSaveFile file(path);
  // Permissions are narrowed before any content is written, so the secrets are never in a file
  // with wider access.
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnlyFile)) return false;
  file.write(QJsonDocument(items).toJson(QJsonDocument::Compact));
  // Commit reports a failed write as well and then leaves the existing file as it was.
  return file.commit();
}

}  // namespace

QString FileKeychainBackend::folder() {
  const QString path = foundation::StandardPaths::applicationSupport() + QStringLiteral("/Keychain");
  QDir().mkpath(path);
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

// The service "a/b" gives the file name "612f62.keychain".
QString FileKeychainBackend::filePath(const QString& service) {
  // Service names may hold "/", so the name is stored hex-encoded.
  return folder() + QLatin1Char('/') + QString::fromLatin1(service.toUtf8().toHex()) + QStringLiteral(".keychain");
}

bool FileKeychainBackend::write(const QString& service, const QString& account, const QByteArray& data) {
  std::lock_guard lock(fileMutex);
  const QString path = filePath(service);
  QJsonObject items = loadItems(path);
  // JSON strings cannot hold arbitrary bytes, hence base64. An existing item of the same account
  // is replaced.
  items.insert(account, QString::fromLatin1(data.toBase64()));
  const bool saved = saveItems(path, items);
  if (!saved) qCWarning(lcKeychain) << "could not store a keychain item in" << path;
  return saved;
}

std::optional<QByteArray> FileKeychainBackend::read(const QString& service, const QString& account) {
  std::lock_guard lock(fileMutex);
  const QJsonValue value = loadItems(filePath(service)).value(account);
  if (!value.isString()) return std::nullopt;
  return QByteArray::fromBase64(value.toString().toLatin1());
}

void FileKeychainBackend::remove(const QString& service, const QString& account) {
  std::lock_guard lock(fileMutex);
  const QString path = filePath(service);
  QJsonObject items = loadItems(path);
  // An unknown account leaves the file unwritten.
  if (!items.contains(account)) return;
  items.remove(account);
  saveItems(path, items);
}

}  // namespace platform::security
