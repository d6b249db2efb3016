#pragma once

#include "platform/mapping/JsonMap.h"

#include <optional>

// The answer to a like or unlike: the post's new like count.
struct SBMediaPostLike {
  std::optional<qint64> likesCount;

  static const platform::mapping::JsonMap<SBMediaPostLike>& jsonMap();
};
