/*
 * Builds Vine's API calls and media uploads and hands each out as a signal. An API call starts as
 * an endpoint record and goes to the provider, which adds the client headers and the session key
 * when the request starts. Uploads bypass the provider and go straight to the HTTP client, so
 * their requests are given their own headers here, with the key taken from the caller's user.
 * Posting joins the two routes: the media host answers each upload with a key, and the JSON post
 * names the video and the thumbnail by those keys.
 */
#include "SonbrixKit/vine/SBVineManager.h"

#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/net/SBHTTPClientResponse.h"
#include "SonbrixKit/core/net/SBMapper.h"
#include "SonbrixKit/core/net/SBProgressManager.h"
#include "platform/foundation/DispatchQueue.h"

#include <QFileInfo>

using platform::net::URLRequest;
using platform::reactive::Signal;

namespace {

// The leading slash is added when absent, so "channels/featured" and "/channels/featured" give the
// same path.
std::shared_ptr<SBEndpoint> apiRequest(const QString& method, const QString& path) {
  auto record = std::make_shared<SBEndpoint>();
  record->setHTTPMethod(method);
  record->setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
  return record;
}

// Encodes everything but unreserved characters, so a typed value cannot end its form field early:
// "a&b=c" becomes "a%26b%3Dc", and "+" becomes "%2B" instead of being read as a space.
QByteArray formValue(const QString& text) { return QUrl::toPercentEncoding(text); }

// An upload whose answer named no file cannot be posted: the post needs both keys.
platform::foundation::Error missingUploadKey() {
  return SBErrorDomain::root().message(QStringLiteral("Vine"),
                                       QStringLiteral("Vine did not accept the upload, please try again later"));
}

}  // namespace

SBVineManager::SBVineManager(std::shared_ptr<SBVineProvider> provider, std::shared_ptr<SBHTTPClient> client,
                             QUrl mediaHost)
    : provider_(std::move(provider)), client_(std::move(client)), mediaHost_(std::move(mediaHost)) {}

Signal SBVineManager::channels() const {
  auto record = apiRequest(QStringLiteral("GET"), QStringLiteral("channels/featured"));
  record->setMapper(SBMapper::mapModel<SBVineChannels>());
  return provider_->request(record);
}

