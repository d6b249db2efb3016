/*
 * Stores the handlers for route and configuration changes and calls them. Each notify copies its
 * handler under the mutex and calls the copy unlocked, so a handler may set a new one without
 * deadlock, and a handler just replaced may still get one call.
 */
#include "platform/audio/AudioDevice.h"

namespace platform::audio {

void AudioDevice::setRouteChangeHandler(RouteChangeHandler handler) {
  std::lock_guard lock(handlerMutex_);
  routeChangeHandler_ = std::move(handler);
}

void AudioDevice::notifyRouteChange(RouteChangeReason reason) {
  RouteChangeHandler handler;
  {
    std::lock_guard lock(handlerMutex_);
    handler = routeChangeHandler_;
  }
  if (handler) handler(reason);
}

void AudioDevice::setConfigurationChangeHandler(ConfigurationChangeHandler handler) {
  std::lock_guard lock(handlerMutex_);
  configurationChangeHandler_ = std::move(handler);
}

void AudioDevice::notifyConfigurationChange() {
  ConfigurationChangeHandler handler;
  {
    std::lock_guard lock(handlerMutex_);
    handler = configurationChangeHandler_;
  }
  if (handler) handler();
}

}  // namespace platform::audio
