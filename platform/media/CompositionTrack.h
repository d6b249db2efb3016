#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/Asset.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaTime.h"

#include <QSizeF>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

namespace platform::media {

// One piece of a composition track: a span of a source file's track, or of an
// audio source that is no file, placed on the composition's timeline, or an
// empty span (no source) that shows nothing and sounds silent. When the two
// durations differ the source plays faster or slower to fill its target.
struct CompositionTrackSegment {
  QString sourcePath;                        // empty for an empty segment or an audio source
  int sourceTrackID = 0;                     // the track's id in that file (Asset::tracks)
  MediaTimeRange source;                     // on the source track's timeline
  MediaTimeRange target;                     // on the composition's timeline
  std::shared_ptr<AudioSource> sourceAudio;  // instead of a file

  bool isEmpty() const { return sourcePath.isEmpty() && !sourceAudio; }
  // The source time shown at composition time `time` (inside `target`).
  MediaTime sourceTimeForTargetTime(const MediaTime& time) const;
};

// A track of a composition: segments in time order that leave no gaps.
// Not thread-safe; build it on one thread, then read it from any.
class CompositionTrack {
 public:
  CompositionTrack(int trackID, MediaType mediaType) : trackID_(trackID), mediaType_(mediaType) {}

  int trackID() const { return trackID_; }
  MediaType mediaType() const { return mediaType_; }
  const std::vector<CompositionTrackSegment>& segments() const { return segments_; }
  // The end of the last segment; zero for an empty track.
  MediaTime duration() const;
  MediaTimeRange timeRange() const { return {MediaTime::zero(), duration()}; }

  // Video: how the frames are meant to be turned for display; the first
  // inserted source track's, until set.
  const QTransform& preferredTransform() const { return preferredTransform_; }
  void setPreferredTransform(const QTransform& transform) { preferredTransform_ = transform; }
  // Video: the stored picture size and frame rate of the first inserted source track.
  QSizeF naturalSize() const { return naturalSize_; }
  double nominalFrameRate() const { return nominalFrameRate_; }

  // Places `range` of `track` (a track of `asset` with this track's media type)
  // at `time`; what lay at and after `time` moves later by the range's length,
  // and a time past the end leaves an empty span before the insert. False with
  // `error` filled for a track of another type or a range that is not numeric.
  bool insertTimeRange(const MediaTimeRange& range, const Asset& asset, const AssetTrack& track, const MediaTime& time,
                       foundation::Error* error);
  // The same for `range` of an audio source, on an audio track.
  bool insertTimeRange(const MediaTimeRange& range, std::shared_ptr<AudioSource> source, const MediaTime& time,
                       foundation::Error* error);
  // An empty span at `range.start`, moving what follows later.
  void insertEmptyTimeRange(const MediaTimeRange& range);
  // Stretches or squeezes what lies in `range` to last `duration`; what follows moves.
  void scaleTimeRange(const MediaTimeRange& range, const MediaTime& duration);

  // The segment that holds composition time `time`; null when none does.
  const CompositionTrackSegment* segmentForTrackTime(const MediaTime& time) const;

 private:
  // Cuts the segment that holds `time` in two there, so that a segment starts at it.
  void splitAt(const MediaTime& time);
  void shiftSegmentsFrom(const MediaTime& time, const MediaTime& offset);
  void insertSegment(CompositionTrackSegment segment);

  int trackID_;
  MediaType mediaType_;
  std::vector<CompositionTrackSegment> segments_;
  QTransform preferredTransform_;
  QSizeF naturalSize_;
  double nominalFrameRate_ = 0;
  bool describedBySource_ = false;
};

}  // namespace platform::media
