// The camera view's takes: the start across the two clocks, the flow of camera
// frames and microphone buffers, the abort and the save.
#include "platform/audio/AudioSession.h"
#include "platform/capture/CaptureAudioDataOutput.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/CaptureVideoDataOutput.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/media/Asset.h"
#include "platform/media/AudioSampleBuffer.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/MediaClock.h"
#include "studio/audio/SBAudioStreamWriter.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBMediaJournal.h"
#include "studio/project/SBPendingTake.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/Logging.h"
#include "studio/recording/SBCameraCountDownView.h"
#include "studio/recording/SBCameraRecordPreview.h"
#include "studio/recording/SBCameraResources.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBInputChannelLayout.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/recording/SBTakeTiming.h"
#include "studio/recording/SBVideoFrameCache.h"
#include "studio/recording/SBVideoFrameWriter.h"
#include "studio/recording/SBVideoFrameWriterFast.h"

#include "platform/ui/views/Animator.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ShapeLayer.h"
#include "studio/common/SBAppColorExtensions.h"

#include <QFile>
#include <QPainter>

using platform::foundation::DispatchQueue;
using platform::media::MediaClock;
using platform::media::MediaTime;

namespace {

// Carries a take from the press of the button to its two files. startRecordingAtTime prepares the
// project preview, previewPrepared arms a handler that waits for the first microphone buffer, and
// that buffer creates and starts both writers on a common timing. Camera frames and sound then
// reach the writers from the capture side, so captureMutex_ guards the writer pointers and the
// armed handler. A take ends either in stopRecording, which cancels and deletes, or in the save,
// whose two halves finish separately and meet in finishSave.
constexpr int posterAttempts = 120;
// How often the wheel looks whether the player has started.
constexpr double busyCheckInterval = 0.01;
// How often a take looks whether both its files have begun.
constexpr double writingCheckInterval = 0.05;

double countInFromSettings() {
  const auto& settings = SBVocalyneSettings::sharedSettings();
  return SBTakeTiming::countInLength(settings.metronomePlayOnRecord(), settings.useCountDownTimerForRecord(),
                                     static_cast<double>(settings.metronomeBPM()));
}

// Seconds of media in the file's first track of that kind; 0 when unreadable.
double durationOf(const QUrl& url, platform::media::MediaType type) {
  platform::foundation::Error error;
  const auto asset = platform::media::Asset::open(url.toLocalFile(), &error);
  // The tracks are asked only whether one of this kind exists; the seconds come from the asset as
  // a whole. A missing track and a length that is not finite both give 0, so a caller's test for
  // more than 0 covers every unusable file.
  if (!asset || asset->tracksWithMediaType(type).empty()) return 0;
  const double seconds = asset->duration().seconds();
  return std::isfinite(seconds) ? seconds : 0;
}

// What the camera file's writer says of the take.
void insertPictureKeys(QVariantMap& metadata, const SBVideoFrameWriter& writer, const QString& spotID) {
  metadata.insert(SBRecordingMetadata::videoURLKey, writer.outputURL());
  metadata.insert(SBRecordingMetadata::spotIDKey, spotID);
  metadata.insert(SBRecordingMetadata::useFasterRecordPathKey, writer.isFastRecording());
  metadata.insert(SBRecordingMetadata::hasSkippedFrameKey, writer.hasSkippedFrame() ? 1 : 0);
  metadata.insert(SBRecordingMetadata::videoFrameDurationKey, writer.frameDuration().seconds());
  metadata.insert(SBRecordingMetadata::recordedVideoStartTimeKey,
                  SBRecordingMetadata::timeValue(writer.recordedVideoStartTime()));
  if (const auto timing = writer.otherCellsTiming())
    metadata.insert(SBRecordingMetadata::otherCellsTimingKey, timing->toDictionary());
}

// What the microphone file's writer says of it.
void insertSoundKeys(QVariantMap& metadata, const SBAudioStreamWriter& writer) {
  metadata.insert(SBRecordingMetadata::recordedAudioStartTimeKey,
                  SBRecordingMetadata::timeValue(writer.recordedAudioStartTime()));
  metadata.insert(SBRecordingMetadata::audioURLKey, writer.outputURL());
  metadata.insert(SBRecordingMetadata::recordedStereoAudioKey, writer.isStereo());
}

// The first frame an outside reader finds in the camera file, looking every 1/30 s.
QImage firstFrameOf(const QUrl& url) {
  platform::foundation::Error error;
  const auto asset = platform::media::Asset::open(url.toLocalFile(), &error);
  if (!asset) return {};
  platform::media::ImageGenerator generator(asset);
  // The attempts run from 0 to 119/30 s, so a file whose picture begins later than about 3.97 s
  // gives a null image. A failed attempt is no error here: the loop just moves on to the next
  // time.
  for (int attempt = 0; attempt < posterAttempts; ++attempt) {
    MediaTime actual;
    const QImage frame = generator.copyImageAtTime(MediaTime(attempt, 30), &actual, &error);
    if (!frame.isNull()) return frame;
  }
  return {};
}

// The camera frame turned, cropped and placed in its cell of a white project-sized picture.
QImage placedPoster(const QImage& frame, const SBRecordingMetadata::CapturedFrameMeta& meta, QSizeF project) {
  // Changing the sign of m12 and m21 reverses the turn: a quarter turn (0, 1, -1, 0) becomes (0,
  // -1, 1, 0). The translation is left out because QImage::transformed fits the result to its own
  // bounds anyway.
  const QTransform& t = meta.transform;
  // The transform is meant for a bottom-left origin; with rows running down a turn goes the other way.
  const QImage turned = frame.transformed(QTransform(t.m11(), -t.m12(), -t.m21(), t.m22(), 0, 0));
  // The crop is measured from the bottom and has to be flipped against the height of the turned
  // image, not of the original frame. With a turned height of 1920 and a crop at y 200, 1000 high,
  // the top row is 1920 - 1200 = 720.
  const QRectF crop = meta.recordingFrameCrop;
  const QRectF cropTopDown(crop.x(), turned.height() - crop.bottom(), crop.width(), crop.height());
  QImage poster(project.toSize(), QImage::Format_RGB32);
  poster.fill(Qt::white);
  const QRectF cell = meta.recordingFrame;
  QPainter painter(&poster);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The cell is flipped against the project's height in the same way. The crop is stretched to
  // fill the cell, so the two need the same proportions for an undistorted picture.
  painter.drawImage(QRectF(cell.x(), project.height() - cell.bottom(), cell.width(), cell.height()), turned,
                    cropTopDown);
  return poster;
}

}  // namespace

