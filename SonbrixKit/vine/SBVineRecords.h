#pragma once

#include "platform/mapping/JsonMap.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <memory>

// The records of Vine's answers. Every answer has the envelope "code", "success",
// "error" with its payload under "data".

// The signed-in account; `key` is the session key sent as "vine-session-id".
struct SBVineUser {
  QString code;
  QString username;
  QString edition;
  qint64 userId = 0;
  QString key;
  QString avatarUrl;
  bool success = false;
  QString error;

  // A sign-in counts only when the answer says so and gives a session key.
  bool isSignedIn() const { return success && !key.isEmpty(); }
  static const platform::mapping::JsonMap<SBVineUser>& jsonMap();
  QByteArray archivedData() const;
  static std::shared_ptr<SBVineUser> unarchive(const QByteArray& data);
};

// Who signed in last and when (seconds since 2001-01-01 UTC). The password is
// never kept: the stored user's session key is what a later run signs in with.
struct SBVineSessionCrendential {
  double lastLogin = 0;
  QString username;

  static const platform::mapping::JsonMap<SBVineSessionCrendential>& jsonMap();
  QByteArray archivedData() const;
  static std::shared_ptr<SBVineSessionCrendential> unarchive(const QByteArray& data);
};

struct SBVineChannel {
  qint64 channelId = 0;
  QUrl exploreIconFullUrl;
  QString backgroundColor;  // six hexadecimal digits, no "#"
  QString channel;
  QUrl iconFullUrl;
  QUrl retinaIconFullUrl;

  // No channel chosen.
  static SBVineChannel none() { return {}; }
  bool isNone() const { return channelId == 0; }
  static const platform::mapping::JsonMap<SBVineChannel>& jsonMap();
};

struct SBVineChannels {
  QString code;
  QList<std::shared_ptr<SBVineChannel>> channels;
  static const platform::mapping::JsonMap<SBVineChannels>& jsonMap();
};

// The answer of a post.
struct SBVineUpload {
  QString code;
  QString postId;
  QString videoUrl;
  QString created;
  bool success = false;
  QString error;
  static const platform::mapping::JsonMap<SBVineUpload>& jsonMap();
};

Q_DECLARE_METATYPE(std::shared_ptr<SBVineUser>)
Q_DECLARE_METATYPE(std::shared_ptr<SBVineChannel>)
Q_DECLARE_METATYPE(SBVineChannel)
Q_DECLARE_METATYPE(std::shared_ptr<SBVineChannels>)
Q_DECLARE_METATYPE(std::shared_ptr<SBVineUpload>)
