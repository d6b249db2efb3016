#pragma once

#include "platform/foundation/Error.h"
#include "platform/image/Image.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace platform::foundation {
class DispatchQueue;
}
namespace platform::net {
class URLSessionTask;
}

namespace platform::image {

// Loads one remote image at a time: from its disk cache when the entry is fresh,
// else over the network, then into the cache. A newer load replaces the older one,
// whose results are dropped. Used on the main thread; the cache is read on a serial
// read queue and images are decoded and stored on a serial write queue, both shared
// by every loader of one cache. Every loader downloads through one session of
// pictures only, whose connections go once pictures stop coming. Handlers run on
// the main thread.
class ImageLoader {
 public:
  // (image, none) on success, (none, error) when the download fails or there is no
  // address, (none, none) when the bytes are not an image.
  using CompletionHandler = std::function<void(const Image& image, const std::optional<foundation::Error>& error)>;

  static inline const QString noImageLinkErrorDomain = QStringLiteral("QXQLMNoImageLink");
  static constexpr double requestTimeout = 120;

  // Which cache and queues a kind of loader uses.
  struct Configuration {
    QString cacheName;
    quint64 capacity;
    double expiration;
    QString readQueueLabel;
    QString writeQueueLabel;
  };

  virtual ~ImageLoader();
  ImageLoader(const ImageLoader&) = delete;
  ImageLoader& operator=(const ImageLoader&) = delete;

  // The fresh cached image of `url`, decoded; null when there is none.
  Image loadImageFromCache(const QUrl& url) const;
  void loadImage(const QUrl& url, CompletionHandler handler);
  void loadImageAtURL(const QUrl& url);
  // Drops the handler and stops the download; `imageURLLoading` stays.
  void cancel();

  // The aspect-fit frame of an image of `imageSize` in `size`, single-precision floored.
  static QRectF frameSize(QSizeF imageSize, QSizeF size);
  // `image` drawn into that frame on a canvas of `size`; null when it cannot be drawn.
  static Image image(const Image& image, QSizeF size);

  const QUrl& imageURLLoading() const;
  const CompletionHandler& loadCompletionImageHandler() const;
  void setLoadCompletionImageHandler(CompletionHandler handler);
  bool scaleToPreferredSize() const { return scaleToPreferredSize_; }
  void setScaleToPreferredSize(bool scale) { scaleToPreferredSize_ = scale; }
  QSizeF constrainingSize() const { return constrainingSize_; }
  void setConstrainingSize(QSizeF size) { constrainingSize_ = size; }

 protected:
  explicit ImageLoader(const Configuration& configuration);
  static void clearCache(const Configuration& configuration);

 private:
  struct Shared;
  struct State;
  static Shared& sharedFor(const Configuration& configuration);
  static void download(const std::shared_ptr<State>& state, const Shared& shared, const QUrl& url, bool scale,
                       QSizeF size);

  Shared& shared_;
  // Shared with the work queued for a load, which finds it gone once the loader is.
  std::shared_ptr<State> state_;
  bool scaleToPreferredSize_ = false;
  QSizeF constrainingSize_;
};

}  // namespace platform::image
