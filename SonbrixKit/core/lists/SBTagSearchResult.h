#pragma once

#include "platform/mapping/JsonMap.h"

#include <QString>

#include <optional>

// One hashtag search hit: the tag without "#" and how many posts carry it.
struct SBTagSearchResult {
  QString tag;
  std::optional<qint64> count;

  static const platform::mapping::JsonMap<SBTagSearchResult>& jsonMap();
};
