#include "platform/image/ImageLoader.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileCache.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/ImageOperations.h"
#include "platform/net/ApplicationSession.h"
#include "platform/net/URLSession.h"
#include "platform/net/URLSessionTask.h"

#include <QHash>
#include <QImage>

#include <mutex>
#include <utility>

namespace platform::image {

using foundation::DispatchQueue;
using foundation::Error;

struct ImageLoader::Shared {
  std::shared_ptr<foundation::FileCache> cache;
  std::shared_ptr<DispatchQueue> readQueue;
  std::shared_ptr<DispatchQueue> writeQueue;
};

// The loader's main-thread state. Work queued for a load holds it weakly and acts
// only while the load's URL is still the one being loaded.
struct ImageLoader::State {
  QUrl imageURLLoading;
  CompletionHandler handler;
  std::shared_ptr<net::URLSessionTask> connection;
};

namespace {

QString cacheKey(const QUrl& url) { return QString::fromUtf8(url.toEncoded()); }

// Pictures have a session of their own: the program's session carries streams and
// downloads that seldom leave it idle, and an idle session is when connections go.
net::ApplicationSession pictureSession;

// Covers, avatars and thumbnails: nothing the screens show needs a longer edge or a larger file.
constexpr int maximumPictureSide = 2048;
constexpr qint64 maximumPictureBytes = 16 * 1024 * 1024;

Image decoded(const QByteArray& bytes) {
  QImage bitmap = ImageDecoder::decode(bytes, maximumPictureSide);
  return bitmap.isNull() ? Image() : Image(std::move(bitmap));
}

Image scaledIfAsked(const Image& image, bool scale, QSizeF size) {
  return scale && !size.isEmpty() ? ImageLoader::image(image, size) : image;
}

}  // namespace

ImageLoader::Shared& ImageLoader::sharedFor(const Configuration& configuration) {
  // One cache and one pair of queues per kind of loader, for the life of the process.
  static std::mutex mutex;
  static QHash<QString, std::shared_ptr<Shared>> instances;
  std::lock_guard lock(mutex);
  std::shared_ptr<Shared>& shared = instances[configuration.cacheName];
  if (!shared) {
    shared = std::make_shared<Shared>(Shared{
        std::make_shared<foundation::FileCache>(configuration.cacheName, configuration.capacity,
                                                configuration.expiration),
        DispatchQueue::serial(configuration.readQueueLabel), DispatchQueue::serial(configuration.writeQueueLabel)});
  }
  return *shared;
}

ImageLoader::ImageLoader(const Configuration& configuration)
    : shared_(sharedFor(configuration)), state_(std::make_shared<State>()) {}

ImageLoader::~ImageLoader() {
  state_->imageURLLoading.clear();
  cancel();
}

void ImageLoader::clearCache(const Configuration& configuration) { sharedFor(configuration).cache->clear(); }

const QUrl& ImageLoader::imageURLLoading() const { return state_->imageURLLoading; }

const ImageLoader::CompletionHandler& ImageLoader::loadCompletionImageHandler() const { return state_->handler; }

void ImageLoader::setLoadCompletionImageHandler(CompletionHandler handler) { state_->handler = std::move(handler); }

Image ImageLoader::loadImageFromCache(const QUrl& url) const {
  if (url.isEmpty()) return {};
  const std::optional<QByteArray> bytes = shared_.cache->dataForURL(cacheKey(url));
  return bytes ? decoded(*bytes) : Image();
}

void ImageLoader::loadImage(const QUrl& url, CompletionHandler handler) {
  state_->handler = std::move(handler);
  loadImageAtURL(url);
}

void ImageLoader::loadImageAtURL(const QUrl& url) {
  if (url.isEmpty()) {
    if (state_->handler) state_->handler({}, Error{noImageLinkErrorDomain, 0, {}});
    return;
  }
  // An earlier download would only deliver what no one waits for any more.
  if (state_->connection) state_->connection->cancel();
  state_->connection.reset();
  state_->imageURLLoading = url;
  const bool scale = scaleToPreferredSize_;
  const QSizeF size = constrainingSize_;
  const std::weak_ptr<State> weakState = state_;
  const Shared& shared = shared_;
  shared.readQueue->async([weakState, &shared, url, scale, size] {
    const std::optional<QByteArray> bytes = shared.cache->dataForURL(cacheKey(url));
    const Image cached = bytes ? decoded(*bytes) : Image();
    const Image image = cached.isNull() ? cached : scaledIfAsked(cached, scale, size);
    DispatchQueue::main().async([weakState, &shared, url, scale, size, image] {
      const auto state = weakState.lock();
      if (!state || state->imageURLLoading != url) return;
      if (image.isNull()) {
        download(state, shared, url, scale, size);
      } else if (state->handler) {
        state->handler(image, std::nullopt);
      }
    });
  });
}

void ImageLoader::download(const std::shared_ptr<State>& state, const Shared& shared, const QUrl& url, bool scale,
                           QSizeF size) {
  net::URLRequest request(url);
  request.timeoutSeconds = requestTimeout;
  const std::weak_ptr<State> weakState = state;
  // Hands the result to the handler, once, if the load is still the current one.
  const auto deliver = [weakState, url](const Image& image, const std::optional<Error>& error) {
    const auto current = weakState.lock();
    if (!current || current->imageURLLoading != url) return;
    current->connection.reset();
    const CompletionHandler handler = std::exchange(current->handler, {});
    if (handler) handler(image, error);
  };
  state->connection = pictureSession.session().dataTask(
      request, {},
      [deliver, &shared, url, scale, size](const net::URLResult& result) {
        if (result.error) {
          deliver({}, result.error);
          return;
        }
        // A redirected image is not taken: the answer must come from the address asked for.
        if (result.url != url) {
          deliver({}, std::nullopt);
          return;
        }
        shared.writeQueue->async([deliver, &shared, url, scale, size, bytes = result.data] {
          const Image image = decoded(bytes);
          if (!image.isNull()) shared.cache->storeData(bytes, cacheKey(url));
          const Image delivered = image.isNull() ? image : scaledIfAsked(image, scale, size);
          DispatchQueue::main().async([deliver, delivered] { deliver(delivered, std::nullopt); });
        });
      },
      maximumPictureBytes);
}

void ImageLoader::cancel() {
  state_->handler = {};
  if (state_->connection) state_->connection->cancel();
  state_->connection.reset();
}

QRectF ImageLoader::frameSize(QSizeF imageSize, QSizeF size) {
  return frameByScalingProportionallyFromSizeToSize(imageSize, size);
}

Image ImageLoader::image(const Image& image, QSizeF size) { return imageByScalingProportionallyToSize(image, size); }

}  // namespace platform::image
