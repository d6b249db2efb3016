/*
 * Wraps a notification's JSON object without taking it apart. fromJson checks the kinds of the two
 * members used here, the accessors convert them anew on each call, and setAttachments writes back
 * into the same object, so other members reach toJson with their values unchanged.
 */
#include "extension/NotificationContent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {
const QString userInfoKey = QStringLiteral("userInfo");
const QString attachmentsKey = QStringLiteral("attachments");

// Returns false so that a check can report and fail in one expression.
bool fails(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

bool hasKind(const QJsonObject& object, const QString& key, QJsonValue::Type kind, QString* error) {
  const QJsonValue value = object.value(key);
  // A missing member passes, as the accessors read it as empty; an explicit null does not, its
  // type being Null.
  if (value.isUndefined() || value.type() == kind) return true;
  return fails(error, QStringLiteral("The content's “%1” has the wrong kind.").arg(key));
}
}  // namespace

std::optional<NotificationContent> NotificationContent::fromJson(const QByteArray& json, QString* error) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  // Tested before isObject(), which is false for unparsable text too and would hide the parser's
  // reason.
  if (parseError.error != QJsonParseError::NoError) {
    fails(error, QStringLiteral("The content is not JSON: %1.").arg(parseError.errorString()));
    return std::nullopt;
  }
  if (!document.isObject()) {
    fails(error, QStringLiteral("The content is not a JSON object."));
    return std::nullopt;
  }
  const QJsonObject object = document.object();
  if (!hasKind(object, userInfoKey, QJsonValue::Object, error) ||
      !hasKind(object, attachmentsKey, QJsonValue::Array, error)) {
    return std::nullopt;
  }
  return NotificationContent(object);
}

QByteArray NotificationContent::toJson() const { return QJsonDocument(object_).toJson(QJsonDocument::Compact); }

QVariantMap NotificationContent::userInfo() const { return object_.value(userInfoKey).toObject().toVariantMap(); }

QList<NotificationAttachment> NotificationContent::attachments() const {
  QList<NotificationAttachment> attachments;
  for (const QJsonValue& value : object_.value(attachmentsKey).toArray()) {
    // An entry that is not an object converts to an empty one, which fromJson refuses: [5, {…}]
    // with a valid second entry gives one attachment.
    if (const auto attachment = NotificationAttachment::fromJson(value.toObject())) attachments << *attachment;
  }
  return attachments;
}

void NotificationContent::setAttachments(const QList<NotificationAttachment>& attachments) {
  QJsonArray array;
  for (const NotificationAttachment& attachment : attachments) array.append(attachment.toJson());
  object_.insert(attachmentsKey, array);
}