// Hands out a shared pointer copied under the lock. The caller's copy keeps the writer alive even
// if a stop or a save clears the member right afterwards, so work with it outside the lock and
// don't read the member twice.
std::shared_ptr<SBVideoFrameWriter> SBCameraView::videoFrameWriter() const {
  std::lock_guard lock(captureMutex_);
  return videoFrameWriter_;
}

std::shared_ptr<SBAudioStreamWriter> SBCameraView::audioStreamWriter() const {
  std::lock_guard lock(captureMutex_);
  return audioStreamWriter_;
}

void SBCameraView::setWriters(std::shared_ptr<SBVideoFrameWriter> video, std::shared_ptr<SBAudioStreamWriter> audio) {
  std::lock_guard lock(captureMutex_);
  videoFrameWriter_ = std::move(video);
  audioStreamWriter_ = std::move(audio);
}

// Stays false while the preview is being prepared and until the first microphone buffer has
// arrived, because no writer exists before that.
bool SBCameraView::isRecording() const {
  const auto writer = videoFrameWriter();
  return writer && writer->writing();
}

// saveRecordingWithCompletionHandler sets recordingMetadata_ and finishSave clears it, so during a
// save this tells whether the take being saved got past its count-in. With no save under way, or a
// save without a camera writer, the answer is true.
bool SBCameraView::finishedRecordingCountdown() const {
  if (!recordingMetadata_ || !recordingMetadata_->videoWriter()) return true;
  return recordingMetadata_->videoWriter()->startedWriting();
}

// The time passed in is not used: the preview's start is worked out from the count-in. This step
// creates no files and no writers; it goes on in previewPrepared once the preview reports that it
// is ready.
void SBCameraView::startRecordingAtTime(double) {
  if (isRecording()) return;
  const auto resources = cameraResources();
  if (SBVocalyneSettings::sharedSettings().useFasterRecordPath()) {
    const int orientation = deviceOrientation_;
    // A device orientation outside 1 to 4 is not passed on, and the connection keeps the one it
    // had.
    if (resources && orientation >= 1 && orientation <= 4)
      resources->videoDataOutput()->connection().setVideoOrientation(orientation);
    // The frame cache is touched on the capture queue, so it is emptied there, and the wait makes
    // sure that old preview frames are gone before the new preview is prepared.
    videoCaptureQueue().sync([this] {
      if (videoPreviewFrames_) videoPreviewFrames_->reset();
    });
  }
  startRecordingPreviewTime_ = 0;
  if (!previewView_ || !vocalyneAsset_) return;
  // Preparing the preview and waiting for the microphone take a moment: the press is
  // answered at once.
  if (const auto countDown = countDownView_.lock()) countDown->showBusy(true);
  // Read once and handed along through the callbacks, so that the preview's start and the writers'
  // timing rest on the same count-in even if the settings change in between.
  const double countIn = countInFromSettings();
  previewView_->prepareToRecordAtStartTime(SBTakeTiming::previewStartTime(countIn),
                                           [this, alive = std::weak_ptr<int>(lifetime_), countIn] {
                                             if (alive.lock()) previewPrepared(countIn);
                                           });
}

