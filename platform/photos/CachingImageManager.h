#pragma once

#include "platform/photos/ImageManager.h"

#include <QHash>
#include <QSet>

namespace platform::photos {

// An image manager that draws ahead the pictures a list is about to show and
// answers later requests for the same item, size and content mode from what it
// drew. A cached picture is delivered, later, without reading the item again.
class CachingImageManager : public ImageManager {
 public:
  ImageRequestID requestImage(AssetPointer asset, QSizeF targetSize, ContentMode contentMode,
                              const ImageRequestOptions& options, ImageHandler handler) override;

  void startCachingImages(const std::vector<AssetPointer>& assets, QSizeF targetSize, ContentMode contentMode,
                          const ImageRequestOptions& options);
  void stopCachingImages(const std::vector<AssetPointer>& assets, QSizeF targetSize, ContentMode contentMode,
                         const ImageRequestOptions& options);
  void stopCachingImagesForAllAssets();

 private:
  // Pictures by item, modification, size and mode; shared with the drawing work.
  struct Cache {
    std::mutex mutex;
    QSet<QString> wanted;
    QHash<QString, QImage> pictures;
  };

  static QString keyFor(const PhotoAsset& asset, QSizeF targetSize, ContentMode contentMode);

  std::shared_ptr<Cache> cache_ = std::make_shared<Cache>();
};

}  // namespace platform::photos
