/*
 * Loads a playlist in at most two fetches. `load` starts the first; its result is parsed and
 * either ends in `finish` or, for a master playlist, starts a second fetch that may not lead to a
 * third. The callbacks hold the loader only weakly, so the caller must keep the returned pointer
 * until the completion runs.
 */
#include "platform/media/HlsPlaylistLoader.h"

#include "platform/media/MediaError.h"
#include "platform/net/URLSession.h"
#include "platform/net/URLSessionTask.h"

#include <algorithm>

namespace platform::media {

std::shared_ptr<HlsPlaylistLoader> HlsPlaylistLoader::load(const QUrl& url, Completion completion,
                                                           HlsPlaylistLimits limits) {
  // A shared pointer must own the loader before `fetch` runs, or `weak_from_this` there would be
  // empty and the result dropped.
  std::shared_ptr<HlsPlaylistLoader> loader(new HlsPlaylistLoader(std::move(completion), limits));
  loader->fetch(url, true);
  return loader;
}

HlsPlaylistLoader::HlsPlaylistLoader(Completion completion, HlsPlaylistLimits limits)
    : completion_(std::move(completion)), limits_(limits) {}

HlsPlaylistLoader::~HlsPlaylistLoader() {
  if (task_) task_->cancel();
}

void HlsPlaylistLoader::fetch(const QUrl& url, bool variantAllowed) {
  net::URLRequest request(url);
  // The deadline counts for each fetch: with the default 15 s, a master and its variant may take
  // 30 s together.
  request.deadlineSeconds = limits_.deadlineSeconds;
  request.timeoutSeconds = std::min(request.timeoutSeconds, limits_.deadlineSeconds);
  std::weak_ptr<HlsPlaylistLoader> weak = weak_from_this();
  task_ = net::URLSession::shared().dataTask(
      request, nullptr,
      [weak, variantAllowed](const net::URLResult& result) {
        const auto self = weak.lock();
        if (!self) return;
        // Let go before a further `fetch` stores its own task here; a later reset would drop that
        // one.
        self->task_.reset();
        if (result.error) return self->finish(std::nullopt, *result.error);
        foundation::Error error;
        std::optional<HlsPlaylist> playlist = HlsPlaylist::parse(result.data, result.url, &error);
        if (!playlist) return self->finish(std::nullopt, error);
        if (!playlist->isMaster()) return self->finish(std::move(playlist), {});
        if (!variantAllowed) {
          return self->finish(std::nullopt, mediaError(MediaErrorCode::Unsupported,
                                                       QStringLiteral("A variant playlist names further variants")));
        }
        self->fetch(playlist->variants().front(), false);
      },
      limits_.maximumBytes);
}

void HlsPlaylistLoader::finish(std::optional<HlsPlaylist> playlist, const foundation::Error& error) {
  // Emptying the member before the call makes a second `finish` do nothing, even from within the
  // completion.
  if (const Completion completion = std::exchange(completion_, nullptr)) completion(std::move(playlist), error);
}

}  // namespace platform::media
