#pragma once

#include "platform/mapping/JsonMap.h"

#include <QString>
#include <QUrl>

// A short reference to a user (suggested people, mentions). Setting the profile id
// also sets the user id, and setting the profile picture also sets the thumbnail.
class SBUserMeta {
 public:
  const QString& userID() const { return userID_; }
  void setUserID(QString id) { userID_ = std::move(id); }
  const QString& username() const { return username_; }
  void setUsername(QString name) { username_ = std::move(name); }
  const QUrl& thumbnailUrl() const { return thumbnailUrl_; }
  void setThumbnailUrl(QUrl url) { thumbnailUrl_ = std::move(url); }
  const QString& profileID() const { return profileID_; }
  void setProfileID(QString id);
  const QUrl& profileImageUrl() const { return profileImageUrl_; }
  void setProfileImageUrl(QUrl url);

  static const platform::mapping::JsonMap<SBUserMeta>& jsonMap();

 private:
  QString userID_;
  QString username_;
  QUrl thumbnailUrl_;
  QString profileID_;
  QUrl profileImageUrl_;
};
