#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/AudioMix.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaTime.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/VideoComposition.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform::foundation {
class DispatchQueue;
}

namespace platform::media {

// Names of the export presets.
namespace ExportPreset {
// Copies the media as stored, without decoding: the packets of the time range.
inline constexpr const char* passthrough = "AVAssetExportPresetPassthrough";
// H.264 and AAC with the picture fitted into the size (never enlarged, turned with the picture).
inline constexpr const char* preset960x540 = "AVAssetExportPreset960x540";
inline constexpr const char* preset1280x720 = "AVAssetExportPreset1280x720";
inline constexpr const char* preset1920x1080 = "AVAssetExportPreset1920x1080";
}  // namespace ExportPreset

// Writes a composition, or a time range of it, into a new movie file: video
// frames composed by the video composition (each track's frames as they are
// when there is none), audio mixed by the audio mix, encoded by a preset or by
// explicit settings. Decoding, composing and encoding run on threads of their
// own with bounded queues between them, so memory does not grow with the
// length. The audio-only form writes the mixed audio into an audio file.
//
// Set the properties on one thread, then start one export; a session serves
// one export. Nothing is left at the output path unless the export completes.
class ExportSession : public std::enable_shared_from_this<ExportSession> {
 public:
  // The values of the platform's export status.
  enum class Status { Unknown = 0, Waiting = 1, Exporting = 2, Completed = 3, Failed = 4, Cancelled = 5 };

  // `presetName`: one of ExportPreset, or empty when explicit settings are given.
  static std::shared_ptr<ExportSession> create(std::shared_ptr<const Composition> asset, const QString& presetName);
  ~ExportSession();

  const std::shared_ptr<const Composition>& asset() const { return asset_; }
  const QString& presetName() const { return presetName_; }

  void setOutputPath(const QString& path) { outputPath_ = path; }
  const QString& outputPath() const { return outputPath_; }
  void setOutputFileType(MovieFileType type) { outputFileType_ = type; }
  // Start 0 and a duration of positive infinity (the whole asset) until set.
  void setTimeRange(const MediaTimeRange& range) { timeRange_ = range; }
  const MediaTimeRange& timeRange() const { return timeRange_; }
  void setVideoComposition(std::shared_ptr<const VideoComposition> composition) {
    videoComposition_ = std::move(composition);
  }
  void setAudioMix(const AudioMix& mix) { audioMix_ = mix; }
  void setShouldOptimizeForNetworkUse(bool optimize) { shouldOptimizeForNetworkUse_ = optimize; }
  void setMetadata(const QVariantMap& metadata) { metadata_ = metadata; }
  // Explicit encoder settings, in place of the preset's.
  void setVideoSettings(const VideoEncoderSettings& settings) { videoSettings_ = settings; }
  void setAudioSettings(const AudioWriterSettings& settings) { audioSettings_ = settings; }
  // The label of the serial queue the export runs on; "ExportSession" until set.
  void setInputQueueLabel(const QString& label) { inputQueueLabel_ = label; }
  // Called on the export's queue with every composed frame and its time on the
  // composition's timeline before the frame is encoded; whatever it draws into
  // the frame is written. Empty: none.
  using FrameObserver = std::function<void(PixelBuffer& frame, const MediaTime& presentationTime)>;
  void setFrameObserver(FrameObserver observer);

  // Starts the export and returns at once; `completion` runs once, on the
  // export's queue, when it has completed, failed or been cancelled.
  void exportAsynchronously(std::function<void()> completion);
  // The same writing only the mixed audio, with the audio settings' file type and codec.
  void exportAudioOnlyAsynchronously(std::function<void()> completion);
  // Stops a running export; the partial file is removed and the completion
  // still runs, with status Cancelled. Safe from any thread.
  void cancelExport() { cancelled_ = true; }

  // 0 to 1: the share of the time range written, counted from its start.
  float progress() const { return progress_; }
  Status status() const { return status_; }
  foundation::Error error() const;

  // The size a preset writes a picture of `renderSize` at; the size itself
  // for the pass-through preset or an unknown name.
  static QSize presetOutputSize(const QString& presetName, QSize renderSize);
  // The video composition that shows the first video track as it is: its
  // frames at its own rate, turned by its preferred transform.
  static std::shared_ptr<VideoComposition> videoCompositionWithPropertiesOfAsset(const Composition& asset);
  // The same at `size`, for a render that only resizes the picture: its frames are
  // scaled in 4:2:0 by ScalingVideoCompositor and never pass through RGB. Null when
  // the first video track is turned (or there is none): drawing it needs the built-in compositor.
  static std::shared_ptr<VideoComposition> videoCompositionScalingAsset(const Composition& asset, QSize size);

 private:
  ExportSession(std::shared_ptr<const Composition> asset, const QString& presetName)
      : asset_(std::move(asset)), presetName_(presetName) {}
  void start(bool audioOnly, std::function<void()> completion);
  bool run(bool audioOnly);
  bool writeMovie();
  bool writeAudioFile();
  bool copyPassthrough();
  bool fail(const foundation::Error& error);
  bool failCancelled();
  // The time range cut to the asset, and the seconds progress is measured against.
  MediaTimeRange effectiveTimeRange() const;
  void setProgressAt(const MediaTime& time);

  std::shared_ptr<const Composition> asset_;
  QString presetName_;
  QString outputPath_;
  MovieFileType outputFileType_ = MovieFileType::MPEG4;
  MediaTimeRange timeRange_;
  std::shared_ptr<const VideoComposition> videoComposition_;
  AudioMix audioMix_;
  bool shouldOptimizeForNetworkUse_ = false;
  QVariantMap metadata_;
  std::optional<VideoEncoderSettings> videoSettings_;
  std::optional<AudioWriterSettings> audioSettings_;
  QString inputQueueLabel_ = QStringLiteral("ExportSession");
  std::shared_ptr<foundation::DispatchQueue> queue_;
  std::function<void()> completion_;
  std::mutex observerMutex_;
  FrameObserver frameObserver_;
  std::atomic<bool> cancelled_ = false;
  std::atomic<float> progress_ = 0;
  std::atomic<Status> status_ = Status::Unknown;
  mutable std::mutex errorMutex_;
  foundation::Error error_;
};

}  // namespace platform::media
