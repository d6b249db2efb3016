/*
 * Makes attachments by two routes: one checks the file on disk, the other reads a JSON object and
 * checks only its form. toJson writes under the same keys that fromJson reads.
 */
#include "extension/NotificationAttachment.h"

#include <QFileInfo>

namespace {
const QString identifierKey = QStringLiteral("identifier");
const QString urlKey = QStringLiteral("url");
const QString typeHintKey = QStringLiteral("typeHint");
}  // namespace

std::optional<NotificationAttachment> NotificationAttachment::attachment(const QString& identifier, const QUrl& fileURL,
                                                                         const QString& typeHint, QString* error) {
  const QFileInfo file(fileURL.toLocalFile());
  // isFile() follows links, so a link to a regular file passes while a folder does not.
  if (fileURL.isLocalFile() && file.isFile() && file.isReadable() && file.size() > 0) {
    return NotificationAttachment(identifier, fileURL, typeHint);
  }
  if (error) *error = QStringLiteral("“%1” is not a readable file.").arg(fileURL.toString());
  return std::nullopt;
}

std::optional<NotificationAttachment> NotificationAttachment::fromJson(const QJsonObject& object) {
  const QString identifier = object.value(identifierKey).toString();
  const QUrl url(object.value(urlKey).toString());
  // The file itself is not looked at, so a URL whose file is gone still gives an attachment.
  if (identifier.isEmpty() || !url.isValid() || url.isEmpty()) return std::nullopt;
  return NotificationAttachment(identifier, url, object.value(typeHintKey).toString());
}

QJsonObject NotificationAttachment::toJson() const {
  QJsonObject object{{identifierKey, identifier_}, {urlKey, url_.toString()}};
  // Left out when empty; fromJson reads the missing key back as an empty hint.
  if (!typeHint_.isEmpty()) object.insert(typeHintKey, typeHint_);
  return object;
}