void SBCameraView::previewPrepared(double countIn) {
  const auto resources = cameraResources();
  if (!resources || !vocalyneAsset_ || !clipAsset_) return;
  // Both connections are opened before the handler is armed: the take can't go on until the
  // microphone delivers a buffer.
  resources->videoDataOutput()->connection().setEnabled(true);
  resources->audioDataOutput()->connection().setEnabled(true);
  const QUrl videoURL = vocalyneAsset_->generateNewVideoURL();
  const QUrl audioURL = clipAsset_->generateNewAudioURL();
  const bool faster = SBVocalyneSettings::sharedSettings().useFasterRecordPath();
  // Said with the cell and the kind of camera file: a run ended before the take is
  // saved leaves a take the next start can offer back.
  SBMediaJournal::willWriteTake(videoURL, SBMediaJournal::Kind::TakePicture, clipAsset_->spotID(), faster);
  SBMediaJournal::willWriteTake(audioURL, SBMediaJournal::Kind::TakeSound, clipAsset_->spotID());
  // Cleared first, so that a mask from an earlier take doesn't carry over when the faster path is
  // off or no mask can be made.
  customFrameMask_ = {};
  if (faster) {
    const auto mask = SBFrameFactory::recordingImageMaskForGridInRec(
        recordingFrame(), vocalyneAsset_->frameGrid().value_or(QVariantMap()), vocalyneAsset_->dimension());
    if (mask) customFrameMask_ = platform::image::LazyImage::withBitmap(mask->bitmap());
  }
  // Each take gets a new player clock based on the host clock. It must be in place before the
  // handler is armed, because handleFirstBuffer dereferences it.
  playerClock_ = std::make_shared<MediaClock>(platform::audio::AudioSession::hostClock());
  previewView_->setPlayerMasterClock(playerClock_);
  // Arming comes last, since from here on a buffer from the capture side can set off
  // handleFirstBuffer, which needs the clock and the mask. The URLs, the count-in and the choice
  // of path are captured by value, so the take keeps what was decided here.
  std::lock_guard lock(captureMutex_);
  audioInputFormatBlk_ = [this, alive = std::weak_ptr<int>(lifetime_), videoURL, audioURL, countIn,
                          faster](std::shared_ptr<const platform::media::AudioSampleBuffer> buffer) {
    if (alive.lock()) handleFirstBuffer(*buffer, videoURL, audioURL, countIn, faster);
  };
}

