#include "studio/recording/SBVideoFrameWriter.h"

#include "platform/audio/AudioSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/recording/Logging.h"

#include <QFile>

#include <cmath>
#include <utility>

using platform::foundation::DispatchQueue;
using platform::media::MediaTime;

namespace {

// The file's time grid: fine enough for cameras whose frames do not come on a strict beat.
const MediaTime fileTimeGrid(1, 600);
const MediaTime oneFrameLate(1, 30);

void track(const QString& event, const QVariantMap& properties) {
  SBAppAnalytics::sharedInstance().track(event, properties);
}

QSize encodedSize(QSizeF videoSize, const QVariantMap& settings) {
  const int width = settings.value(SBVideoFrameWriter::widthKey, videoSize.width()).toInt();
  const int height = settings.value(SBVideoFrameWriter::heightKey, videoSize.height()).toInt();
  // H.264 needs even sides.
  return {std::max(2, width & ~1), std::max(2, height & ~1)};
}

}  // namespace

platform::media::VideoEncoderSettings SBVideoFrameWriter::cameraEncoderSettings(QSize size) {
  platform::media::VideoEncoderSettings video;
  video.size = size;
  // The camera must be written as fast as it comes: the quickest preset, a key frame a second.
  video.encoderPreset = QStringLiteral("ultrafast");
  video.maxKeyFrameInterval = 30;
  video.timescale = int(fileTimeGrid.timescale());
  return video;
}

DispatchQueue& SBVideoFrameWriter::writerQueue() {
  static const std::shared_ptr<DispatchQueue> queue = DispatchQueue::serial(writerQueueLabel);
  return *queue;
}

SBVideoFrameWriter::SBVideoFrameWriter(const QUrl& url, QSizeF videoSize, const QVariantMap& videoSettings)
    : outputURL_(url), videoSize_(videoSize) {
  const QString path = url.toLocalFile();
  QFile::remove(path);
  platform::media::MovieWriterSettings settings;
  settings.fileType = platform::media::MovieFileType::QuickTimeMovie;
  settings.frameDuration = fileTimeGrid;
  settings.video = cameraEncoderSettings(encodedSize(videoSize, videoSettings));
  // A take cut short by a crash stays readable up to its last second.
  settings.movieFragmentInterval = 1.0;
  settings.videoInputFormat = platform::media::PixelFormat::YCbCr420BiPlanarVideoRange;
  platform::foundation::Error error;
  movie_ = platform::media::MovieWriter::create(path, settings, {}, &error);
  if (!movie_) qCWarning(lcCameraCapture) << "Cannot write the camera to" << path << error.description();
  writing_ = movie_ != nullptr;
  pool_ = platform::media::PixelBufferPool::create(settings.video->size,
                                                   platform::media::PixelFormat::YCbCr420BiPlanarVideoRange);
}

SBVideoFrameWriter::~SBVideoFrameWriter() = default;

MediaTime SBVideoFrameWriter::frameDuration() const {
  std::lock_guard lock(mutex_);
  return frameDuration_;
}

void SBVideoFrameWriter::setFrameDuration(const MediaTime& duration) {
  std::lock_guard lock(mutex_);
  frameDuration_ = duration;
}

void SBVideoFrameWriter::setCustomFrameMask(platform::image::LazyImage mask) { customFrameMask_ = std::move(mask); }

MediaTime SBVideoFrameWriter::stopTime() const {
  std::lock_guard lock(mutex_);
  return stopTime_;
}

MediaTime SBVideoFrameWriter::referenceClockTime() const {
  std::lock_guard lock(mutex_);
  return referenceClockTime_;
}

MediaTime SBVideoFrameWriter::originTime() const {
  std::lock_guard lock(mutex_);
  return originTime_;
}

void SBVideoFrameWriter::startWritingAtTime(double startTime, const MediaTime& clockTime,
                                            const MediaTime& stopClockTime) {
  const auto& session = platform::audio::AudioSession::sharedInstance();
  // The camera is later than the microphone by the way sound travels in and out.
  const MediaTime latency =
      MediaTime::withSeconds(session.inputLatency() + session.outputLatency(), MediaTime::nanosecondScale);
  std::lock_guard lock(mutex_);
  startTime_ = startTime;
  clockTime_ = referenceClockTime_ = clockTime + latency;
  lastCapturedTime_ = MediaTime::invalid();
  capturedFrameSpacing_ = MediaTime::invalid();
  lastPresentationTime_ = clockTime_ - frameDuration_ - frameDuration_;
  stopTime_ = stopClockTime + latency + oneFrameLate;
  startedWriting_ = false;
  started_ = true;
}

