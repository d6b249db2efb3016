/*
 * Draws pictures ahead on a global queue and answers matching requests from memory. A key enters
 * `wanted` when caching starts, and its picture enters `pictures` once drawn; stopping removes
 * both, which also tells work in flight to drop its result. One mutex guards both and is not held
 * while drawing.
 */
#include "platform/photos/CachingImageManager.h"

#include "platform/foundation/DispatchQueue.h"

namespace platform::photos {

QString CachingImageManager::keyFor(const PhotoAsset& asset, QSizeF targetSize, ContentMode contentMode) {
  // The modification date is part of the key, so an edited item no longer matches its old picture.
  return QStringLiteral("%1|%2|%3x%4|%5")
      .arg(asset.localIdentifier, asset.modificationDate.toString(Qt::ISODateWithMs))
      .arg(targetSize.width())
      .arg(targetSize.height())
      .arg(static_cast<int>(contentMode));
}

ImageRequestID CachingImageManager::requestImage(AssetPointer asset, QSizeF targetSize, ContentMode contentMode,
                                                 const ImageRequestOptions& options, ImageHandler handler) {
  QImage cached;
  {
    std::lock_guard lock(cache_->mutex);
    cached = cache_->pictures.value(keyFor(*asset, targetSize, contentMode));
  }
  // A picture still being drawn counts as a miss, and what the base class then delivers is not
  // cached.
  if (cached.isNull()) return ImageManager::requestImage(asset, targetSize, contentMode, options, handler);
  return start(
      {}, {},
      [cached, handler](const Request& request, ImageResultInfo& info) {
        if (!request.cancelled && handler) handler(image::Image(cached), info);
      },
      [](const ImageResultInfo&) {});
}

void CachingImageManager::startCachingImages(const std::vector<AssetPointer>& assets, QSizeF targetSize,
                                             ContentMode contentMode, const ImageRequestOptions&) {
  for (const AssetPointer& asset : assets) {
    const QString key = keyFor(*asset, targetSize, contentMode);
    {
      std::lock_guard lock(cache_->mutex);
      if (cache_->wanted.contains(key)) continue;
      cache_->wanted.insert(key);
    }
    // Captures the shared cache, not `this`, so the work may outlive the manager.
    foundation::DispatchQueue::global().async([cache = cache_, asset, targetSize, contentMode, key] {
      {
        std::lock_guard lock(cache->mutex);
        // Spares the drawing when caching was stopped before this block ran.
        if (!cache->wanted.contains(key)) return;
      }
      const QImage picture = drawPicture(*asset, targetSize, contentMode, nullptr);
      std::lock_guard lock(cache->mutex);
      if (picture.isNull()) {
        // Left in place, the key would make every later call skip this picture.
        cache->wanted.remove(key);  // a later call may try again
      } else if (cache->wanted.contains(key)) {
        // Checked again because caching may have stopped during the drawing.
        cache->pictures.insert(key, picture);
      }
    });
  }
}

void CachingImageManager::stopCachingImages(const std::vector<AssetPointer>& assets, QSizeF targetSize,
                                            ContentMode contentMode, const ImageRequestOptions&) {
  std::lock_guard lock(cache_->mutex);
  for (const AssetPointer& asset : assets) {
    const QString key = keyFor(*asset, targetSize, contentMode);
    cache_->wanted.remove(key);
    cache_->pictures.remove(key);
  }
}

void CachingImageManager::stopCachingImagesForAllAssets() {
  std::lock_guard lock(cache_->mutex);
  cache_->wanted.clear();
  cache_->pictures.clear();
}

}  // namespace platform::photos
