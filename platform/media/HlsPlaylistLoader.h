#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/HlsPlaylist.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace platform::net {
class URLSessionTask;
}

namespace platform::media {

// What one playlist fetch may take.
struct HlsPlaylistLimits {
  double deadlineSeconds = 15;
  qint64 maximumBytes = 1024 * 1024;
};

// Fetches an HLS playlist through the shared URL session (its address and trust
// rules) and, when it is a master playlist, its first variant, so the result is
// always a media playlist. Each fetch runs under the limits. Main thread only; the completion runs once, on the main
// thread, never before `load` returns, and not at all once the loader is gone.
class HlsPlaylistLoader : public std::enable_shared_from_this<HlsPlaylistLoader> {
 public:
  // The media playlist, or nothing with the reason.
  using Completion = std::function<void(std::optional<HlsPlaylist> playlist, const foundation::Error& error)>;

  static std::shared_ptr<HlsPlaylistLoader> load(const QUrl& url, Completion completion, HlsPlaylistLimits limits = {});
  ~HlsPlaylistLoader();
  HlsPlaylistLoader(const HlsPlaylistLoader&) = delete;
  HlsPlaylistLoader& operator=(const HlsPlaylistLoader&) = delete;

 private:
  HlsPlaylistLoader(Completion completion, HlsPlaylistLimits limits);
  void fetch(const QUrl& url, bool variantAllowed);
  void finish(std::optional<HlsPlaylist> playlist, const foundation::Error& error);

  Completion completion_;
  HlsPlaylistLimits limits_;
  std::shared_ptr<net::URLSessionTask> task_;
};

}  // namespace platform::media
