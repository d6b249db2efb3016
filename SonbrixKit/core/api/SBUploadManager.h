#pragma once

#include "SonbrixKit/core/foundation/SBFileManager.h"
#include "SonbrixKit/core/net/SBHTTPClient.h"
#include "SonbrixKit/core/net/SBProgressManager.h"
#include "platform/net/URLSession.h"
#include "platform/reactive/Signal.h"

#include <QString>
#include <QUrl>

#include <memory>

class SBContent;
class SBPhotoContent;
class SBPhotoResult;
class SBRequestBuilder;
class SBResult;
struct SBUploadContent;
class SBVideoContent;
class SBVideoResult;

// Puts the files of a post to the addresses the service gave for them: small files
// in one request, the video and the app-data file in consecutive parts of
// `partSize` bytes, each part cut into a temporary file just before it is sent and
// removed when its step ends, however it ends. Every operation returns a cold
// signal that reads and sends nothing until it is subscribed; disposing of it
// cancels the transfer. Parts are never sent in parallel.
//
// The service's client token and the user's token go only to the service's own
// origin (the HTTP client's base URL): the pre-signed storage addresses of a post's
// files carry their own signature and get neither.
class SBUploadManager {
 public:
  static constexpr quint64 partSize = 5242880;
  static inline const QString appdataAcceptType =
      QStringLiteral("application/vnd.pavrell.app-data+json; version=1.0; charset=UTF-8");
  static inline const QString appdataPath = QStringLiteral("app-data/sound");

  SBUploadManager(std::shared_ptr<SBHTTPClient> httpClient, std::shared_ptr<const SBRequestBuilder> requestBuilder,
                  std::shared_ptr<SBFileManager> fileManager);

  // The signed-in user's access token, empty when no one is signed in. Written by
  // the session, read when an upload is subscribed; safe from any thread.
  QString accessToken() const;
  void setAccessToken(const QString& token);
  // The service's client token.
  QString consumerKey() const;
  void setConsumerKey(const QString& key);

  const std::shared_ptr<SBHTTPClient>& httpClient() const;
  const std::shared_ptr<const SBRequestBuilder>& requestBuilder() const;
  const std::shared_ptr<SBFileManager>& fileManager() const;

  // The video in parts to the result's private video URL; completes.
  platform::reactive::Signal uploadVideo(std::shared_ptr<const SBVideoContent> content,
                                         std::shared_ptr<const SBVideoResult> result,
                                         std::shared_ptr<SBProgressManager> progressManager) const;
  // The thumbnail in one request, tried twice; a second failure is tracked as
  // "[SB]Upload Failed". Completes.
  platform::reactive::Signal uploadThumbnail(std::shared_ptr<const SBVideoContent> content,
                                             std::shared_ptr<const SBVideoResult> result,
                                             std::shared_ptr<SBProgressManager> progressManager) const;
  // The photo, or the full-size original, in one request; completes.
  platform::reactive::Signal uploadPhoto(std::shared_ptr<const SBPhotoContent> content,
                                         std::shared_ptr<const SBPhotoResult> result,
                                         std::shared_ptr<SBProgressManager> progressManager) const;
  platform::reactive::Signal uploadOriginalPhoto(std::shared_ptr<const SBPhotoContent> content,
                                                 std::shared_ptr<const SBPhotoResult> result,
                                                 std::shared_ptr<SBProgressManager> progressManager) const;
  // The record's app-data file in parts to the post's description URL and
  // `appdataPath`; sends the parsed JSON answer of the last part (none for a
  // record without an app-data file).
  platform::reactive::Signal uploadAppdata(std::shared_ptr<const SBContent> content,
                                           std::shared_ptr<const SBResult> result,
                                           std::shared_ptr<SBProgressManager> progressManager) const;
  // One file in one request; sends the parsed JSON answer.
  platform::reactive::Signal uploadContent(std::shared_ptr<const SBUploadContent> content, const QUrl& uploadPath,
                                           std::shared_ptr<SBProgressManager> progressManager) const;
  // Sends one std::shared_ptr<SBHTTPClientResponse>.
  platform::reactive::Signal upload(const platform::net::URLRequest& request, const QUrl& file,
                                    std::shared_ptr<SBProgressManager> progressManager) const;
  // One std::shared_ptr<SBHTTPClientResponse> per part, in order; an empty or
  // unreadable file has no parts and completes at once. A part is tried twice; its
  // second failure is tracked as "[SB]Upload Failed" and ends the upload.
  platform::reactive::Signal uploadMultipart(std::shared_ptr<const SBUploadContent> content, const QUrl& uploadURL,
                                             std::shared_ptr<const SBResult> result,
                                             std::shared_ptr<SBProgressManager> progressManager,
                                             const QString& accept) const;

 private:
  // What the signals need, shared with them so they run whoever keeps them.
  struct Context;
  using ContextPointer = std::shared_ptr<const Context>;

  // One part's step: send its range of the file (twice at most), report a final failure.
  static platform::reactive::Signal partStep(const ContextPointer& context, std::shared_ptr<SBFilePart> part,
                                             unsigned index, unsigned count,
                                             std::shared_ptr<const SBUploadContent> content, const QUrl& uploadURL,
                                             std::shared_ptr<const SBResult> result,
                                             std::shared_ptr<SBProgressManager> progressManager, const QString& accept);
  static platform::reactive::Signal send(const ContextPointer& context, platform::net::URLRequest request,
                                         const QUrl& file, std::shared_ptr<SBProgressManager> progressManager,
                                         platform::net::FileRange range = {});
  static platform::reactive::Signal multipart(const ContextPointer& context,
                                              std::shared_ptr<const SBUploadContent> content, const QUrl& uploadURL,
                                              std::shared_ptr<const SBResult> result,
                                              std::shared_ptr<SBProgressManager> progressManager,
                                              const QString& accept);
  platform::reactive::Signal uploadWhole(const QUrl& file, const QString& contentType, const QUrl& uploadURL,
                                         std::shared_ptr<SBProgressManager> progressManager) const;

  std::shared_ptr<Context> context_;
};
