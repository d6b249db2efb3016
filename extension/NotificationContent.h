#pragma once

#include "extension/NotificationAttachment.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The content of one remote notification as the system hands it over: a JSON object
// whose "userInfo" is the push payload and whose "attachments" list the files shown
// with it. Every other member (title, body, sound, badge...) is carried as it came.
class NotificationContent {
 public:
  // Null, with the reason in `error`, for text that is not one JSON object or whose
  // "userInfo" or "attachments" has the wrong kind.
  static std::optional<NotificationContent> fromJson(const QByteArray& json, QString* error = nullptr);

  QByteArray toJson() const;

  const QJsonObject& object() const { return object_; }
  QVariantMap userInfo() const;
  QList<NotificationAttachment> attachments() const;
  // Replaces every attachment the content had.
  void setAttachments(const QList<NotificationAttachment>& attachments);

  bool operator==(const NotificationContent& other) const { return object_ == other.object_; }

 private:
  explicit NotificationContent(QJsonObject object) : object_(std::move(object)) {}

  QJsonObject object_;
};
