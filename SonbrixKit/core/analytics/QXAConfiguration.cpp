/*
 * Supplies the pipeline's built-in settings and the mapping between a configuration record and its
 * JSON form. The two are independent: the defaults are plain assignments that do not go through
 * the map.
 */
#include "SonbrixKit/core/analytics/QXAConfiguration.h"

#include "platform/mapping/RecordTransformers.h"

using platform::mapping::property;
using Configuration = QXAConfiguration;

// Fields not set here keep their zero or empty initial values. That includes maxLocalQueueSize,
// and a limit of 0 makes QXAEventStore use its own 10000.
std::shared_ptr<QXAConfiguration> QXAConfiguration::defaultConfiguration() {
  auto configuration = std::make_shared<QXAConfiguration>();
  configuration->configUpdateFrequencySeconds = 60;
  configuration->callFrequencySeconds = 20;
  configuration->maxBatchSizeMobileNetworkLight = 25;
  configuration->maxBatchSizeMobileNetwork = 50;
  configuration->maxBatchSizeWifi = 200;
  configuration->sessionTimeout = 600;
  return configuration;
}

const platform::mapping::JsonMap<QXAConfiguration>& QXAConfiguration::jsonMap() {
  // Built once, on first use. The experiments go through a list transformer because they are
  // records themselves. sessionTimeout is the one entry with a key of its own, so a
  // "sessionBackgroundTimeoutSeconds" of 600 belongs to sessionTimeout, not to a field of that
  // name.
  static const platform::mapping::JsonMap<QXAConfiguration> map(
      platform::mapping::NullValues::Omit,
      {
          property("configUpdateFrequencySeconds", &Configuration::configUpdateFrequencySeconds),
          property("callFrequencySeconds", &Configuration::callFrequencySeconds),
          property("maxBatchSizeMobileNetworkLight", &Configuration::maxBatchSizeMobileNetworkLight),
          property("maxBatchSizeMobileNetwork", &Configuration::maxBatchSizeMobileNetwork),
          property("maxBatchSizeWifi", &Configuration::maxBatchSizeWifi),
          property("secondaryServiceLB", &Configuration::secondaryServiceLB),
          property("secondaryServiceLBPort", &Configuration::secondaryServiceLBPort),
          property("failedRequstsLBSwitchThreshold", &Configuration::failedRequstsLBSwitchThreshold),
          property("maxLocalQueueSize", &Configuration::maxLocalQueueSize),
          property("experiments", &Configuration::experiments)
              .through(platform::mapping::recordListTransformer<QXAExperiment>()),
          property("sessionTimeout", &Configuration::sessionTimeout).key("sessionBackgroundTimeoutSeconds"),
      });
  return map;
}
