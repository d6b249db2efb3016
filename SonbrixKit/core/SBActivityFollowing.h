#pragma once

#include "SonbrixKit/core/QXKUser.h"
#include "SonbrixKit/core/SBActivityPost.h"
#include "SonbrixKit/core/SBMediaPostComment.h"
#include "platform/mapping/JsonMap.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

// One row of the Following activity list: something a followed user did.
class SBActivityFollowing {
 public:
  bool isFollowing = false;
  QString type;
  QString userId;
  QString userName;
  QUrl profileImageUrl;
  qint64 totalCount = 0;
  QDateTime lastUpdate;
  QDateTime createDate;
  QList<std::shared_ptr<SBActivityPost>> posts;

  // The followed user who acted.
  QList<std::shared_ptr<QXKUser>> users() const;
  // The first post's comment, or null.
  std::shared_ptr<SBMediaPostComment> comment() const;

  static const platform::mapping::JsonMap<SBActivityFollowing>& jsonMap();
};