SBVideoFrameWriter::Admission SBVideoFrameWriter::admit(const MediaTime& time, bool strict, bool fast) {
  std::lock_guard lock(mutex_);
  if (!started_ || !time.isNumeric()) return Admission::Refused;
  if (strict ? time <= lastPresentationTime_ : time < lastPresentationTime_) return Admission::Refused;
  if (time > stopTime_) {
    started_ = false;
    return Admission::Ended;
  }
  if (!startedWriting_) {
    startedWriting_ = true;
    if (fast) isFastRecording_ = true;
    // A frame within one frame's time of the take's first instant opens it; a
    // later one keeps its own time.
    firstFrameLate_ = time - referenceClockTime_ >= oneFrameLate;
    originTime_ = firstFrameLate_ ? referenceClockTime_ : time;
  }
  if (lastCapturedTime_.isNumeric() && time > lastCapturedTime_ &&
      (!capturedFrameSpacing_.isNumeric() || time - lastCapturedTime_ < capturedFrameSpacing_))
    capturedFrameSpacing_ = time - lastCapturedTime_;
  lastCapturedTime_ = time;
  return Admission::Accepted;
}

bool SBVideoFrameWriter::appendCapturedImage(const SBCameraCapturedImage& image, SBVideoFrameCache*) {
  if (!image.capturedPixelBuffer) return false;
  const MediaTime time = image.presentationTime;
  const Admission admission = admit(time, false, false);
  if (admission == Admission::Ended) return true;
  if (admission == Admission::Refused) return false;
  writerQueue().async([weakSelf = weak_from_this(), image] {
    const auto self = weakSelf.lock();
    if (!self || !self->readyOnQueue()) return;
    self->appendOnQueue(image.capturedPixelBuffer, image.presentationTime, false);
    self->recordMeta(image);
  });
  return false;
}

bool SBVideoFrameWriter::readyOnQueue() {
  // A frame accepted inside the window is written even when the end came before
  // the queue reached it; only a finish or cancel drops it.
  if (closed_) return false;
  if (movie_ && movie_->isReadyForMoreVideo()) return true;
  qCWarning(lcCameraCapture) << "GOTCHA!!!!!!!";
  track(droppedEvent,
        {{QStringLiteral("started"), started_.load()}, {QStringLiteral("isReadyForMoreMediaData"), false}});
  return false;
}

bool SBVideoFrameWriter::appendOnQueue(const std::shared_ptr<platform::media::PixelBuffer>& buffer,
                                       const MediaTime& time, bool fromCompositing) {
  MediaTime last;
  MediaTime origin;
  bool late = false;
  {
    std::lock_guard lock(mutex_);
    last = lastPresentationTime_;
    origin = originTime_;
    late = firstFrameLate_;
  }
  // The compositing path drops such a frame without a word: it refused equal times up front.
  if (time <= last) {
    if (!fromCompositing)
      track(invalidTimeEvent, {{QStringLiteral("reason"), QStringLiteral("!validPresentationTime")}});
    return false;
  }
  bool appended = false;
  if (movie_->isReadyForMoreVideo()) {
    // A file starts with a picture: a first frame later than the take's first
    // instant also stands in for the time before it, the way a camera that has
    // just woken shows its first picture.
    if (!wroteFrame_ && late && movie_->appendVideo(buffer, MediaTime::zero())) lastWrittenTime_ = MediaTime::zero();
    if (movie_->appendVideo(buffer, time - origin)) {
      appended = true;
      wroteFrame_ = true;
      previousWrittenTime_ = lastWrittenTime_;
      lastWrittenTime_ = time - origin;
      lastWrittenBuffer_ = buffer;
    } else {
      track(appendFailedEvent, {{QStringLiteral("reason"), QStringLiteral("failed to appendPixelBuffer")}});
    }
  } else {
    track(notReadyEvent,
          {{QStringLiteral("started"), started_.load()}, {QStringLiteral("isReadyForMoreMediaData"), false}});
  }
  std::lock_guard lock(mutex_);
  lastPresentationTime_ = time;
  return appended;
}

