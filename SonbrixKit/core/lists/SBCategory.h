#pragma once

#include "platform/mapping/JsonMap.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class SBMediaPost;

// One channel (post category).
class SBCategory {
 public:
  QString name;
  qint64 id = 0;
  QString tagline;  // "tag"
  QList<std::shared_ptr<SBMediaPost>> posts;
  std::optional<bool> allow;
  std::optional<qint64> numberOfPostsToFeature;

  // Users may file posts under it unless "allow" says false.
  bool allowedToPostTo() const { return allow.value_or(true); }
  // The channel's icons on the configured storage bucket; none without a bucket.
  QUrl iconLargeURL() const;
  QUrl iconSmallURL() const;

  static const platform::mapping::JsonMap<SBCategory>& jsonMap();
};
