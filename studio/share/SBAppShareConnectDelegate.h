#pragma once

#include "platform/foundation/Error.h"

#include <cstdint>

class SBAppShareConnect;

// Told how one share through the studio's connector went, on the main thread.
// Every callback is optional.
class SBAppShareConnectDelegate {
 public:
  virtual ~SBAppShareConnectDelegate() = default;
  // Just before a composer shows.
  virtual void willShowSharingUIWithSBShareConnect(SBAppShareConnect& /*connect*/, int64_t /*shareType*/) {}
  // Mail sent or saved, message sent, network page opened, video saved.
  virtual void didFinishSharingWithSBShareConnect(SBAppShareConnect& /*connect*/, int64_t /*shareType*/) {}
  virtual void didCancelSharingWithSBShareConnect(SBAppShareConnect& /*connect*/, int64_t /*shareType*/) {}
  virtual void didFailSharingWithSBShareConnect(SBAppShareConnect& /*connect*/, int64_t /*shareType*/,
                                                const platform::foundation::Error& /*error*/) {}
};