void SBVideoFrameWriter::holdLastPictureToTakeEnd() {
  const auto last = std::exchange(lastWrittenBuffer_, nullptr);
  MediaTime takeEnd;
  MediaTime spacing;
  {
    std::lock_guard lock(mutex_);
    if (!lastCapturedTime_.isNumeric() || !capturedFrameSpacing_.isNumeric()) return;
    spacing = capturedFrameSpacing_;
    takeEnd = lastCapturedTime_ - originTime_ + spacing;
  }
  if (!last || !lastWrittenTime_.isNumeric()) return;
  // The movie gives its last picture the spacing of the last two, the gap of any frames
  // dropped before it included; before there are two, one tick of the file's grid.
  const MediaTime fileEnd =
      lastWrittenTime_ + (previousWrittenTime_.isNumeric() ? lastWrittenTime_ - previousWrittenTime_ : fileTimeGrid);
  const MediaTime off = fileEnd > takeEnd ? fileEnd - takeEnd : takeEnd - fileEnd;
  if (off + off <= spacing) return;
  // The same picture once more halfway to the take's end lasts up to it.
  const MediaTime halfway =
      MediaTime::withSeconds((lastWrittenTime_.seconds() + takeEnd.seconds()) / 2, fileTimeGrid.timescale());
  if (halfway > lastWrittenTime_) movie_->appendVideo(last, halfway);
}

void SBVideoFrameWriter::recordMeta(const SBCameraCapturedImage& image) {
  std::lock_guard lock(mutex_);
  if (capturedFrameMeta_) return;
  SBRecordingMetadata::CapturedFrameMeta meta;
  meta.orientation = image.orientation;
  meta.recordingFrame = image.recordingFrame;
  meta.recordingFrameCrop = image.recordingFrameCrop;
  meta.transform = image.transform;
  meta.width = projectWidth_;
  meta.frontFacingCamera = image.frontFacingCamera;
  meta.legacyRecord = true;
  capturedFrameMeta_ = meta;
}

std::optional<SBRecordingMetadata::CapturedFrameMeta> SBVideoFrameWriter::capturedFrameMeta() const {
  std::lock_guard lock(mutex_);
  return capturedFrameMeta_;
}

MediaTime SBVideoFrameWriter::recordedVideoStartTime() const {
  std::lock_guard lock(mutex_);
  if (!referenceClockTime_.isNumeric() || !startedWriting_) return MediaTime::zero();
  const MediaTime lead = referenceClockTime_ - originTime_;
  return lead > MediaTime::zero() ? lead : MediaTime::zero();
}

platform::media::ColorAttachments SBVideoFrameWriter::outputColorAttachments(
    const platform::media::PixelBuffer* preview) {
  std::lock_guard lock(mutex_);
  if (!colorAttachments_) {
    colorAttachments_ = preview && !preview->colorAttachments().isEmpty()
                            ? preview->colorAttachments()
                            : platform::media::ColorAttachments{QStringLiteral("bt709"), QStringLiteral("iec61966-2-1"),
                                                                QStringLiteral("bt709")};
  }
  return *colorAttachments_;
}

void SBVideoFrameWriter::finishWritingWithCompletionHandler(std::function<void()> completion) {
  writerQueue().async([self = shared_from_this(), completion = std::move(completion)] {
    self->started_ = false;
    self->closed_ = true;
    const bool wroteFrame = self->wroteFrame_;
    bool failed = false;
    platform::foundation::Error error;
    if (self->movie_) {
      if (wroteFrame) self->holdLastPictureToTakeEnd();
      self->movie_->markVideoFinished();
      // A movie with a video track but no frame cannot be read back: nothing is kept.
      if (wroteFrame) {
        failed = !self->movie_->finish();
        error = self->movie_->error();
      } else {
        self->movie_->cancel();
      }
    }
    self->writing_ = false;
    if (!wroteFrame) QFile::remove(self->outputURL_.toLocalFile());
    // A started take that ends with nothing written has lost its camera frames on the way
    // (a machine too slow to bring them before the take ended).
    const bool lostTake = !wroteFrame && self->referenceClockTime().isNumeric();
    if (lostTake) qCWarning(lcCameraCapture).noquote() << noFrameMessage.arg(self->outputURL_.toLocalFile());
    DispatchQueue::main().async([self, failed, lostTake, error, completion] {
      if (lostTake) track(failedEvent, {{QStringLiteral("reason"), noFrameReason}});
      if (failed)
        track(failedEvent,
              {{QStringLiteral("reason"), QStringLiteral("%1 %2").arg(error.description()).arg(error.code)}});
      if (completion) completion();
    });
  });
}

void SBVideoFrameWriter::cancelWritingWithCompletionHandler(std::function<void()> completion) {
  writerQueue().async([self = shared_from_this(), completion = std::move(completion)] {
    self->started_ = false;
    self->closed_ = true;
    if (self->movie_) {
      self->movie_->markVideoFinished();
      self->movie_->cancel();
    }
    self->writing_ = false;
    DispatchQueue::main().async([completion] {
      if (completion) completion();
    });
  });
}
