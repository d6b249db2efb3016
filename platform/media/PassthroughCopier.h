#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaTime.h"
#include "platform/media/MovieWriter.h"

#include <QVariantMap>

#include <atomic>
#include <functional>

namespace platform::media {

// Copies a time range of a composition into a movie without decoding: the
// packets of every segment, one output track per composition track, the
// tracks interleaved by time. A segment's packets start at the key frame at or
// before its start: in the first segment the lead is cut by the movie's edit
// list; a later segment starts at its key frame. Every segment of a track must
// decode as the first one does; the output carries the first one's colour description.
// Where H.264 pieces meet, an IDR picture that follows one of the same number is given
// another, so the joined stream stays legal.
class PassthroughCopier {
 public:
  PassthroughCopier(const Composition& composition, const MediaTimeRange& timeRange)
      : composition_(composition), timeRange_(timeRange) {}

  // False with `error` filled when a source cannot be read, the formats of a
  // track differ, writing fails or `cancelled` is set; nothing is left at
  // `path` then. True once the copy is on disk at `path`, contents and name (or the name
  // only logged as in doubt, when its folder cannot be synced).
  // `progress` gets the composition time of each copied packet.
  // `tags`: container tags, as MovieWriterSettings::metadata.
  bool copy(const QString& path, MovieFileType fileType, bool optimizeForNetworkUse, const QVariantMap& tags,
            const std::atomic<bool>& cancelled, const std::function<void(const MediaTime&)>& progress);
  const foundation::Error& error() const { return error_; }

 private:
  const Composition& composition_;
  MediaTimeRange timeRange_;
  foundation::Error error_;
};

}  // namespace platform::media
