#pragma once

#include "platform/foundation/Error.h"

#include <cstdint>

class SBAppShareConnect;

// Told how a share through the connector ended, on the main thread. Every
// callback is optional.
class SBAppShareConnectDelegate {
 public:
  virtual ~SBAppShareConnectDelegate() = default;
  virtual void didFinishSharingWithSBShareConnect(SBAppShareConnect& /*connect*/, int64_t /*shareType*/) {}
  virtual void didFailSharingWithSBShareConnect(SBAppShareConnect& /*connect*/, int64_t /*shareType*/,
                                                const platform::foundation::Error& /*error*/) {}
};
