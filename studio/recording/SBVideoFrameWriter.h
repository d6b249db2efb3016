#pragma once

#include "platform/image/LazyImage.h"
#include "platform/media/MediaTime.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/PixelBuffer.h"
#include "studio/recording/SBCameraCapturedImage.h"
#include "studio/recording/SBOtherCellsTiming.h"
#include "studio/recording/SBRecordingMetadata.h"

#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform::foundation {
class DispatchQueue;
}
namespace platform::media {
class MovieWriter;
class PixelBufferPool;
}  // namespace platform::media
class SBVideoFrameCache;

// Writes the camera frames of one take to a QuickTime movie, keeping only the
// frames inside the take's window on the capture clock. Frames are offered on the
// video capture queue; every append, finish and cancel runs in order on the one
// serial queue "co.sonbrix.videoframewriter" shared by all writers; start, finish
// and cancel are called on the main thread and their completions run on the main
// queue. Times shared between the queues are under one lock; flags are atomic.
// Create with make_shared: queued work holds the writer.
class SBVideoFrameWriter : public std::enable_shared_from_this<SBVideoFrameWriter> {
 public:
  static inline const QString writerQueueLabel = QStringLiteral("co.sonbrix.videoframewriter");
  static inline const QString failedEvent = QStringLiteral("SBVideoFrameWriterFailed");
  static inline const QString invalidTimeEvent = QStringLiteral("appendCapturedImage3");
  static inline const QString appendFailedEvent = QStringLiteral("appendCapturedImage4");
  static inline const QString notReadyEvent = QStringLiteral("appendCapturedImage2");
  static inline const QString droppedEvent = QStringLiteral("appendCapturedImage");
  // The failure's reason when a started take ends without one camera frame written.
  static inline const QString noFrameReason = QStringLiteral("no video frame");
  static inline const QString noFrameMessage = QStringLiteral("No camera frame reached the take; nothing kept at %1");
  // The recommended-settings keys read here.
  static inline const QString widthKey = QStringLiteral("width");
  static inline const QString heightKey = QStringLiteral("height");

  static platform::foundation::DispatchQueue& writerQueue();
  // How camera files are encoded at `size`. A movie encoded with these settings can
  // follow a camera file in one track without either being encoded again.
  static platform::media::VideoEncoderSettings cameraEncoderSettings(QSize size);

  // H.264 at `videoSize` (pixels, even sides). Any file at the URL is replaced; the
  // file writer starts at once. `videoSettings` may give "width" and "height" of the
  // encoded picture; the source format hint of the platform has no use here.
  SBVideoFrameWriter(const QUrl& url, QSizeF videoSize, const QVariantMap& videoSettings = {});
  virtual ~SBVideoFrameWriter();

  // Opens the window: with λ the audio session's input plus output latency, frames
  // from K + λ (the reference) to E + λ + 1/30 s are written. `startTime` is the
  // take's start offset (seconds).
  void startWritingAtTime(double startTime, const platform::media::MediaTime& clockTime,
                          const platform::media::MediaTime& stopClockTime);
  // Offers one camera frame (video capture queue). YES exactly once: for the first
  // frame later than the stop time. `previewFrames` is used by the compositing writer only.
  virtual bool appendCapturedImage(const SBCameraCapturedImage& image, SBVideoFrameCache* previewFrames);
  void finishWritingWithCompletionHandler(std::function<void()> completion);
  void cancelWritingWithCompletionHandler(std::function<void()> completion);

  // How far into the file the take's first instant lies; never negative.
  platform::media::MediaTime recordedVideoStartTime() const;
  // The description of the first frame written (plain path only); none before.
  std::optional<SBRecordingMetadata::CapturedFrameMeta> capturedFrameMeta() const;

  bool started() const { return started_; }
  bool startedWriting() const { return startedWriting_; }
  bool isFastRecording() const { return isFastRecording_; }
  // The compositing writer dropped a camera frame of the take because it could not keep up.
  bool hasSkippedFrame() const { return hasSkippedFrame_; }
  // How well the other cells kept time in the frames written; none when the writer drew none of them.
  virtual std::optional<SBOtherCellsTiming> otherCellsTiming() const { return std::nullopt; }
  bool writing() const { return writing_; }
  QUrl outputURL() const { return outputURL_; }
  QSizeF videoSize() const { return videoSize_; }
  double startTime() const { return startTime_; }
  bool firstVideoRecording() const { return firstVideoRecording_; }
  void setFirstVideoRecording(bool first) { firstVideoRecording_ = first; }
  platform::media::MediaTime frameDuration() const;
  void setFrameDuration(const platform::media::MediaTime& duration);
  // Mask of a shaped cell (white shows the camera), project-sized, bottom-left origin; null for none.
  void setCustomFrameMask(platform::image::LazyImage mask);
  // The project's pixel width, kept in the captured-frame meta.
  void setProjectWidth(double width) { projectWidth_ = width; }
  platform::media::MediaTime stopTime() const;
  platform::media::MediaTime referenceClockTime() const;