// Runs on the main queue, sent there by captureAudioBuffer. The writers are made here and not
// earlier because the sound file needs the sample rate and channel count of a real buffer.
void SBCameraView::handleFirstBuffer(const platform::media::AudioSampleBuffer& buffer, const QUrl& videoURL,
                                     const QUrl& audioURL, double countIn, bool faster) {
  const auto resources = cameraResources();
  if (!resources || !vocalyneAsset_) return;
  QVariantMap videoSettings = resources->videoDataOutput()->recommendedVideoSettingsForAssetWriter();
  if (videoSettings.isEmpty())
    videoSettings = {
        {platform::capture::CaptureVideoDataOutput::codecKey, platform::capture::CaptureVideoDataOutput::h264Codec}};
  const double rate = buffer.format().sampleRate;
  const int channels = buffer.format().channelCount;
  SBAppAnalytics::sharedInstance().track(startRecordingEvent,
                                         {{QStringLiteral("rate"), rate}, {QStringLiteral("channels"), channels}});
  QSizeF videoSize(videoSettings.value(SBVideoFrameWriter::widthKey).toDouble(),
                   videoSettings.value(SBVideoFrameWriter::heightKey).toDouble());
  // On the faster path the file is as large as the project. The size goes into the settings too,
  // so that the writer's size and its encoder settings agree.
  if (faster) {
    videoSize = vocalyneAsset_->dimension();
    videoSettings.insert(SBVideoFrameWriter::widthKey, videoSize.width());
    videoSettings.insert(SBVideoFrameWriter::heightKey, videoSize.height());
  }
  std::shared_ptr<SBVideoFrameWriter> videoWriter;
  if (videoURL.isValid()) {
    if (faster) {
      const auto compositing = std::make_shared<SBVideoFrameWriterFast>(videoURL, videoSize, videoSettings);
      compositing->setOtherTakeEnds(takeEndsBeforeMaxRecordTime());
      videoWriter = compositing;
    } else {
      videoWriter = std::make_shared<SBVideoFrameWriter>(videoURL, videoSize, videoSettings);
    }
    videoWriter->setCustomFrameMask(customFrameMask_);
    videoWriter->setProjectWidth(vocalyneAsset_->dimension().width());
  }
  std::shared_ptr<SBAudioStreamWriter> audioWriter;
  if (audioURL.isValid()) {
    // One channel gives a mono file; two or more are treated as stereo.
    audioWriter = std::make_shared<SBAudioStreamWriter>(audioURL, rate, channels > 1, recordAudioHQ_);
    if (const auto layout = activeChannelLayout())
      audioWriter->setActiveChannelLayout(std::make_shared<SBInputChannelLayout>(*layout));
  }
  const double ioBuffer = platform::audio::AudioSession::sharedInstance().ioBufferDuration();
  // The later of two times is taken: the buffer's own stamp, or the present less one I/O buffer.
  // With the clock at 100.00 s and a buffer of 0.01 s, a stamp of 99.50 is raised to 99.99, while
  // 99.995 stays as it is.
  const auto& captureClock = *resources->captureSession()->masterClock();
  // A sound server that delivers in blocks hands over buffers captured long ago; the
  // take is timed from the present, or its start would already have passed.
  const MediaTime firstBufferTime = std::max(
      buffer.presentationTime(), captureClock.time() - MediaTime::withSeconds(ioBuffer, MediaTime::nanosecondScale));
  // Both writers get the same start and stop times from this one calculation, which keeps picture
  // and sound aligned. The player gets referenceTime instead, which is compared with playerClock_
  // and not with the capture clock.
  const auto timing =
      SBTakeTiming::forFirstBuffer(firstBufferTime, captureClock, *playerClock_, ioBuffer, countIn, maxRecordTime());
  if (videoWriter) {
    videoWriter->setFrameDuration(MediaTime::zero());
    videoWriter->startWritingAtTime(0, timing.clockTime, timing.stopClockTime);
  }
  if (audioWriter) audioWriter->startWritingAtClockTime(timing.clockTime, timing.stopClockTime);
  // Published only after both have been started, so the capture side doesn't pick up a writer that
  // has no start time yet. Buffers that arrive before this line find no writer and are dropped.
  setWriters(videoWriter, audioWriter);
  previewView_->startRecordPreviewAfter(timing.lead, playerClock_, timing.referenceTime,
                                        SBTakeTiming::previewStartTime(countIn), [] {});
  // The wheel turns until the player starts, when the count-in (or the take) takes over.
  hideBusyAtPlayerStart(timing.referenceTime, videoWriter, audioWriter);
  if (clipAsset_) describeTakeOnceWriting(videoWriter, audioWriter, clipAsset_->spotID(), faster);
}

// Looks again every 0.05 s until both files have begun, because the start times it notes are read
// from the writers. The weak pointers keep this waiting from holding an ended take's writers
// alive.
void SBCameraView::describeTakeOnceWriting(const std::weak_ptr<SBVideoFrameWriter>& video,
                                           const std::weak_ptr<SBAudioStreamWriter>& audio, const QString& spotID,
                                           bool faster) {
  const auto videoWriter = video.lock();
  const auto audioWriter = audio.lock();
  // Comparing with the current writers ends the polling once the take was stopped, saved or
  // replaced by another. Both writers are required: a take with just one of them is not described
  // here.
  if (!videoWriter || !audioWriter || videoFrameWriter() != videoWriter || audioStreamWriter() != audioWriter) return;
  if (!videoWriter->startedWriting() || !audioWriter->startedWriting()) {
    DispatchQueue::main().asyncAfter(writingCheckInterval,
                                     [this, alive = std::weak_ptr<int>(lifetime_), video, audio, spotID, faster] {
                                       if (alive.lock()) describeTakeOnceWriting(video, audio, spotID, faster);
                                     });
    return;
  }
  QVariantMap metadata{{SBRecordingMetadata::startTimeKey, startRecordingPreviewTime_}};
  insertPictureKeys(metadata, *videoWriter, spotID);
  insertSoundKeys(metadata, *audioWriter);
  // How the other cells kept time is judged only over the take's whole length: a take cut
  // short leaves it out, and its accept draws them again from their takes.
  metadata.remove(SBRecordingMetadata::otherCellsTimingKey);
  SBMediaJournal::describeTake(videoWriter->outputURL(), audioWriter->outputURL(), spotID, faster,
                               SBPendingTake::recordedPart(metadata));
}

