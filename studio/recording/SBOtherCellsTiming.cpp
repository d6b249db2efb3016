/*
 * Measures how stale the other cells' picture was in each written frame and keeps the verdict in a
 * form that can be stored. Each frame is judged on arrival and once more when its successor shows
 * how long it stood; the last frame gets only the first judgement. The results gather in a running
 * maximum and an earliest failing moment, beside the raw pairs. The take ends are not stored, so a
 * record read back carries verdicts but cannot repeat them.
 */
#include "studio/recording/SBOtherCellsTiming.h"

#include <algorithm>
#include <cmath>

SBOtherCellsTiming::SBOtherCellsTiming(std::vector<double> takeEnds) : takeEnds_(std::move(takeEnds)) {}

void SBOtherCellsTiming::addFrame(double frameTime, std::optional<double> pictureTime) {
  // A frame's picture stands until the next one replaces it: only then is it known how old it got.
  if (lastFrameTime_) judge(*lastFrameTime_, lastPictureTime_, frameTime);
  judge(frameTime, pictureTime, frameTime);
  lastFrameTime_ = frameTime;
  lastPictureTime_ = pictureTime;
  if (frames_) frames_->push_back({frameTime, pictureTime});
}

void SBOtherCellsTiming::judge(double frameTime, std::optional<double> pictureTime, double shownUntil) {
  bool off = !pictureTime;
  if (pictureTime) {
    // The larger of lag and lead. A frame at 2.00 with the picture of 1.92 lags 0.08 on arrival,
    // but 0.12 if it stands until 2.04, which is over the limit.
    const double offset = std::max(shownUntil - *pictureTime, *pictureTime - frameTime);
    longestOffset_ = std::max(longestOffset_, offset);
    // A picture of 2.98 shown until 3.05 passes the offset test at 0.07, yet fails for a take
    // ending at 3.00, since 0.05 exceeds 1/24.
    off = offset > allowedOffset || std::any_of(takeEnds_.begin(), takeEnds_.end(), [&](double end) {
            return *pictureTime < end && shownUntil - end > allowedPastTakeEnd;
          });
  }
  if (off && (!offFrom_ || frameTime < *offFrom_)) offFrom_ = frameTime;
}

QVariantMap SBOtherCellsTiming::toDictionary() const {
  QVariantMap dictionary{{longestOffsetKey, longestOffset_}};
  if (offFrom_) dictionary.insert(offFromKey, *offFrom_);
  if (frames_) {
    QVariantList frames;
    frames.reserve(qsizetype(frames_->size() * 2));
    for (const Frame& frame : *frames_) frames << frame.frameTime << frame.pictureTime.value_or(-1);
    dictionary.insert(framesKey, frames);
  }
  return dictionary;
}

std::optional<SBOtherCellsTiming> SBOtherCellsTiming::fromDictionary(const QVariant& value) {
  const QVariantMap dictionary = value.toMap();
  bool ok = false;
  const double longest = dictionary.value(longestOffsetKey).toDouble(&ok);
  if (!ok || !std::isfinite(longest)) return std::nullopt;
  SBOtherCellsTiming timing;
  timing.longestOffset_ = longest;
  if (dictionary.contains(offFromKey)) {
    const double from = dictionary.value(offFromKey).toDouble(&ok);
    // An unreadable moment is taken as out of time from the start.
    timing.offFrom_ = ok && std::isfinite(from) ? from : 0.0;
  }
  // An empty list also reads as none, so a record saved before any frame was added comes back
  // without frames.
  timing.frames_ = framesFrom(dictionary.value(framesKey));
  return timing;
}

std::optional<std::vector<SBOtherCellsTiming::Frame>> SBOtherCellsTiming::framesFrom(const QVariant& value) {
  // A list that cannot be read says nothing of the frames: the merge then trusts only the rest.
  const QVariantList list = value.toList();
  if (list.isEmpty() || list.size() % 2 != 0) return std::nullopt;
  std::vector<Frame> frames;
  frames.reserve(std::size_t(list.size() / 2));
  for (qsizetype i = 0; i < list.size(); i += 2) {
    bool frameOk = false, pictureOk = false;
    const double frameTime = list[i].toDouble(&frameOk), pictureTime = list[i + 1].toDouble(&pictureOk);
    if (!frameOk || !pictureOk || !std::isfinite(frameTime) || !std::isfinite(pictureTime)) return std::nullopt;
    if (!frames.empty() && frameTime <= frames.back().frameTime) return std::nullopt;
    frames.push_back({frameTime, pictureTime < 0 ? std::nullopt : std::optional(pictureTime)});
  }
  return frames;
}
