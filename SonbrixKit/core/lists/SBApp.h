#pragma once

#include "SonbrixKit/core/records/SBMediaPostAppLinks.h"
#include "platform/mapping/JsonMap.h"

#include <QList>
#include <QString>

#include <memory>

class SBMediaPost;

// A partner app of the storage bucket's apps index.
struct SBApp {
  QString appDescription;
  QList<std::shared_ptr<SBMediaPost>> featuredMediaPosts;
  std::shared_ptr<SBMediaPostAppLinks> appLinks;

  static const platform::mapping::JsonMap<SBApp>& jsonMap();
};
