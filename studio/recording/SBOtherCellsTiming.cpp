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
}

void SBOtherCellsTiming::judge(double frameTime, std::optional<double> pictureTime, double shownUntil) {
  bool off = !pictureTime;
  if (pictureTime) {
    const double offset = std::max(shownUntil - *pictureTime, *pictureTime - frameTime);
    longestOffset_ = std::max(longestOffset_, offset);
    off = offset > allowedOffset || std::any_of(takeEnds_.begin(), takeEnds_.end(), [&](double end) {
            return *pictureTime < end && shownUntil - end > allowedPastTakeEnd;
          });
  }
  if (off && (!offFrom_ || frameTime < *offFrom_)) offFrom_ = frameTime;
}

QVariantMap SBOtherCellsTiming::toDictionary() const {
  QVariantMap dictionary{{longestOffsetKey, longestOffset_}};
  if (offFrom_) dictionary.insert(offFromKey, *offFrom_);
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
  return timing;
}
