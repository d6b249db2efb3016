#pragma once

#include <QDateTime>
#include <QString>

// What every entry of the activity lists tells, whichever list it came from.
struct SBActivity {
  virtual ~SBActivity() = default;

  QString type;  // the kind of event: "like", "follow", "collaboration_request", ...
  QDateTime lastUpdate;
  QDateTime createDate;
  qint64 totalCount = 0;  // how many actions the service grouped into the entry
};
