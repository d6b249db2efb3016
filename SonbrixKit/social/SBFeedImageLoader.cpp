/*
 * Loads feed pictures, through a resize service when a pixel size is set and the configuration
 * names a host. The form with a handler stores it and then starts the load, which rewrites the URL
 * before the base loader gets it. The form that returns a signal makes a loader for each
 * subscription and can replace a failed picture with a named default one.
 */
#include "SonbrixKit/social/SBFeedImageLoader.h"

#include "SonbrixKit/core/SBLogger.h"
#include "SonbrixKit/core/SBServiceConfiguration.h"
#include "SonbrixKit/social/SBImageExtensions.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/reactive/Disposable.h"
#include "platform/reactive/Subscriber.h"

using platform::foundation::Error;
using platform::image::Image;
using platform::reactive::Disposable;
using platform::reactive::Signal;
using platform::reactive::Subscriber;

const SBFeedImageLoader::Configuration SBFeedImageLoader::configuration{
    QStringLiteral("TempSonbrixFeedImages"), 150, 86400, QStringLiteral("com.sonbrix.feedimageread"),
    QStringLiteral("com.sonbrixed.feedimagewrite")};

// Puts the whole original address behind the service's path: a base path of `/img` and 320 by 320
// pixels give `/img/resize/320x320/` followed by the address. An empty size, an address that does
// not start with "http" or a service without a host returns `url` unchanged. Fractions of a pixel
// are cut off.
QUrl sbResizedImageURL(const QUrl& url, QSizeF pixels) {
  const QString address = QString::fromUtf8(url.toEncoded());
  if (pixels.isEmpty() || !address.startsWith(QStringLiteral("http"))) return url;
  QUrl service(SBServiceConfiguration::load(platform::foundation::UserDefaults::standard()).imageResizeBaseURL);
  if (service.host().isEmpty()) return url;
  service.setScheme(QStringLiteral("https"));
  QString path = service.path();
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  path += QStringLiteral("resize/%1x%2/").arg(int(pixels.width())).arg(int(pixels.height())) + address;
  // Decoded mode escapes the address's "?" and "#", so all of it stays one path component.
  service.setPath(path, QUrl::DecodedMode);
  return service;
}

void SBFeedImageLoader::loadImage(const QUrl& url, CompletionHandler handler) {
  // Stored before the load starts, so that even an immediate answer finds its handler.
  setLoadCompletionImageHandler(std::move(handler));
  loadImageAtURL(url);
}

void SBFeedImageLoader::loadImageAtURL(const QUrl& url) {
  ImageLoader::loadImageAtURL(sbResizedImageURL(url, optimalSize_));
}

Signal SBFeedImageLoader::loadImage(const QUrl& url, const QString& defaultImageName) {
  if (url.isEmpty()) return Signal::value(QVariant::fromValue(sb_PNGImageNamed(defaultImageName).uprightBitmap()));
  return Signal::create([url, defaultImageName](const Subscriber& subscriber) {
    auto loader = std::make_shared<SBFeedImageLoader>();
    loader->loadImage(url, [subscriber, url, defaultImageName](const Image& image, const std::optional<Error>& error) {
      if (!error && !image.isNull()) {
        subscriber.sendNext(QVariant::fromValue(image.uprightBitmap()));
        subscriber.sendCompleted();
        return;
      }
      // A load can also end with a null picture and no error; it then gets this substitute error,
      // so both cases take the same path below.
      const Error failure = error.value_or(Error{QStringLiteral("co.sonbrix.SBFeedImageLoader"), -1, {}});
      // Without a default name the subscriber gets the error. With one the failure is only logged,
      // and the subscriber sees a normal picture and completion.
      if (defaultImageName.isEmpty()) {
        subscriber.sendError(failure);
        return;
      }
      SBLog("ERROR", QStringLiteral("Failed to get image %1 error: %2").arg(url.toString(), failure.description()));
      subscriber.sendNext(QVariant::fromValue(sb_PNGImageNamed(defaultImageName).uprightBitmap()));
      subscriber.sendCompleted();
    });
    // This capture keeps the loader alive while the subscription lasts, as the handler does not
    // hold it; disposing cancels the load.
    return Disposable::action([loader] { loader->cancel(); });
  });
}