// Looks every 0.01 s, so the wheel goes away about one interval after the player's start at the
// latest on an idle main queue. Unlike describeTakeOnceWriting it does not need both writers: one
// that was not created is null on both sides and compares equal.
void SBCameraView::hideBusyAtPlayerStart(const MediaTime& playerStart, const std::weak_ptr<SBVideoFrameWriter>& video,
                                         const std::weak_ptr<SBAudioStreamWriter>& audio) {
  // A take that has ended hid the wheel itself, and a next take has its own.
  if (videoFrameWriter() != video.lock() || audioStreamWriter() != audio.lock()) return;
  // Looked at on the player's own clock, which a test may move faster or slower than the main loop's timers.
  if (playerClock_ && playerClock_->time() < playerStart) {
    DispatchQueue::main().asyncAfter(busyCheckInterval,
                                     [this, alive = std::weak_ptr<int>(lifetime_), playerStart, video, audio] {
                                       if (alive.lock()) hideBusyAtPlayerStart(playerStart, video, audio);
                                     });
    return;
  }
  if (const auto countDown = countDownView_.lock()) countDown->showBusy(false);
}

void SBCameraView::captureAudioBuffer(std::shared_ptr<const platform::media::AudioSampleBuffer> buffer) {
  // The pointers are copied under the lock and used after it, so that appending doesn't hold up
  // other threads that want the mutex.
  FirstBufferHandler handler;
  std::shared_ptr<SBAudioStreamWriter> writer;
  std::shared_ptr<SBAudioStreamWriter> finishing;
  {
    std::lock_guard lock(captureMutex_);
    // Taking the handler out as it is read makes it fire once per arming; a second buffer already
    // finds null. The buffer is passed to the main queue with it, mainly for its format and time
    // stamp.
    handler = std::exchange(audioInputFormatBlk_, nullptr);
    writer = audioStreamWriter_;
    finishing = finishingAudioWriter_;
  }
  if (handler) DispatchQueue::main().async([handler, buffer] { handler(buffer); });
  // A take being saved still receives sound here, next to a new take's writer if there is one.
  // This append has to come before the next, which moves the buffer away.
  if (finishing) finishing->appendAudioSampleBuffer(buffer);
  if (writer) writer->appendAudioSampleBuffer(std::move(buffer));
}

void SBCameraView::captureVideoFrame(std::shared_ptr<platform::media::PixelBuffer> buffer, const MediaTime& time) {
  SBCameraCapturedImage image;
  image.capturedPixelBuffer = std::move(buffer);
  image.orientation = deviceOrientation_;
  image.recordingFrame = recordingFrame();
  image.presentationTime = time;
  // A frame without a usable time can't be placed in the take, so it is reported and dropped
  // before any work is done on it.
  if (!time.isNumeric()) {
    SBAppAnalytics::sharedInstance().track(
        captureOutputEvent,
        {{QStringLiteral("reason"), QStringLiteral("!CMTIME_IS_NUMERIC(captured.presentationTime)")}});
    return;
  }
  image.frontFacingCamera = frontFacingCamera_;
  // The order matters: cropToCell works on the image as orient left it, so swapping the two would
  // cut a different part of the picture.
  image.orient(image.frontFacingCamera);
  image.cropToCell();
  const auto writer = videoFrameWriter();
  // A true result from the writer means that the take has reached its end, not that the frame was
  // stored. The notification goes out on the main queue, and observers decide what follows.
  if (writer && writer->appendCapturedImage(image, videoPreviewFrames_.get())) {
    DispatchQueue::main().async([this, alive = std::weak_ptr<int>(lifetime_)] {
      if (alive.lock()) platform::foundation::NotificationCenter::defaultCenter().post(recordDidEndNotification, this);
    });
  }
}

