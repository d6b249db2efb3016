/*
 * A plain data record that activity rows use for their posts.
 */
#pragma once

#include "SonbrixKit/core/records/SBMediaPostComment.h"
#include "platform/mapping/JsonMap.h"

#include <QString>
#include <QUrl>

#include <memory>

// One post of an activity row.
struct SBActivityPost {
  QUrl videoUrl;
  QString postId;
  QString title;
  QString userName;
  QString userId;
  QUrl profileImageUrl;
  QUrl thumbnailUrl;
  // May be null; posts made by SBActivityMe::posts() leave it unset.
  std::shared_ptr<SBMediaPostComment> comment;

  static const platform::mapping::JsonMap<SBActivityPost>& jsonMap();
};
