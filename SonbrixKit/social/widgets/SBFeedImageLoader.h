#pragma once

#include "platform/image/ImageLoader.h"

#include <QSizeF>
#include <QUrl>

// The loader of the social screens' pictures, over the "TempSonbrixFeedImages" cache
// (150 entries, one day). With an optimal size it asks the resize service for the
// picture at that size.
class SBFeedImageLoader : public platform::image::ImageLoader {
 public:
  static const Configuration configuration;

  SBFeedImageLoader() : ImageLoader(configuration) {}
  static void clearCache() { ImageLoader::clearCache(configuration); }

  void loadImage(const QUrl& url, CompletionHandler handler);
  void loadImageAtURL(const QUrl& url);

  QSizeF optimalSize() const { return optimalSize_; }
  void setOptimalSize(QSizeF pixels) { optimalSize_ = pixels; }

 private:
  QSizeF optimalSize_;
};

// `url` as the resize service delivers it at `pixels` (cut to whole pixels): the
// service's "resize/<w>x<h>" path followed by the whole address as one more path
// component. Addresses that do not begin with "http", a zero size, or no configured
// service leave `url` unchanged.
QUrl sbResizedImageURL(const QUrl& url, QSizeF pixels);