// Feeds the project preview's pictures to the cache that captureVideoFrame hands to the writer.
// The result tells whether the frame qualified, that is, whether it exists and the faster path is
// on; with the cache gone, as after stopRecording, the frame is dropped and the result is still
// true.
bool SBCameraView::addVideoPreviewPixelBuffer(std::shared_ptr<platform::media::PixelBuffer> buffer,
                                              const MediaTime& presentationTime, bool firstRecording, bool lastFrame) {
  if (!buffer || !SBVocalyneSettings::sharedSettings().useFasterRecordPath()) return false;
  auto frame = std::make_shared<SBVideoFramePixelBuffer>(SBVideoFramePixelBuffer{std::move(buffer), presentationTime});
  if (const auto writer = videoFrameWriter()) writer->setFirstVideoRecording(firstRecording);
  // The call waits for the block, which is why capturing the local frame by reference works; an
  // asynchronous call would need a copy. The last-frame mark is set before the frame goes in, so
  // the cache knows it when the frame arrives.
  videoCaptureQueue().sync([this, &frame, lastFrame] {
    if (!videoPreviewFrames_) return;
    videoPreviewFrames_->setIsLastRecordedFrame(lastFrame);
    videoPreviewFrames_->cacheVideoFrame(std::move(frame));
  });
  return true;
}

// Throws the take away: nothing is saved and both files are deleted. The wheel is hidden before
// the check, so it also goes away when no writer is running yet.
void SBCameraView::stopRecording() {
  if (const auto countDown = countDownView_.lock()) countDown->showBusy(false);
  if (!isRecording()) return;
  const auto resources = cameraResources();
  {
    std::lock_guard lock(captureMutex_);
    audioInputFormatBlk_ = nullptr;
  }
  // The microphone stops; the camera keeps feeding the live picture.
  if (resources) resources->audioDataOutput()->connection().setEnabled(false);
  // The mutex is released before this wait. A camera frame ahead in the queue takes the same mutex
  // to fetch its writer, so holding it here could block both sides for good.
  videoCaptureQueue().sync([this] { videoPreviewFrames_.reset(); });
  if (previewView_) previewView_->stopRecordPreview();
  std::shared_ptr<SBVideoFrameWriter> videoWriter;
  std::shared_ptr<SBAudioStreamWriter> audioWriter;
  {
    std::lock_guard lock(captureMutex_);
    // Taking both writers out under the lock makes isRecording false at once and keeps later
    // buffers away from them; they are cancelled after the lock is released.
    videoWriter = std::exchange(videoFrameWriter_, nullptr);
    audioWriter = std::exchange(audioStreamWriter_, nullptr);
  }
  // The file is removed in the completion, once the writer is done with it. The URL is copied
  // beforehand, so the block needs neither the writer nor this view.
  if (videoWriter)
    videoWriter->cancelWritingWithCompletionHandler(
        [url = videoWriter->outputURL()] { QFile::remove(url.toLocalFile()); });
  if (audioWriter)
    audioWriter->cancelWritingWithCompletionHandler(
        [url = audioWriter->outputURL()] { QFile::remove(url.toLocalFile()); });
}

