#pragma once

#include "tests/SonbrixKit/core/api/UploadStandIn.h"

#include <QDeadlineTimer>
#include <QThread>

namespace sonbrixtest {

// The events named `name` that `analytics` received, once at least `count` have come
// (the library hands them over on its analytics queue) or ten seconds passed.
inline QList<QVariantMap> eventsOnceThere(const RecordingAnalytics& analytics, const QString& name,
                                          qsizetype count = 1) {
  QDeadlineTimer deadline(10000);
  while (analytics.events(name).size() < count && !deadline.hasExpired()) QThread::msleep(5);
  return analytics.events(name);
}

}  // namespace sonbrixtest
