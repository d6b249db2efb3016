#pragma once

#include "SonbrixKit/core/analytics/QXAExperiment.h"
#include "platform/mapping/JsonMap.h"

#include <QList>
#include <QString>

#include <memory>

// How the analytics pipeline would batch and send events, as the analytics service's
// "config" answer gives it. Only `maxLocalQueueSize` is read (the event queue's limit).
struct QXAConfiguration {
  qint64 configUpdateFrequencySeconds = 0;
  qint64 callFrequencySeconds = 0;
  qint64 maxBatchSizeMobileNetworkLight = 0;
  qint64 maxBatchSizeMobileNetwork = 0;
  qint64 maxBatchSizeWifi = 0;
  QString secondaryServiceLB;
  qint64 secondaryServiceLBPort = 0;
  qint64 failedRequstsLBSwitchThreshold = 0;
  // 0 or less leaves the event queue at its own limit.
  qint64 maxLocalQueueSize = 0;
  QList<std::shared_ptr<QXAExperiment>> experiments;
  double sessionTimeout = 0;

  // Every 60 s a configuration, every 20 s a batch of 25, 50 or 200 events by network,
  // and a session ending after 600 s in the background.
  static std::shared_ptr<QXAConfiguration> defaultConfiguration();

  static const platform::mapping::JsonMap<QXAConfiguration>& jsonMap();
};
