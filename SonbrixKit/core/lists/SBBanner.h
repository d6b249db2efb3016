#pragma once

#include "platform/mapping/JsonMap.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QXKUser;

// A discover banner of the storage bucket's banner list.
struct SBBanner {
  std::shared_ptr<QXKUser> user;  // shown by a "profile" banner
  QString type;                   // "featuredPosts", "collabs", "channels", "profile", "apps", "promotedPosts"
  QString title;
  QString subtitle;
  QUrl iphoneImageUrl;
  QUrl ipadImageUrl;
  std::optional<qint64> featureCount;

  static const platform::mapping::JsonMap<SBBanner>& jsonMap();
};
