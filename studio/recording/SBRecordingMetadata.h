#pragma once

#include "platform/media/MediaTime.h"
#include "studio/project/SBPendingTake.h"

#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVariantMap>

#include <memory>
#include <optional>

class SBVideoFrameWriter;
class SBAudioStreamWriter;

// What one take leaves behind while the camera view saves it: the recording
// metadata dictionary being built and the two writers whose files it describes.
// Lives on the camera view's save path only; not shared between threads.
class SBRecordingMetadata {
 public:
  // Keys of the recording metadata, each written once per take (SBPendingTake).
  static inline const QString& videoURLKey = SBPendingTake::videoURLKey;
  static inline const QString& spotIDKey = SBPendingTake::spotIDKey;
  static inline const QString& useFasterRecordPathKey = SBPendingTake::useFasterRecordPathKey;
  static inline const QString& hasSkippedFrameKey = SBPendingTake::hasSkippedFrameKey;
  static inline const QString& videoFrameDurationKey = SBPendingTake::videoFrameDurationKey;
  static inline const QString& recordedVideoStartTimeKey = SBPendingTake::recordedVideoStartTimeKey;
  static inline const QString& posterImageKey = SBPendingTake::posterImageKey;
  static inline const QString& recordedAudioStartTimeKey = SBPendingTake::recordedAudioStartTimeKey;
  static inline const QString& audioURLKey = SBPendingTake::audioURLKey;
  static inline const QString& recordedStereoAudioKey = SBPendingTake::recordedStereoAudioKey;
  static inline const QString& startTimeKey = SBPendingTake::startTimeKey;
  static inline const QString& durationKey = SBPendingTake::durationKey;
  static inline const QString& capturedFrameMetaKey = SBPendingTake::capturedFrameMetaKey;
  // A take written by the compositing writer: how well the other cells kept time in it (SBOtherCellsTiming).
  static inline const QString& otherCellsTimingKey = SBPendingTake::otherCellsTimingKey;

  // How the plain camera-frame writer found the first camera frame of a take, and
  // where that picture goes in the grid. Its dictionary holds geometry in the text
  // forms "{{x, y}, {w, h}}" and "[a, b, c, d, tx, ty]".
  struct CapturedFrameMeta {
    static inline const QString orientationKey = QStringLiteral("orientation");
    static inline const QString recordingFrameKey = QStringLiteral("recordingFrame");
    static inline const QString recordingFrameCropKey = QStringLiteral("recordingFrameCrop");
    static inline const QString recordingFrameCropRatioKey = QStringLiteral("recordingFrameCropRatio");
    static inline const QString transformKey = QStringLiteral("transform");
    static inline const QString widthKey = QStringLiteral("width");
    static inline const QString frontFacingCameraKey = QStringLiteral("frontFacingCamera");
    static inline const QString legacyRecordKey = QStringLiteral("legacyRecord");

    // Interface orientation: 1 portrait, 2 portrait upside down, 3 landscape right,
    // 4 landscape left, 0 unknown.
    int orientation = 0;
    QRectF recordingFrame;      // the grid cell in project pixels, bottom-left origin
    QRectF recordingFrameCrop;  // the crop of the turned camera image that fills the cell
    // Texture corners (uStart, vStart, uEnd, vEnd) of the crop; never written by the
    // recorder, read when present.
    std::optional<QRectF> recordingFrameCropRatio;
    QTransform transform;  // turns the camera image upright
    double width = 0;      // the project's pixel width at recording time
    bool frontFacingCamera = false;
    bool legacyRecord = true;  // the camera file holds camera frames only

    // Whether the meta can place a picture: an invertible transform and a cell (and,
    // when `withCrop`, a crop) with finite, positive sides. Stored metas come from disk.
    bool canPlaceTake(bool withCrop) const;

    QVariantMap toDictionary() const;
    // Missing or unreadable keys keep the values above.
    static CapturedFrameMeta fromDictionary(const QVariantMap& dictionary);
  };

  // A time value as the dictionaries hold it: {"value", "timescale"}; anything
  // unreadable comes back invalid.
  static QVariant timeValue(const platform::media::MediaTime& time);
  static platform::media::MediaTime timeOfValue(const QVariant& value);

  bool skipVideo() const { return skipVideo_; }
  void setSkipVideo(bool skip) { skipVideo_ = skip; }
  bool skipAudio() const { return skipAudio_; }
  void setSkipAudio(bool skip) { skipAudio_ = skip; }
  QVariantMap& metadata() { return metadata_; }
  const QVariantMap& metadata() const { return metadata_; }
  // The take's writers; null until the save hands them over.
  const std::shared_ptr<SBVideoFrameWriter>& videoWriter() const { return videoWriter_; }
  void setVideoWriter(std::shared_ptr<SBVideoFrameWriter> writer) { videoWriter_ = std::move(writer); }
  const std::shared_ptr<SBAudioStreamWriter>& audioWriter() const { return audioWriter_; }
  void setAudioWriter(std::shared_ptr<SBAudioStreamWriter> writer) { audioWriter_ = std::move(writer); }
  // Seconds.
  double audioDuration() const { return audioDuration_; }
  void setAudioDuration(double seconds) { audioDuration_ = seconds; }
  double videoDuration() const { return videoDuration_; }
  void setVideoDuration(double seconds) { videoDuration_ = seconds; }

  // The form handed to the editor: every key written, no captured-frame meta.
  QVariantMap handedOnMetadata() const;
  // What the take's recording says of itself (SBPendingTake::recordedPart), with the
  // captured-frame meta when the plain writer made the camera file.
  QVariantMap recordedPart(const std::optional<CapturedFrameMeta>& capturedFrameMeta) const;
  // The form kept as the project's pending recording: no poster, and the
  // captured-frame meta when the plain writer made the camera file.
  QVariantMap pendingMetadata(const std::optional<CapturedFrameMeta>& capturedFrameMeta) const;

 private:
  bool skipVideo_ = true;
  bool skipAudio_ = true;
  QVariantMap metadata_;
  std::shared_ptr<SBVideoFrameWriter> videoWriter_;
  std::shared_ptr<SBAudioStreamWriter> audioWriter_;
  double audioDuration_ = 0;
  double videoDuration_ = 0;
};
