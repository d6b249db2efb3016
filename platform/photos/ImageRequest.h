#pragma once

#include "platform/foundation/Error.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace platform::photos {

using ImageRequestID = int32_t;
inline constexpr ImageRequestID invalidImageRequestID = 0;
// A fresh identifier for a request of any manager of the library; safe from any thread.
ImageRequestID nextImageRequestID();

enum class ContentMode { AspectFit = 0, AspectFill = 1 };
enum class RequestVersion { Current = 0, Unadjusted = 1, Original = 2 };
enum class DeliveryMode { Opportunistic = 0, HighQualityFormat = 1, FastFormat = 2 };

// Hears how far an asset's file has been brought within reach: a fraction from 0
// to 1, or an error when it cannot be. Setting `*stop` ends the request, which
// then delivers nothing but its cancellation. Runs on a worker thread.
using RequestProgressHandler = std::function<void(double progress, const foundation::Error* error, bool* stop)>;

struct ImageRequestOptions {
  RequestVersion version = RequestVersion::Current;
  DeliveryMode deliveryMode = DeliveryMode::Opportunistic;
  // Without it no progress is reported.
  bool networkAccessAllowed = false;
  RequestProgressHandler progressHandler;
};

// What comes with every delivery of a request.
struct ImageResultInfo {
  ImageRequestID requestID = invalidImageRequestID;
  bool degraded = false;  // a low-quality stand-in; the final delivery follows
  bool cancelled = false;
  std::optional<foundation::Error> error;
};

}  // namespace platform::photos