 protected:
  // What the append decided under the lock, for the writer queue.
  enum class Admission { Refused, Ended, Accepted };
  // The window test and the session start shared by both appends; `strict` refuses
  // a frame at exactly the last presentation time.
  Admission admit(const platform::media::MediaTime& time, bool strict, bool fast);
  // Writer queue: appends `buffer` at `time` when later than the last one written; whether it was.
  bool appendOnQueue(const std::shared_ptr<platform::media::PixelBuffer>& buffer,
                     const platform::media::MediaTime& time, bool fromCompositing);
  // Writer queue: whether a queued frame may still be written, and the input takes it.
  bool readyOnQueue();
  // The capture time at the file's time 0: the first frame's, or the take's first
  // instant when that frame came more than a frame late, so it keeps its own time.
  platform::media::MediaTime originTime() const;
  const platform::image::LazyImage& customFrameMask() const { return customFrameMask_; }
  platform::media::PixelBufferPool& pool() const { return *pool_; }
  // The colour description of composited frames, chosen at the first one.
  platform::media::ColorAttachments outputColorAttachments(const platform::media::PixelBuffer* preview);
  void markSkippedFrame() { hasSkippedFrame_ = true; }

 private:
  void recordMeta(const SBCameraCapturedImage& image);
  // Writer queue, before the file closes: makes the last picture last up to where the
  // take's last camera frame ends, frames dropped on the way or not.
  void holdLastPictureToTakeEnd();

  const QUrl outputURL_;
  const QSizeF videoSize_;
  std::unique_ptr<platform::media::MovieWriter> movie_;  // writer queue only after creation
  std::shared_ptr<platform::media::PixelBufferPool> pool_;
  platform::image::LazyImage customFrameMask_;
  std::atomic<bool> started_ = false;
  std::atomic<bool> startedWriting_ = false;
  std::atomic<bool> isFastRecording_ = false;
  std::atomic<bool> hasSkippedFrame_ = false;
  std::atomic<bool> writing_ = false;
  // Finished or cancelled: frames still queued are dropped.
  std::atomic<bool> closed_ = false;
  std::atomic<bool> wroteFrame_ = false;
  std::atomic<bool> firstVideoRecording_ = false;
  std::atomic<double> projectWidth_ = 0;
  double startTime_ = 0;

  mutable std::mutex mutex_;  // the times below, the meta and the colour choice
  platform::media::MediaTime frameDuration_ = platform::media::MediaTime(1, 30);
  platform::media::MediaTime lastPresentationTime_ = platform::media::MediaTime::invalid();
  platform::media::MediaTime clockTime_ = platform::media::MediaTime::invalid();
  platform::media::MediaTime referenceClockTime_ = platform::media::MediaTime::invalid();
  platform::media::MediaTime originTime_ = platform::media::MediaTime::zero();
  // The first frame came a frame or more after the take's first instant.
  bool firstFrameLate_ = false;
  platform::media::MediaTime lastCapturedTime_ = platform::media::MediaTime::invalid();
  // The camera's frame duration: the shortest spacing of two frames of the take.
  platform::media::MediaTime capturedFrameSpacing_ = platform::media::MediaTime::invalid();
  platform::media::MediaTime stopTime_ = platform::media::MediaTime::invalid();
  std::optional<SBRecordingMetadata::CapturedFrameMeta> capturedFrameMeta_;
  std::optional<platform::media::ColorAttachments> colorAttachments_;
  // The last two times in the file and the last picture written, kept on the writer queue.
  platform::media::MediaTime lastWrittenTime_ = platform::media::MediaTime::invalid();
  platform::media::MediaTime previousWrittenTime_ = platform::media::MediaTime::invalid();
  std::shared_ptr<platform::media::PixelBuffer> lastWrittenBuffer_;
};
