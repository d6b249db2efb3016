/*
 * Builds the one shared configuration on the first call and returns it.
 */
#include "SonbrixKit/core/SBApplicationConfiguration.h"

SBApplicationConfiguration& SBApplicationConfiguration::sharedInstance() {
  static SBApplicationConfiguration configuration;
  return configuration;
}
