/*
 * Streams a resource's file to the caller from a global queue. Each request is one queued block
 * that reads a chunk, hands it over, reports progress and repeats; it ends with one completion
 * call, at once if opening or reading fails.
 */
#include "platform/photos/AssetResourceManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/PhotosError.h"

#include <QFile>

namespace platform::photos {

namespace {
constexpr qint64 chunkBytes = 256 * 1024;
}

AssetResourceManager& AssetResourceManager::defaultManager() {
  static AssetResourceManager manager;
  return manager;
}

ImageRequestID AssetResourceManager::requestDataForAssetResource(const AssetResource& resource,
                                                                 const RequestOptions& options, DataHandler dataHandler,
                                                                 CompletionHandler completionHandler) {
  foundation::DispatchQueue::global().async([resource, options, dataHandler, completionHandler] {
    QFile file(resource.filePath);
    if (!file.open(QIODevice::ReadOnly)) {
      const auto error = photosError(PhotosErrorCode::FileNotFound, file.errorString());
      if (completionHandler) completionHandler(&error);
      return;
    }
    // At least 1, so the progress division is never by zero.
    const qint64 total = std::max<qint64>(1, file.size());
    qint64 read = 0;
    while (!file.atEnd()) {
      const QByteArray chunk = file.read(chunkBytes);
      // An empty chunk before the end means the read failed; without this exit the loop would not
      // advance.
      if (chunk.isEmpty()) {
        const auto error = photosError(PhotosErrorCode::FileNotFound, file.errorString());
        if (completionHandler) completionHandler(&error);
        return;
      }
      read += chunk.size();
      if (dataHandler) dataHandler(chunk);
      if (options.networkAccessAllowed && options.progressHandler) {
        // Capped in case the file grows while being read.
        options.progressHandler(std::min(1.0, static_cast<double>(read) / total));
      }
    }
    if (completionHandler) completionHandler(nullptr);
  });
  // The block may already have run by now.
  return nextImageRequestID();
}

}  // namespace platform::photos
