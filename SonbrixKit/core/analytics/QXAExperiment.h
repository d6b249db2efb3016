#pragma once

#include "platform/mapping/JsonMap.h"

#include <QString>

// One experiment of the analytics configuration and the treatment this device gets.
struct QXAExperiment {
  QString name;
  QString treatment;

  static const platform::mapping::JsonMap<QXAExperiment>& jsonMap();
};
