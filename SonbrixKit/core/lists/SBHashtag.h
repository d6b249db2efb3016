#pragma once

#include "platform/mapping/JsonMap.h"

#include <QList>
#include <QString>

#include <memory>

class SBMediaPost;

// A hashtag with some of its posts.
struct SBHashtag {
  QString tag;
  QList<std::shared_ptr<SBMediaPost>> posts;
  bool featured = false;

  static const platform::mapping::JsonMap<SBHashtag>& jsonMap();
};
