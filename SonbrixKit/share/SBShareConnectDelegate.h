#pragma once

#include "platform/foundation/Error.h"

#include <cstdint>

class SBShareConnect;

// Told how one share through the library's connector went, on the main thread.
// Every callback is optional.
class SBShareConnectDelegate {
 public:
  virtual ~SBShareConnectDelegate() = default;
  // Just before a composer shows.
  virtual void willShowSharingUIWithSBShareConnect(SBShareConnect& /*connect*/, int32_t /*shareType*/) {}
  // Mail sent or saved, message sent, network page opened, video saved.
  virtual void didFinishSharingWithSBShareConnect(SBShareConnect& /*connect*/, int32_t /*shareType*/) {}
  virtual void didCancelSharingWithSBShareConnect(SBShareConnect& /*connect*/, int32_t /*shareType*/) {}
  virtual void didFailSharingWithSBShareConnect(SBShareConnect& /*connect*/, int32_t /*shareType*/,
                                                const platform::foundation::Error& /*error*/) {}
};
