#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// A file shown with a notification: an identifier, the file's URL and the type the
// system is told to treat it as.
class NotificationAttachment {
 public:
  static inline const QString jpegTypeIdentifier = QStringLiteral("public.jpeg");

  // Null, with the reason in `error`, unless `fileURL` names a readable, non-empty local file.
  static std::optional<NotificationAttachment> attachment(const QString& identifier, const QUrl& fileURL,
                                                          const QString& typeHint, QString* error = nullptr);
  // Null for an object without an identifier or a URL.
  static std::optional<NotificationAttachment> fromJson(const QJsonObject& object);

  QJsonObject toJson() const;

  const QString& identifier() const { return identifier_; }
  const QUrl& url() const { return url_; }
  const QString& typeHint() const { return typeHint_; }

 private:
  NotificationAttachment(QString identifier, QUrl url, QString typeHint)
      : identifier_(std::move(identifier)), url_(std::move(url)), typeHint_(std::move(typeHint)) {}

  QString identifier_;
  QUrl url_;
  QString typeHint_;
};
