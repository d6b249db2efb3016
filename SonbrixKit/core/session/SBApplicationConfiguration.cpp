/*
 * Holds the one process-wide configuration, built on first use.
 */
#include "SonbrixKit/core/session/SBApplicationConfiguration.h"

SBApplicationConfiguration& SBApplicationConfiguration::sharedInstance() {
  static SBApplicationConfiguration configuration;
  return configuration;
}
