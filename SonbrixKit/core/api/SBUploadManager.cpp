/*
 * Sends files over HTTP, either whole in one request or as consecutive byte ranges. The public
 * calls funnel into `uploadWhole`, or into `multipart` and its `partStep`, and both paths end in
 * `send`, which adds the tokens and hands the request to the HTTP client. The signals capture the
 * shared `Context` instead of the manager, so they still run after the manager is gone. `send`
 * logs each failed attempt; where a `retry` follows it, the analytics event is tracked after that
 * retry and so only for the final failure.
 */
#include "SonbrixKit/core/api/SBUploadManager.h"

#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/api/SBUploadFailureReport.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/net/SBHTTPClientResponse.h"
#include "SonbrixKit/core/records/SBContent.h"
#include "SonbrixKit/core/records/SBPhotoContent.h"
#include "SonbrixKit/core/records/SBPhotoResult.h"
#include "SonbrixKit/core/records/SBUploadContent.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/records/SBVideoResult.h"

#include <QDateTime>

using platform::foundation::Error;
using platform::net::URLRequest;
using platform::reactive::Signal;

struct SBUploadManager::Context {
  // These three are set in the manager's constructor and not replaced afterwards, so they are read
  // without the mutex.
  std::shared_ptr<SBHTTPClient> httpClient;
  std::shared_ptr<const SBRequestBuilder> requestBuilder;
  std::shared_ptr<SBFileManager> fileManager;
  // Guards the two strings below and nothing else; mutable because the signals hold the context as
  // const.
  mutable std::mutex mutex;
  QString consumerKey;
  QString accessToken;
};

