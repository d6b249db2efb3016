#pragma once

#include "SonbrixKit/core/QXKUser.h"
#include "SonbrixKit/core/SBActivityPost.h"
#include "SonbrixKit/core/SBMediaPostAppLinks.h"
#include "SonbrixKit/core/SBMediaPostComment.h"
#include "platform/mapping/JsonMap.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <memory>

// One row of the Me activity list: something others did to the user's post.
class SBActivityMe {
 public:
  QString type;
  qint64 totalCount = 0;
  QString postId;
  QUrl thumbnailUrl;
  QUrl videoUrl;
  QDateTime lastUpdate;
  QDateTime createDate;
  std::shared_ptr<SBMediaPostAppLinks> appLinks;
  QVariantList activityUsers;  // "users": the user objects as they came

  // The one post of the row.
  QList<std::shared_ptr<SBActivityPost>> posts() const;
  // The users of `activityUsers` that map and have an id, in order.
  QList<std::shared_ptr<QXKUser>> users() const;
  // The first user's comment when it has text; else null.
  std::shared_ptr<SBMediaPostComment> comment() const;

  static const platform::mapping::JsonMap<SBActivityMe>& jsonMap();
};