// Each writer finishes, its file is measured on a background queue, and the result is put into the
// record on the main queue. The completion is then called once, from finishSave, with the metadata
// or with nothing if either file is unusable.
void SBCameraView::saveRecordingWithCompletionHandler(SaveCompletion completion) {
  const auto resources = cameraResources();
  // The camera closes behind the frames still queued (finishAfterQueuedFrames); the
  // microphone stays on until the writer has what was captured before this moment.
  const MediaTime takeEnd = resources ? resources->captureSession()->masterClock()->time() : MediaTime::invalid();
  if (previewView_) previewView_->stopRecordPreview();
  auto record = std::make_shared<SBRecordingMetadata>();
  recordingMetadata_ = record;
  std::shared_ptr<SBVideoFrameWriter> videoWriter;
  std::shared_ptr<SBAudioStreamWriter> audioWriter;
  {
    std::lock_guard lock(captureMutex_);
    audioInputFormatBlk_ = nullptr;
    // The two writers are treated differently on purpose. The camera's stays in its member, so
    // frames still queued reach it until finishAfterQueuedFrames clears it; the microphone's moves
    // to finishingAudioWriter_, which leaves the usual place free for a next take.
    videoWriter = videoFrameWriter_;
    audioWriter = std::exchange(audioStreamWriter_, nullptr);
    finishingAudioWriter_ = audioWriter;
  }
  // Without a writer there is no finishing step for that side, so its connection is closed right
  // here.
  if (!audioWriter && resources) resources->audioDataOutput()->connection().setEnabled(false);
  if (!videoWriter && resources) resources->videoDataOutput()->connection().setEnabled(false);
  record->setVideoWriter(videoWriter);
  record->setAudioWriter(audioWriter);
  // Both finishes join here; a missing writer counts as finished.
  auto pending = std::make_shared<int>(2);
  // The counter goes from 2 to 1 to 0, and the second call runs finishSave. It is a plain integer,
  // so both calls must come from the main queue. With both writers missing, finishSave runs before
  // this method returns.
  const auto oneDone = [this, alive = std::weak_ptr<int>(lifetime_), record, pending, completion] {
    if (--*pending == 0 && alive.lock()) finishSave(record, completion);
  };
  // Read now and captured by value, because the blocks below run later and on other queues, when
  // the clip or the project may have changed.
  const QString spotID = clipAsset_ ? clipAsset_->spotID() : QString();
  const QSizeF projectSize = vocalyneAsset_ ? vocalyneAsset_->dimension() : QSizeF();
  if (videoWriter) {
    finishAfterQueuedFrames(videoWriter, [record, videoWriter, spotID, projectSize, oneDone] {
      insertPictureKeys(record->metadata(), *videoWriter, spotID);
      const QUrl url = videoWriter->outputURL();
      // Opening the file and searching it for a frame can take long, so it is done away from the
      // main queue.
      DispatchQueue::global().async([record, videoWriter, url, projectSize, oneDone] {
        const double duration = durationOf(url, platform::media::MediaType::Video);
        QImage poster;
        if (duration > 0) {
          const QImage frame = firstFrameOf(url);
          // On the ordinary path the file holds the bare camera picture, so the poster has to be
          // placed in its cell first. A frame from the faster path, or one without meta, is used
          // as it is.
          const auto meta = videoWriter->capturedFrameMeta();
          if (!frame.isNull())
            poster = meta && !videoWriter->isFastRecording() ? placedPoster(frame, *meta, projectSize) : frame;
        }
        DispatchQueue::main().async([record, url, duration, poster, oneDone] {
          record->setVideoDuration(duration);
          // A length of 0 leaves skipVideo untouched and removes the file; a missing poster alone
          // does not make the take fail.
          if (duration > 0) {
            record->setSkipVideo(false);
            if (!poster.isNull()) record->metadata().insert(SBRecordingMetadata::posterImageKey, poster);
          } else {
            QFile::remove(url.toLocalFile());
          }
          oneDone();
        });
      });
    });
  } else {
    oneDone();
  }
  if (audioWriter) {
    const auto finished = [this, alive = std::weak_ptr<int>(lifetime_), record, audioWriter, oneDone](const auto&) {
      // The check covers just this call into the view. What follows uses captured objects, so the
      // record is completed even if the view has gone.
      if (alive.lock()) microphoneWriterFinished(audioWriter);
      const QUrl url = audioWriter->outputURL();
      DispatchQueue::global().async([record, audioWriter, url, oneDone] {
        const double duration = durationOf(url, platform::media::MediaType::Audio);
        DispatchQueue::main().async([record, audioWriter, url, duration, oneDone] {
          record->setAudioDuration(duration);
          if (duration > 0) {
            insertSoundKeys(record->metadata(), *audioWriter);
            record->setSkipAudio(false);
          } else {
            QFile::remove(url.toLocalFile());
          }
          oneDone();
        });
      });
    };
    // With a valid end time the writer finishes at that moment on the capture clock, so sound
    // captured before it but delivered late still belongs to the take. Without resources there is
    // no clock to read, and it finishes with what it has.
    if (takeEnd.isValid()) {
      audioWriter->finishWritingAtClockTime(takeEnd, finished);
    } else {
      audioWriter->finishWritingWithCompletionHandler(finished);
    }
  } else {
    oneDone();
  }
}

// On a busy machine camera frames of the take can still wait on the capture queue
// when it stops: they reach the writer before it finishes. The video connection is
// closed behind them, so no frame from after the stop follows.
void SBCameraView::finishAfterQueuedFrames(const std::shared_ptr<SBVideoFrameWriter>& writer,
                                           std::function<void()> finished) {
  // Being put on the capture queue, this block runs after the frames already waiting there, which
  // still find their writer in videoFrameWriter_.
  videoCaptureQueue().async([this, writer, finished = std::move(finished)] {
    if (const auto resources = cameraResources()) resources->videoDataOutput()->connection().setEnabled(false);
    {
      std::lock_guard lock(captureMutex_);
      // Cleared only if it is still this writer, so a take started in the meantime keeps its own.
      // The finish is called after the lock is released.
      if (videoFrameWriter_ == writer) videoFrameWriter_ = nullptr;
    }
    writer->finishWritingWithCompletionHandler(finished);
  });
}

void SBCameraView::microphoneWriterFinished(const std::shared_ptr<SBAudioStreamWriter>& writer) {
  // The microphone stays connected: the resources may serve another camera view's take
  // by now, and with no writer and no take armed its buffers are simply dropped.
  std::lock_guard lock(captureMutex_);
  // A later save may have put its own writer here, which must go on receiving sound; hence the
  // comparison.
  if (finishingAudioWriter_ == writer) finishingAudioWriter_ = nullptr;
}

