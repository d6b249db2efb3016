#pragma once

#include "platform/foundation/Error.h"

#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

// Writes one clip's audio with its effects applied into a new file, faster than
// real time, from the clip effect metadata plus "url", the audio to render.
class SBAudioExportMixer {
 public:
  // (metadata, error, progress): (none, none, fraction below 1) while rendering,
  // then once (the metadata, none, 1) on success or (none, the error, 1) on failure.
  using Completion = std::function<void(const std::optional<QVariantMap>& metadata,
                                        const std::optional<platform::foundation::Error>& error, double progress)>;

  explicit SBAudioExportMixer(const QVariantMap& metadata) : metadata_(metadata) {}

  const QVariantMap& metadata() const { return metadata_; }

  // Renders into `url`. A source that cannot be read or a destination that
  // cannot be created is reported at once on the calling thread; the render
  // itself runs on a background queue and reports on the main queue. A failed
  // render leaves no file behind. Without a completion nothing is done.
  void recordAudioToURL(const QUrl& url, int bitRate, Completion completion);

 private:
  QVariantMap metadata_;
};
