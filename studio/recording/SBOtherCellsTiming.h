#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// How well the other cells kept time in a take written on the faster record path, whose
// camera file holds them as the camera screen's playback drew them: for each frame written,
// the moment of the project whose picture of the other cells went into it, against the
// frame's own moment. On a busy machine the playback falls behind and the file holds old
// pictures of them, a take that ended early still showing. It keeps every frame's pair of
// moments, so the merge can let the camera file stand for the other cells only where each
// frame shows exactly the picture the merge itself would draw there; its allowance below
// only tells the log how far they strayed (and judges a record of an earlier version, which
// kept no frames). Times are seconds on the project's time line. Fed on one queue; a copy
// is read once the take is written.
class SBOtherCellsTiming {
 public:
  // The other cells' picture may be this far from the frame's moment, held or ahead, and
  // still be in time: a few frames, less than a viewer notices.
  static constexpr double allowedOffset = 0.1;
  // A take that ends before the one recorded may still show for a frame of the camera (one
  // of 24 a second, the slowest usual) after its end, as a merge's frame grid shows it.
  static constexpr double allowedPastTakeEnd = 1.0 / 24;

  // The keys of its dictionary in the recording metadata.
  static inline const QString offFromKey = QStringLiteral("offFrom");
  static inline const QString longestOffsetKey = QStringLiteral("longestOffset");
  // Every frame written, as the moment of the frame and of the other cells' picture in it, one
  // after the other (-1: no picture of them), so the merge can tell which of their frames
  // each shows.
  static inline const QString framesKey = QStringLiteral("frames");

  // One frame written: its moment and that of the other cells' picture in it (none: none).
  struct Frame {
    double frameTime = 0;
    std::optional<double> pictureTime;
  };

  // `takeEnds`: where the other cells' takes that end before the take being recorded end;
  // each must be dark from there on.
  explicit SBOtherCellsTiming(std::vector<double> takeEnds = {});

  // One frame written at `frameTime` over the other cells' picture of `pictureTime`; none:
  // no picture of them was there. Frames come in ascending time.
  void addFrame(double frameTime, std::optional<double> pictureTime);

  // Whether the other cells kept time over the take up to `end`.
  bool keptTimeUntil(double end) const { return !offFrom_ || *offFrom_ >= end; }
  // The moment of the first frame whose other cells were out of time; none while all were in time.
  std::optional<double> offFrom() const { return offFrom_; }
  // The farthest the other cells' picture was from a frame's moment.
  double longestOffset() const { return longestOffset_; }
  // Every frame written, in ascending time; none from a record of an earlier version, which
  // kept only how far they strayed.
  const std::optional<std::vector<Frame>>& frames() const { return frames_; }

  QVariantMap toDictionary() const;
  // None when `value` is not such a dictionary, as a take of an earlier version has none.
  static std::optional<SBOtherCellsTiming> fromDictionary(const QVariant& value);

 private:
  // The frame at `frameTime` showed the picture of `pictureTime` until `shownUntil`.
  void judge(double frameTime, std::optional<double> pictureTime, double shownUntil);
  // The frames of a record's list; none when it has none or cannot be read.
  static std::optional<std::vector<Frame>> framesFrom(const QVariant& value);

  std::vector<double> takeEnds_;
  std::optional<double> lastFrameTime_;
  std::optional<double> lastPictureTime_;
  std::optional<double> offFrom_;
  double longestOffset_ = 0;
  std::optional<std::vector<Frame>> frames_ = std::vector<Frame>{};
};