// Turns the count-down circle green with a check mark, then fades it out. Without a view the
// completion is called at once with true, so callers can rely on it in both cases.
void SBCameraView::showRecordingFinished(std::function<void(bool)> completion) {
  const auto view = countDownView_.lock();
  if (!view) {
    if (completion) completion(true);
    return;
  }
  if (view->superview()) view->superview()->bringSubviewToFront(*view);
  view->setHidden(false);
  const QColor savedGreen(76, 173, 36);
  view->circleLayer()->setFillColor(savedGreen);
  view->circleLayer()->setStrokeColor(savedGreen);
  view->checkImageView().setHidden(false);
  view->countDownLabel().setText(QString());
  view->countDownLabel().setAlpha(0);
  auto& animator = platform::ui::Animator::shared();
  // The label was just emptied, so its fade-in shows no text and the green circle stands for 0.2 s
  // before the fade-out of another 0.2 s. The blocks hold the view, which keeps it alive until the
  // end.
  animator.animate(
      0.2, [view] { view->countDownLabel().setAlpha(1); },
      [view, completion](bool) {
        platform::ui::Animator::shared().animate(
            0.2, [view] { view->setAlpha(0); },
            [view, completion](bool finished) {
              // Red, full alpha and hidden are put back for the next count-down, whether or not
              // the fade ran to its end. They come before the completion, which may show the view
              // again.
              view->circleLayer()->setFillColor(sbAppRedColor());
              view->circleLayer()->setStrokeColor(sbAppRedColor());
              view->setAlpha(1);
              view->setHidden(true);
              view->checkImageView().setHidden(true);
              if (completion) completion(finished);
            });
      });
}

void SBCameraView::finishSave(const std::shared_ptr<SBRecordingMetadata>& record, const SaveCompletion& completion) {
  // A later save may have stored a record of its own by now, so the member is cleared only if it
  // still holds this one.
  const auto dropRecord = [this, record] {
    if (recordingMetadata_ == record) recordingMetadata_.reset();
  };
  if (!completion) return dropRecord();
  // One unusable file is enough to fail the whole take. The event is sent only if the camera
  // writer had begun, so a take ended during its count-in is not counted as a failed save.
  if (record->skipVideo() || record->skipAudio()) {
    const auto& videoWriter = record->videoWriter();
    if (videoWriter && videoWriter->startedWriting()) {
      SBAppAnalytics::sharedInstance().track(saveFailureEvent, {{QStringLiteral("skipVideo"), record->skipVideo()},
                                                                {QStringLiteral("skipAudio"), record->skipAudio()}});
    }
    // A take is both files or nothing: the one that did come out would be left behind otherwise.
    if (videoWriter) QFile::remove(videoWriter->outputURL().toLocalFile());
    if (record->audioWriter()) QFile::remove(record->audioWriter()->outputURL().toLocalFile());
    completion(std::nullopt);
    return dropRecord();
  }
  record->metadata().insert(SBRecordingMetadata::startTimeKey, startRecordingPreviewTime_);
  // The take's length is that of the camera file; the sound's duration serves only to tell whether
  // its file is usable.
  record->metadata().insert(SBRecordingMetadata::durationKey, record->videoDuration());
  const auto& videoWriter = record->videoWriter();
  // The frame's placement is passed on for the ordinary path alone, as in the choice of poster
  // above.
  const auto meta = videoWriter && !videoWriter->isFastRecording() ? videoWriter->capturedFrameMeta() : std::nullopt;
  // Kept with the take's files: a run that ends before the save that stores the take as
  // waiting leaves one the next start offers back alike.
  const QVariantMap& metadata = record->metadata();
  SBMediaJournal::describeTake(metadata.value(SBRecordingMetadata::videoURLKey).toUrl(),
                               metadata.value(SBRecordingMetadata::audioURLKey).toUrl(),
                               metadata.value(SBRecordingMetadata::spotIDKey).toString(),
                               metadata.value(SBRecordingMetadata::useFasterRecordPathKey).toBool(),
                               record->recordedPart(meta));
  if (vocalyneAsset_) vocalyneAsset_->setRecordingMetadata(record->pendingMetadata(meta));
  // The journal and the project have the take before the caller hears of it. The record is dropped
  // last, so finishedRecordingCountdown still answers for this take while the completion runs.
  completion(record->handedOnMetadata());
  dropRecord();
}
