/*
 * Keeps a track's segments as an ordered timeline and edits it by cutting and moving them. Both
 * kinds of source and empty spans go through insertSegment, which pads any space after the end,
 * splits the segment under the insert point, shifts what follows and puts the new piece in the
 * hole. scaleTimeRange also splits first, then rewrites target times only, so the ratio of a
 * segment's source and target durations becomes its speed. sourceTimeForTargetTime applies that
 * ratio, and splitAt relies on it to cut both timelines at the same moment.
 */
#include "platform/media/CompositionTrack.h"

#include "platform/media/MediaError.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <algorithm>

namespace platform::media {

namespace {

// Scaled spans are worked out in nanoseconds, fine enough for any frame or sample.
constexpr int32_t scaleTimescale = 1'000'000'000;

// Works out time * numerator / denominator. Two spans of ten seconds in nanoseconds already
// multiply to more than 64 bits hold, which av_rescale copes with; the floor of 1 avoids dividing
// by zero. An offset of 1 s with 4 s of source over 2 s of target gives 2 s.
MediaTime scaled(const MediaTime& time, const MediaTime& numerator, const MediaTime& denominator) {
  const int64_t value =
      av_rescale(time.convertScale(scaleTimescale).value(), numerator.convertScale(scaleTimescale).value(),
                 std::max<int64_t>(1, denominator.convertScale(scaleTimescale).value()));
  return MediaTime(value, scaleTimescale);
}

}  // namespace

MediaTime CompositionTrackSegment::sourceTimeForTargetTime(const MediaTime& time) const {
  const MediaTime offset = time - target.start;
  // At normal speed the rescale is skipped, so the time is not rounded to nanoseconds.
  if (source.duration == target.duration) return source.start + offset;
  return source.start + scaled(offset, source.duration, target.duration);
}

MediaTime CompositionTrack::duration() const {
  return segments_.empty() ? MediaTime::zero() : segments_.back().target.end();
}

// The result points into segments_, so it must not be kept across an insert or a scale, which can
// move the elements.
const CompositionTrackSegment* CompositionTrack::segmentForTrackTime(const MediaTime& time) const {
  const auto found = std::find_if(segments_.begin(), segments_.end(), [&](const CompositionTrackSegment& segment) {
    return segment.target.containsTime(time);
  });
  return found != segments_.end() ? &*found : nullptr;
}

namespace {

bool refuseInsert(foundation::Error* error, const QString& description) {
  if (error) *error = mediaError(MediaErrorCode::Unsupported, description);
  return false;
}

bool isInsertableRange(const MediaTimeRange& range, const MediaTime& time) {
  return range.start.isNumeric() && range.duration.isNumeric() && time.isNumeric() &&
         range.duration > MediaTime::zero();
}

const QString wrongMediaType = QStringLiteral("A track of another media type cannot be inserted.");
const QString unusableRange = QStringLiteral("Only a finite, non-empty time range can be inserted.");

}  // namespace

bool CompositionTrack::insertTimeRange(const MediaTimeRange& range, const Asset& asset, const AssetTrack& track,
                                       const MediaTime& time, foundation::Error* error) {
  if (track.mediaType != mediaType_) return refuseInsert(error, wrongMediaType);
  if (!isInsertableRange(range, time)) return refuseInsert(error, unusableRange);
  // Only the first file inserted describes a video track. It also replaces a transform set before
  // that insert, so set one afterwards.
  if (!describedBySource_ && mediaType_ == MediaType::Video) {
    preferredTransform_ = track.preferredTransform;
    naturalSize_ = track.naturalSize;
    nominalFrameRate_ = track.nominalFrameRate;
    describedBySource_ = true;
  }
  insertSegment({asset.path(), track.trackId, range, {time, range.duration}, nullptr});
  return true;
}

bool CompositionTrack::insertTimeRange(const MediaTimeRange& range, std::shared_ptr<AudioSource> source,
                                       const MediaTime& time, foundation::Error* error) {
  if (!source || mediaType_ != MediaType::Audio) return refuseInsert(error, wrongMediaType);
  if (!isInsertableRange(range, time)) return refuseInsert(error, unusableRange);
  insertSegment({QString(), 0, range, {time, range.duration}, std::move(source)});
  return true;
}

void CompositionTrack::insertEmptyTimeRange(const MediaTimeRange& range) {
  if (!range.start.isNumeric() || !range.duration.isNumeric() || range.duration <= MediaTime::zero()) return;
  // An empty span has the same source and target; shifting and scaling restore this after they
  // change the target.
  insertSegment({QString(), 0, range, range, nullptr});
}

// Inserting 2 s at 1 s into a single segment of 0 to 4 s cuts it at 1 s, moves the later part to 3
// to 6 s and puts the new segment at 1 to 3 s.
void CompositionTrack::insertSegment(CompositionTrackSegment segment) {
  const MediaTime end = duration();
  // Times of timescales with no common one that fits 32 bits are worked out in nanoseconds,
  // so a time a fraction of one past the end leaves a gap of none: no segment, else the
  // track would end where that empty segment does.
  if (segment.target.start > end && segment.target.start - end > MediaTime::zero()) {
    const MediaTimeRange gap{end, segment.target.start - end};
    segments_.push_back({QString(), 0, gap, gap, nullptr});
  }
  // The cut must come before the shift, which moves whole segments by their start: one that
  // straddles the insert point would otherwise stay put and overlap the new one.
  splitAt(segment.target.start);
  shiftSegmentsFrom(segment.target.start, segment.target.duration);
  const auto position = std::find_if(segments_.begin(), segments_.end(), [&](const CompositionTrackSegment& existing) {
    return existing.target.start >= segment.target.start;
  });
  segments_.insert(position, std::move(segment));
}

void CompositionTrack::scaleTimeRange(const MediaTimeRange& range, const MediaTime& duration) {
  if (!range.start.isNumeric() || !range.duration.isNumeric() || !duration.isNumeric() ||
      range.duration <= MediaTime::zero() || duration <= MediaTime::zero()) {
    return;
  }
  splitAt(range.start);
  splitAt(range.end());
  const MediaTime oldEnd = range.end();
  const MediaTime newEnd = range.start + duration;
  // With both edges cut, a segment lies before, inside or after the range. Squeezing 2 to 4 s into
  // 1 s makes newEnd 3 s, so a segment that started at 5 s now starts at 4 s, and those before 2 s
  // stay as they are.
  for (CompositionTrackSegment& segment : segments_) {
    if (segment.target.start >= oldEnd) {
      segment.target.start = segment.target.start - oldEnd + newEnd;
    } else if (segment.target.start >= range.start) {
      segment.target.start = range.start + scaled(segment.target.start - range.start, duration, range.duration);
      segment.target.duration = scaled(segment.target.duration, duration, range.duration);
      if (segment.isEmpty()) segment.source = segment.target;
    }
  }
}

void CompositionTrack::splitAt(const MediaTime& time) {
  const auto holder = std::find_if(segments_.begin(), segments_.end(), [&](const CompositionTrackSegment& segment) {
    return segment.target.start < time && time < segment.target.end();
  });
  if (holder == segments_.end()) return;
  // A time within rounding of an end (see insertSegment) cuts nothing off.
  const MediaTime headDuration = time - holder->target.start, tailDuration = holder->target.end() - time;
  if (headDuration <= MediaTime::zero() || tailDuration <= MediaTime::zero()) return;
  CompositionTrackSegment tail = *holder;
  // Taken before the target is shortened, since the mapping needs the full durations. With 4 s of
  // source over 2 s of target, a cut at 1 s falls at source 2 s, and both halves keep double
  // speed.
  const MediaTime sourceCut = holder->sourceTimeForTargetTime(time);
  holder->target.duration = headDuration;
  holder->source.duration = sourceCut - holder->source.start;
  tail.target = {time, tailDuration};
  tail.source = {sourceCut, tail.source.end() - sourceCut};
  // Comes last because inserting into the vector invalidates holder.
  segments_.insert(holder + 1, std::move(tail));
}

void CompositionTrack::shiftSegmentsFrom(const MediaTime& time, const MediaTime& offset) {
  for (CompositionTrackSegment& segment : segments_) {
    if (segment.target.start >= time) {
      segment.target.start = segment.target.start + offset;
      if (segment.isEmpty()) segment.source = segment.target;
    }
  }
}

}  // namespace platform::media
