/*
 * Loads pictures through a shared cache configuration, rewriting each address for the resize
 * service first. Both load methods end in the same rewrite, which uses the optimal size held at
 * that moment.
 */
#include "SonbrixKit/social/widgets/SBFeedImageLoader.h"

#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "platform/foundation/UserDefaults.h"

const SBFeedImageLoader::Configuration SBFeedImageLoader::configuration{
    QStringLiteral("TempSonbrixFeedImages"), 150, 86400, QStringLiteral("com.sonbrix.feedimageread"),
    QStringLiteral("com.sonbrixed.feedimagewrite")};

QUrl sbResizedImageURL(const QUrl& url, QSizeF pixels) {
  const QString address = QString::fromUtf8(url.toEncoded());
  // isEmpty holds when either side is zero or less, so both dimensions are needed for a resize.
  if (pixels.isEmpty() || !address.startsWith(QStringLiteral("http"))) return url;
  QUrl service(SBServiceConfiguration::load(platform::foundation::UserDefaults::standard()).imageResizeBaseURL);
  if (service.host().isEmpty()) return url;
  service.setScheme(QStringLiteral("https"));
  QString path = service.path();
  // A base path of "/v1" and a size of 140 by 140 give "/v1/resize/140x140/" before the address.
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  path += QStringLiteral("resize/%1x%2/").arg(int(pixels.width())).arg(int(pixels.height())) + address;
  // Decoded mode escapes the address's "?" and "#", so all of it stays one path component.
  service.setPath(path, QUrl::DecodedMode);
  return service;
}

void SBFeedImageLoader::loadImage(const QUrl& url, CompletionHandler handler) {
  // The handler is set before the load starts, so it is in place however soon the load ends.
  setLoadCompletionImageHandler(std::move(handler));
  loadImageAtURL(url);
}

void SBFeedImageLoader::loadImageAtURL(const QUrl& url) {
  ImageLoader::loadImageAtURL(sbResizedImageURL(url, optimalSize_));
}