namespace {

const QByteArray authorizationHeader = QByteArrayLiteral("Authorization");
const QByteArray contentRangeHeader = QByteArrayLiteral("Content-Range");

// Fills in the scheme's default so that an https URL without a port equals one that names 443.
int effectivePort(const QUrl& url) { return url.port(url.scheme() == QLatin1String("https") ? 443 : 80); }

// An empty `a` matches nothing, so with no base URL configured `send` adds no token. Another port
// is another origin: the same https host on 8443 does not match 443.
bool isSameOrigin(const QUrl& a, const QUrl& b) {
  return !a.isEmpty() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
         a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

// Header names are compared without regard to case, and the first match wins. A missing header
// gives a null array, which `addHeaderUnlessPresent` tells apart from a header present with an
// empty value.
QByteArray headerValue(const URLRequest& request, const QByteArray& name) {
  for (const auto& [key, value] : request.headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

// A header the caller set stays as it is, and an empty value adds nothing, so an empty access
// token adds no user token header.
void addHeaderUnlessPresent(URLRequest& request, const QByteArray& name, const QString& value) {
  if (value.isEmpty() || !headerValue(request, name).isNull()) return;
  request.headers.append({name, value.toUtf8()});
}

// A caller without a progress manager still gets parts that split a range.
std::shared_ptr<SBProgressManager> orSilent(std::shared_ptr<SBProgressManager> progressManager) {
  // `partStep` dereferences the manager without a check, so a null one has to be replaced before
  // it gets there.
  return progressManager ? progressManager : std::make_shared<SBProgressManager>(0.0, 1.0, nullptr);
}

// Only observes the error, which still reaches the subscriber. Nested uses each write a line: a
// part that fails twice gives two lines from `send` and one from `multipart`.
Signal logFailure(const Signal& signal, const QString& format) {
  return signal.doError(
      [format](const Error& error) { SBLog("ERROR", format.arg(SBUploadFailureReport::logText(error))); });
}

Signal responseBody(const Signal& responses) {
  return responses.map([](const QVariant& response) {
    const auto answer = response.value<std::shared_ptr<SBHTTPClientResponse>>();
    return answer ? answer->responseObject() : QVariant();
  });
}

// `result` may be null and then gives an empty video id. "part" is the byte offset, not the index:
// the third part of a file reports 10485760 (2 x 5242880). "timeout" is the whole seconds since
// progress was last reported.
QVariantMap partFailureProperties(const SBResult* result, const QString& contentType, const SBFilePart& part,
                                  const SBProgressManager& progress) {
  return {
      {QStringLiteral("videoId"), result ? result->videoId() : QString()},
      {QStringLiteral("type"), contentType},
      {QStringLiteral("size"), part.partLength()},
      {QStringLiteral("part"), part.startLocation()},
      {QStringLiteral("totalBytes"), progress.totalBytes()},
      {QStringLiteral("totalBytesExpected"), progress.totalBytesExpected()},
      {QStringLiteral("timeout"), progress.lastReportTime().secsTo(QDateTime::currentDateTimeUtc())},
      {QStringLiteral("rangeText"), progress.rangeText()},
  };
}

}  // namespace

SBUploadManager::SBUploadManager(std::shared_ptr<SBHTTPClient> httpClient,
                                 std::shared_ptr<const SBRequestBuilder> requestBuilder,
                                 std::shared_ptr<SBFileManager> fileManager)
    : context_(std::make_shared<Context>()) {
  context_->httpClient = std::move(httpClient);
  context_->requestBuilder = std::move(requestBuilder);
  context_->fileManager = std::move(fileManager);
}

QString SBUploadManager::accessToken() const {
  std::lock_guard lock(context_->mutex);
  return context_->accessToken;
}

void SBUploadManager::setAccessToken(const QString& token) {
  std::lock_guard lock(context_->mutex);
  context_->accessToken = token;
}

QString SBUploadManager::consumerKey() const {
  std::lock_guard lock(context_->mutex);
  return context_->consumerKey;
}

void SBUploadManager::setConsumerKey(const QString& key) {
  std::lock_guard lock(context_->mutex);
  context_->consumerKey = key;
}

const std::shared_ptr<SBHTTPClient>& SBUploadManager::httpClient() const { return context_->httpClient; }

const std::shared_ptr<const SBRequestBuilder>& SBUploadManager::requestBuilder() const {
  return context_->requestBuilder;
}

const std::shared_ptr<SBFileManager>& SBUploadManager::fileManager() const { return context_->fileManager; }

// Deferred, so the tokens added are those held at subscription and not those at the time of the
// call.
Signal SBUploadManager::send(const ContextPointer& context, URLRequest request, const QUrl& file,
                             std::shared_ptr<SBProgressManager> progressManager, platform::net::FileRange range) {
  return logFailure(Signal::defer([context, request, file, progressManager, range]() mutable {
                      if (isSameOrigin(context->httpClient->baseURL(), request.url)) {
                        // The lock ends with this block, before the transfer starts, so a long
                        // upload does not hold up the token setters.
                        std::lock_guard lock(context->mutex);
                        addHeaderUnlessPresent(request, authorizationHeader,
                                               QStringLiteral("x-token ") + context->consumerKey);
                        addHeaderUnlessPresent(request, SBHTTPClient::userTokenHeader, context->accessToken);
                      }
                      return context->httpClient->upload(request, file.toLocalFile(), progressManager, range);
                    }),
                    QStringLiteral("Failed to upload : %1"));
}

Signal SBUploadManager::upload(const URLRequest& request, const QUrl& file,
                               std::shared_ptr<SBProgressManager> progressManager) const {
  return send(context_, request, file, std::move(progressManager));
}

Signal SBUploadManager::uploadWhole(const QUrl& file, const QString& contentType, const QUrl& uploadURL,
                                    std::shared_ptr<SBProgressManager> progressManager) const {
  // Built inside the deferral, so a `retry` around this signal builds a fresh request and `send`
  // reads the current tokens again.
  return Signal::defer([context = context_, file, contentType, uploadURL, progressManager] {
    const URLRequest request = context->requestBuilder->buildRequestFromFile(file, contentType, uploadURL);
    return send(context, request, file, progressManager);
  });
}

// `content` and `result` are read here, before any subscription, so neither may be null.
Signal SBUploadManager::uploadThumbnail(std::shared_ptr<const SBVideoContent> content,
                                        std::shared_ptr<const SBVideoResult> result,
                                        std::shared_ptr<SBProgressManager> progressManager) const {
  SBLog("INFO", QStringLiteral("Uploading thumbnail"));
  const QUrl file = content->thumbnailUrl;
  // The order matters: `retry(1)` swallows the first error and subscribes once more, so `doError`
  // behind it tracks only the second failure. In front of it, one bad thumbnail would be tracked
  // twice.
  return uploadWhole(file, content->thumbnailContentType, result->thumbnailPrivateUrl(), progressManager)
      .retry(1)
      .doError([file, result, fileHandle = context_->fileManager->fileHandle()](const Error& error) {
        SBUploadFailureReport::track({{QStringLiteral("videoId"), result->videoId()},
                                      {QStringLiteral("type"), QStringLiteral("thumbnail")},
                                      {QStringLiteral("size"), fileHandle->lengthOfFile(file)}},
                                     error);
      })
      .ignoreValues();
}

Signal SBUploadManager::uploadPhoto(std::shared_ptr<const SBPhotoContent> content,
                                    std::shared_ptr<const SBPhotoResult> result,
                                    std::shared_ptr<SBProgressManager> progressManager) const {
  SBLog("INFO", QStringLiteral("Uploading photo"));
  // There is no retry or analytics event here: the first failure is logged by `send` and ends the
  // signal.
  return uploadWhole(content->photoURL, content->photoContentType, result->photoPrivateUrl(), progressManager)
      .ignoreValues();
}

Signal SBUploadManager::uploadOriginalPhoto(std::shared_ptr<const SBPhotoContent> content,
                                            std::shared_ptr<const SBPhotoResult> result,
                                            std::shared_ptr<SBProgressManager> progressManager) const {
  SBLog("INFO", QStringLiteral("Uploading original photo"));
  return uploadWhole(content->orignalPhotoURL, content->originalPhotoContentType, result->originalPhotoPrivateUrl(),
                     progressManager)
      .ignoreValues();
}

Signal SBUploadManager::uploadContent(std::shared_ptr<const SBUploadContent> content, const QUrl& uploadPath,
                                      std::shared_ptr<SBProgressManager> progressManager) const {
  return responseBody(uploadWhole(content->contentUrl, content->contentType, uploadPath, progressManager));
}

Signal SBUploadManager::uploadVideo(std::shared_ptr<const SBVideoContent> content,
                                    std::shared_ptr<const SBVideoResult> result,
                                    std::shared_ptr<SBProgressManager> progressManager) const {
  SBLog("INFO", QStringLiteral("Uploading video"));
  const auto video = SBUploadContent::from(content->videoUrl, content->videoContentType);
  return uploadMultipart(video, result->videoPrivateUrl(), result, std::move(progressManager), QString())
      .ignoreValues();
}

Signal SBUploadManager::uploadAppdata(std::shared_ptr<const SBContent> content, std::shared_ptr<const SBResult> result,
                                      std::shared_ptr<SBProgressManager> progressManager) const {
  SBLog("INFO", QStringLiteral("Uploading appdata"));
  QUrl target = result->descriptionUrl();
  // Resolving a relative path replaces everything after the last slash. With the slash, `/posts/7`
  // becomes `/posts/7/app-data/sound`; without it, the result would be `/posts/app-data/sound`.
  if (!target.path().endsWith(QLatin1Char('/'))) target.setPath(target.path() + QLatin1Char('/'));
  target = target.resolved(QUrl(appdataPath));
  // A null `appdataContent` is allowed and gives no parts. An empty list of answers makes the
  // lookup below ask for index -1, for which `QList::value` returns an invalid QVariant.
  const Signal answers =
      responseBody(uploadMultipart(content->appdataContent, target, result, progressManager, appdataAcceptType));
  // Only the last part's answer describes the whole file.
  return answers.collect().map(
      [](const QVariant& bodies) { return bodies.toList().value(bodies.toList().size() - 1); });
}

Signal SBUploadManager::uploadMultipart(std::shared_ptr<const SBUploadContent> content, const QUrl& uploadURL,
                                        std::shared_ptr<const SBResult> result,
                                        std::shared_ptr<SBProgressManager> progressManager,
                                        const QString& accept) const {
  return multipart(context_, std::move(content), uploadURL, std::move(result), orSilent(std::move(progressManager)),
                   accept);
}

Signal SBUploadManager::multipart(const ContextPointer& context, std::shared_ptr<const SBUploadContent> content,
                                  const QUrl& uploadURL, std::shared_ptr<const SBResult> result,
                                  std::shared_ptr<SBProgressManager> progressManager, const QString& accept) {
  return logFailure(Signal::defer([context, content, uploadURL, result, progressManager, accept] {
                      if (!content) return Signal::empty();
                      // The file is split at subscription, so its size is taken then and not at
                      // the call. A 12000000-byte file makes parts of 5242880, 5242880 and 1514240
                      // bytes.
                      const auto parts = context->fileManager->splitFileIntoParts(content->contentUrl, partSize);
                      QList<Signal> steps;
                      for (std::size_t i = 0; i < parts.size(); ++i) {
                        steps << partStep(context, parts[i], unsigned(i), unsigned(parts.size()), content, uploadURL,
                                          result, progressManager, accept);
                      }
                      // Subscribes to a step only after the one before it has completed, and an
                      // error stops the rest; since `partStep` is deferred, a later part does no
                      // work until its turn.
                      return Signal::concat(steps);
                    }),
                    QStringLiteral("Failed to upload part : %1"));
}

Signal SBUploadManager::partStep(const ContextPointer& context, std::shared_ptr<SBFilePart> part, unsigned index,
                                 unsigned count, std::shared_ptr<const SBUploadContent> content, const QUrl& uploadURL,
                                 std::shared_ptr<const SBResult> result,
                                 std::shared_ptr<SBProgressManager> progressManager, const QString& accept) {
  return Signal::defer([=] {
    SBLog("INFO", QStringLiteral("Uploading part %1").arg(index));
    const URLRequest request =
        context->requestBuilder->buildRequestFromPart(*part, content->contentType, accept, uploadURL);
    // `index` counts from 0 but the progress call gets it from 1: the first of three parts passes
    // 1 and 3.
    const auto partProgress = progressManager->convertToPartialProgressForPart(index + 1, count);
    partProgress->setRangeText(QString::fromUtf8(headerValue(request, contentRangeHeader)));
    const platform::net::FileRange range{qint64(part->startLocation()), qint64(part->partLength())};
    // A file that shrank after it was split no longer holds this part.
    const Signal sent = part->isWhole() ? send(context, request, part->originalFile(), partProgress, range).retry(1)
                                        : Signal::error(SBError::couldNotCreateFile());
    // Comes after the retry, so a part that fails twice is tracked once. The error for a part that
    // no longer fits its file is tracked too, without any attempt to send.
    return sent.doError([=](const Error& error) {
      SBUploadFailureReport::track(partFailureProperties(result.get(), content->contentType, *part, *partProgress),
                                   error);
    });
  });
}
