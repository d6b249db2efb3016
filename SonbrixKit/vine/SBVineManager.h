#pragma once

#include "SonbrixKit/core/net/SBHTTPClient.h"
#include "SonbrixKit/vine/SBVineProvider.h"
#include "SonbrixKit/vine/SBVineRecords.h"
#include "platform/net/URLSession.h"
#include "platform/reactive/Signal.h"

#include <QUrl>

#include <functional>
#include <memory>

class SBHTTPClientResponse;

// One operation per Vine request. API requests go through the provider; the two
// media uploads are plain requests to the media host.
class SBVineManager {
 public:
  // The version both upload paths are filled with.
  static inline const QString uploadIdentifier = QStringLiteral("1.4.7");

  SBVineManager(std::shared_ptr<SBVineProvider> provider, std::shared_ptr<SBHTTPClient> client, QUrl mediaHost);

  const std::shared_ptr<SBVineProvider>& provider() const { return provider_; }

  // std::shared_ptr<SBVineChannels>.
  platform::reactive::Signal channels() const;
  // std::shared_ptr<SBVineUser>, as answered.
  platform::reactive::Signal loginWithUserName(const QString& userName, const QString& password) const;
  platform::reactive::Signal validateSession() const;
  platform::reactive::Signal deleteAuthentication(const std::shared_ptr<const SBVineUser>& user) const;
  // Uploads the video (progress 0 to 0.7), then the thumbnail (0.7 to 0.9), then
  // creates the post with the keys the media host gave; sends the post's parsed answer.
  platform::reactive::Signal postVideoURL(const QUrl& video, const QUrl& thumbnail, const QString& description,
                                          const SBVineChannel& channel, std::function<void(double)> progress,
                                          const std::shared_ptr<const SBVineUser>& user) const;

  platform::net::URLRequest createBaseUrlRequest(const QString& key, const QString& type) const;
  platform::net::URLRequest requestPostVideoWithURL(const QString& identifier, const QString& key,
                                                    const QUrl& video) const;
  platform::net::URLRequest requestPostThumbnailWithIdentifier(const QString& identifier, const QString& key,
                                                               const QUrl& thumbnail) const;
  // The "X-Upload-Key" header of an upload's answer; empty without one.
  static QString extractUrl(const SBHTTPClientResponse& response);

 private:
  // A PUT of `file` to `path` on the media host, its length announced when known.
  platform::net::URLRequest mediaUploadRequest(const QString& key, const QString& type, const QUrl& file,
                                               const QString& path) const;
  platform::reactive::Signal upload(const platform::net::URLRequest& request, const QUrl& file,
                                    std::function<void(double)> progress, double from, double to) const;

  std::shared_ptr<SBVineProvider> provider_;
  std::shared_ptr<SBHTTPClient> client_;
  QUrl mediaHost_;
};
