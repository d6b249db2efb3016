#pragma once

#include "platform/mapping/JsonMap.h"

#include <QString>
#include <QUrl>

#include <optional>

// One reason to report an account, post or comment.
struct SBReportReason {
  std::optional<qint64> reasonId;
  QString reason;  // shown to the user
  QUrl reportUrl;

  static const platform::mapping::JsonMap<SBReportReason>& jsonMap();
};