// Maps the answer without judging it: a refusal that still parses arrives as a user too, so
// SBVineSession checks isSignedIn() before it takes the user over.
Signal SBVineManager::loginWithUserName(const QString& userName, const QString& password) const {
  auto record = apiRequest(QStringLiteral("POST"), QStringLiteral("/users/authenticate"));
  record->setHeader(QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded; charset=utf-8"));
  record->setBody("username=" + formValue(userName) + "&password=" + formValue(password));
  record->setMapper(SBMapper::mapModel<SBVineUser>());
  return provider_->request(record);
}

// Sets no mapper, since SBVineSession ignores the value and waits only for completion or an error
// before it posts. The key to check is the one the provider holds when the request starts.
Signal SBVineManager::validateSession() const {
  return provider_->request(apiRequest(QStringLiteral("GET"), QStringLiteral("/users/me")));
}

Signal SBVineManager::deleteAuthentication(const std::shared_ptr<const SBVineUser>& user) const {
  // The key is copied at the call, while the user is still at hand: SBVineSession::logout clears
  // the provider's key right after subscribing, and a request built later would otherwise carry
  // none.
  return Signal::defer([provider = provider_, key = user ? user->key : QString()] {
    auto record = apiRequest(QStringLiteral("DELETE"), QStringLiteral("/users/authenticate"));
    if (!key.isEmpty()) record->setHeader(QStringLiteral("vine-session-id"), key);
    return provider->request(record);
  });
}

URLRequest SBVineManager::createBaseUrlRequest(const QString& key, const QString& type) const {
  URLRequest request;
  request.method = "PUT";
  request.headers = {{"Host", mediaHost_.host().toUtf8()},
                     {"Proxy-Connection", "keep-alive"},
                     {"Connection", "keep-alive"},
                     {"Content-Type", type.toUtf8()},
                     {"X-Vine-Client", SBVineProvider::clientName.toUtf8()},
                     {"Accept-Language", "en-US;q=1"},
                     {"Accept", "*/*"},
                     {"Accept-Encoding", "gzip, deflate"},
                     {"vine-session-id", key.toUtf8()},
                     {"User-Agent", SBVineProvider::userAgent.toUtf8()}};
  request.credentialHeaders = {"vine-session-id"};
  return request;
}

URLRequest SBVineManager::mediaUploadRequest(const QString& key, const QString& type, const QUrl& file,
                                             const QString& path) const {
  URLRequest request = createBaseUrlRequest(key, type);
  const QFileInfo info(file.toLocalFile());
  // QFileInfo reports size 0 for a file that does not exist, so a length is announced only for a
  // readable one.
  if (info.isReadable()) request.headers.append({"Content-Length", QByteArray::number(info.size())});
  // The path begins with a slash, so resolving it replaces any path in the media host's URL and
  // keeps the scheme, host and port.
  request.url = mediaHost_.resolved(QUrl(path));
  return request;
}

URLRequest SBVineManager::requestPostVideoWithURL(const QString& identifier, const QString& key,
                                                  const QUrl& video) const {
  return mediaUploadRequest(key, QStringLiteral("video/mp4"), video,
                            QStringLiteral("/upload/videos/%1.mp4").arg(identifier));
}

URLRequest SBVineManager::requestPostThumbnailWithIdentifier(const QString& identifier, const QString& key,
                                                             const QUrl& thumbnail) const {
  return mediaUploadRequest(key, QStringLiteral("image/jpeg"), thumbnail,
                            QStringLiteral("/upload/thumbs/%1.mp4.jpg").arg(identifier));
}

QString SBVineManager::extractUrl(const SBHTTPClientResponse& response) {
  return QString::fromUtf8(response.httpResponse().header("X-Upload-Key"));
}

Signal SBVineManager::upload(const URLRequest& request, const QUrl& file, std::function<void(double)> progress,
                             double from, double to) const {
  // Progress is posted to the main queue, so the callback runs there whichever thread reports it;
  // an empty callback is skipped.
  auto manager = std::make_shared<SBProgressManager>(from, to, [progress](double value) {
    if (progress) platform::foundation::DispatchQueue::main().async([progress, value] { progress(value); });
  });
  // Turns the response into its upload key, which is the value callers get. A value of another
  // type yields a null response and ends in the same error as an answer without the header.
  return client_->upload(request, file.toLocalFile(), manager).flattenMap([](const QVariant& value) {
    const auto response = value.value<std::shared_ptr<SBHTTPClientResponse>>();
    const QString key = response ? extractUrl(*response) : QString();
    return key.isEmpty() ? Signal::error(missingUploadKey()) : Signal::value(key);
  });
}

Signal SBVineManager::postVideoURL(const QUrl& video, const QUrl& thumbnail, const QString& description,
                                   const SBVineChannel& channel, std::function<void(double)> progress,
                                   const std::shared_ptr<const SBVineUser>& user) const {
  const QString key = user ? user->key : QString();
  const URLRequest videoRequest = requestPostVideoWithURL(uploadIdentifier, key, video);
  const URLRequest thumbnailRequest = requestPostThumbnailWithIdentifier(uploadIdentifier, key, thumbnail);
  // Only the id is kept: the channel is a reference that may be gone by the time the post is
  // built.
  const qint64 channelId = channel.channelId;
  // Built here but subscribed to only once the video's key has arrived, so its progress carries on
  // from 0.7 where the video's stopped.
  const Signal thumbnailUpload = upload(thumbnailRequest, thumbnail, progress, 0.7, 0.9);
  return upload(videoRequest, video, progress, 0, 0.7)
      .flattenMap([thumbnailUpload, provider = provider_, description, channelId](const QVariant& videoKey) {
        // Nested so that both keys are in reach when the post is built. An error from either
        // upload skips the post. Progress stops at 0.9, as the post itself reports none.
        return thumbnailUpload.flattenMap([provider, description, channelId, videoKey](const QVariant& thumbKey) {
          auto record = apiRequest(QStringLiteral("POST"), QStringLiteral("/posts"));
          record->setHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8"));
          record->setJson(QVariantMap{{QStringLiteral("channelId"), channelId},
                                      {QStringLiteral("thumbnailUrl"), thumbKey},
                                      {QStringLiteral("videoUrl"), videoKey},
                                      {QStringLiteral("description"), description},
                                      {QStringLiteral("entities"), QVariantList()}});
          return provider->request(record);
        });
      });
}
