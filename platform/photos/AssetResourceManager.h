#pragma once

#include "platform/foundation/Error.h"
#include "platform/photos/AssetResource.h"
#include "platform/photos/ImageRequest.h"

#include <QByteArray>

#include <functional>

namespace platform::photos {

// Reads the bytes of one resource of an item in chunks.
class AssetResourceManager {
 public:
  struct RequestOptions {
    bool networkAccessAllowed = false;                     // without it no progress is reported
    std::function<void(double progress)> progressHandler;  // 0 to 1, after each chunk
  };
  using DataHandler = std::function<void(const QByteArray& chunk)>;
  using CompletionHandler = std::function<void(const foundation::Error* error)>;  // null error: all read

  static AssetResourceManager& defaultManager();

  // Reads on a worker thread of its own request, where every handler runs: the
  // chunks in order, progress after each, then the completion once.
  ImageRequestID requestDataForAssetResource(const AssetResource& resource, const RequestOptions& options,
                                             DataHandler dataHandler, CompletionHandler completionHandler);
};

}  // namespace platform::photos
