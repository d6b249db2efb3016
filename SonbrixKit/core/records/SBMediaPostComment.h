#pragma once

#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "platform/mapping/JsonMap.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

// One comment of a post, with its author and the users it mentions.
struct SBMediaPostComment {
  QString commentID;  // "_id"
  QString comment;
  QDateTime createdDate;
  std::shared_ptr<QXKUser> user;
  QList<std::shared_ptr<SBMediaPostCommentMention>> mentions;

  static const platform::mapping::JsonMap<SBMediaPostComment>& jsonMap();
};
