#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/AudioMix.h"
#include "platform/media/Composition.h"
#include "platform/media/ExportSession.h"
#include "platform/media/MediaTime.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/VideoComposition.h"

#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class SBAppAVAssetExportSession;

// Looks at, and may draw into, every composed frame before it is written.
class SBAppAVAssetExportSessionDelegate {
 public:
  virtual ~SBAppAVAssetExportSessionDelegate() = default;
  // Called on the session's "VideoEncoderInputQueue" with the composed frame,
  // locked read-write for the call, and its time on the asset's timeline.
  virtual void exportSession(SBAppAVAssetExportSession& session, platform::media::PixelBuffer& frame,
                             const platform::media::MediaTime& presentationTime) {
    (void)session, (void)frame, (void)presentationTime;
  }
};

// Re-encodes an asset into a new file with the writer settings its caller
// chose: video frames composed by the video composition's compositor, audio
// mixed by the audio mix, both encoded exactly as `videoSettings` and
// `audioSettings` say. The audio-only form writes no video track.
//
// Set the properties on one thread, start one export; a session serves one
// export. The completion block runs once on the session's queue (or at once on
// the caller's thread when no output URL is set); callers hop to the main
// queue themselves. Nothing is left at the output URL unless the export completes.
class SBAppAVAssetExportSession : public std::enable_shared_from_this<SBAppAVAssetExportSession> {
 public:
  using Status = platform::media::ExportSession::Status;
  using CompletionHandler = std::function<void()>;
  static constexpr const char* inputQueueLabel = "VideoEncoderInputQueue";

  static std::shared_ptr<SBAppAVAssetExportSession> exportSessionWithAsset(
      std::shared_ptr<const platform::media::Composition> asset);

  const std::shared_ptr<const platform::media::Composition>& asset() const { return asset_; }
  // Copied; when none is set the export composes the first video track as it is.
  void setVideoComposition(const platform::media::VideoComposition& composition);
  void setAudioMix(const platform::media::AudioMix& mix) { audioMix_ = mix; }
  void setOutputFileType(platform::media::MovieFileType type) { outputFileType_ = type; }
  const QUrl& outputURL() const { return outputURL_; }
  void setOutputURL(const QUrl& url) { outputURL_ = url; }
  void setVideoSettings(const platform::media::VideoEncoderSettings& settings) { videoSettings_ = settings; }
  // The full form encodes AAC; the audio-only form writes the settings' file type and codec.
  void setAudioSettings(const platform::media::AudioWriterSettings& settings) { audioSettings_ = settings; }
  // Start 0 and a duration of positive infinity (the whole asset) until set.
  void setTimeRange(const platform::media::MediaTimeRange& range) { timeRange_ = range; }
  void setShouldOptimizeForNetworkUse(bool optimize) { shouldOptimizeForNetworkUse_ = optimize; }
  void setMetadata(const QVariantMap& metadata) { metadata_ = metadata; }
  // Weak; may be set or cleared from inside its own call.
  void setDelegate(std::weak_ptr<SBAppAVAssetExportSessionDelegate> delegate);

  void exportAsynchronouslyWithCompletionHandler(CompletionHandler handler);
  void exportAudioOnlyAsynchronouslyWithCompletionHandler(CompletionHandler handler);
  // Stops a running export: its partial file is removed, the completion block
  // runs with status cancelled, then the session is reset. Does nothing on a
  // session that never started. Safe from any thread.
  void cancelExport();

  // 0 to 1, driven by the video frames written, counted from the time range's start.
  float progress() const;
  Status status() const;
  platform::foundation::Error error() const;

 private:
  explicit SBAppAVAssetExportSession(std::shared_ptr<const platform::media::Composition> asset)
      : asset_(std::move(asset)) {}
  void start(bool audioOnly, CompletionHandler handler);
  std::shared_ptr<platform::media::ExportSession> makeExport(bool audioOnly);
  std::shared_ptr<platform::media::VideoComposition> buildDefaultVideoComposition() const;
  void renderFrame(platform::media::PixelBuffer& frame, const platform::media::MediaTime& time);
  void complete(const std::shared_ptr<platform::media::ExportSession>& finished);

  std::shared_ptr<const platform::media::Composition> asset_;
  std::shared_ptr<const platform::media::VideoComposition> videoComposition_;
  platform::media::AudioMix audioMix_;
  platform::media::MovieFileType outputFileType_ = platform::media::MovieFileType::MPEG4;
  QUrl outputURL_;
  std::optional<platform::media::VideoEncoderSettings> videoSettings_;
  std::optional<platform::media::AudioWriterSettings> audioSettings_;
  platform::media::MediaTimeRange timeRange_;
  bool shouldOptimizeForNetworkUse_ = false;
  QVariantMap metadata_;

  mutable std::mutex mutex_;  // guards what follows
  std::weak_ptr<SBAppAVAssetExportSessionDelegate> delegate_;
  std::shared_ptr<platform::media::ExportSession> export_;
  CompletionHandler completionHandler_;
  platform::foundation::Error error_;
};
