/*
 * Wraps a platform export session, adding a per-frame delegate call and a default video
 * composition. Both public export calls lead to start, which cancels an earlier export, builds and
 * configures a new one in makeExport, and launches it; its end comes back through complete.
 * Delegate, current export, completion block and error are guarded by the mutex, and outside code
 * such as the delegate and the completion block is called with the mutex released. The other
 * properties are not guarded and are read when start runs, so they have to be set before it.
 */
#include "studio/composition/SBAppAVAssetExportSession.h"

#include "platform/media/MediaError.h"

using namespace platform::media;

// The instance must be owned by a shared pointer, because the callbacks are built from
// weak_from_this.
std::shared_ptr<SBAppAVAssetExportSession> SBAppAVAssetExportSession::exportSessionWithAsset(
    std::shared_ptr<const Composition> asset) {
  return std::shared_ptr<SBAppAVAssetExportSession>(new SBAppAVAssetExportSession(std::move(asset)));
}

void SBAppAVAssetExportSession::setVideoComposition(const VideoComposition& composition) {
  videoComposition_ = std::make_shared<const VideoComposition>(composition);
}

void SBAppAVAssetExportSession::setDelegate(std::weak_ptr<SBAppAVAssetExportSessionDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

void SBAppAVAssetExportSession::exportAsynchronouslyWithCompletionHandler(CompletionHandler handler) {
  start(false, std::move(handler));
}

void SBAppAVAssetExportSession::exportAudioOnlyAsynchronouslyWithCompletionHandler(CompletionHandler handler) {
  start(true, std::move(handler));
}

void SBAppAVAssetExportSession::start(bool audioOnly, CompletionHandler handler) {
  cancelExport();
  // With no destination nothing is created: the error is stored and the handler runs before this
  // call returns. With no earlier export, status() is then still Unknown, so callers need to look
  // at error().
  if (outputURL_.isEmpty()) {
    {
      std::lock_guard lock(mutex_);
      error_ = mediaError(MediaErrorCode::ExportFailed, QStringLiteral("Output URL not set"));
    }
    if (handler) handler();
    return;
  }
  const auto session = makeExport(audioOnly);
  {
    // Published before the launch, so that complete finds this session as the current one even if
    // it ends immediately.
    std::lock_guard lock(mutex_);
    error_ = {};
    export_ = session;
    completionHandler_ = std::move(handler);
  }
  // The callback does not keep this object alive. The completion block is stored in it, so if the
  // object is destroyed before the export ends, the block never runs.
  const std::weak_ptr<SBAppAVAssetExportSession> weakSelf = weak_from_this();
  const auto finished = [weakSelf, session] {
    if (const auto self = weakSelf.lock()) self->complete(session);
  };
  if (audioOnly) {
    session->exportAudioOnlyAsynchronously(finished);
  } else {
    session->exportAsynchronously(finished);
  }
}

std::shared_ptr<ExportSession> SBAppAVAssetExportSession::makeExport(bool audioOnly) {
  const auto session = ExportSession::create(asset_, QString());
  session->setInputQueueLabel(QString::fromLatin1(inputQueueLabel));
  session->setOutputPath(outputURL_.toLocalFile());
  session->setOutputFileType(outputFileType_);
  session->setTimeRange(timeRange_);
  session->setAudioMix(audioMix_);
  session->setShouldOptimizeForNetworkUse(shouldOptimizeForNetworkUse_);
  session->setMetadata(metadata_);
  if (audioSettings_) session->setAudioSettings(*audioSettings_);
  // The audio-only form skips the video settings, the composition and the frame observer, so the
  // delegate is not called for it.
  if (!audioOnly) {
    if (videoSettings_) session->setVideoSettings(*videoSettings_);
    session->setVideoComposition(videoComposition_ ? videoComposition_ : buildDefaultVideoComposition());
    const std::weak_ptr<SBAppAVAssetExportSession> weakSelf = weak_from_this();
    session->setFrameObserver([weakSelf](PixelBuffer& frame, const MediaTime& time) {
      if (const auto self = weakSelf.lock()) self->renderFrame(frame, time);
    });
  }
  return session;
}

// Gives null when there is no asset or no video track. Otherwise it shows the first video track at
// its natural size for the asset's whole duration. A key-frame interval of 25 gives 25 frames per
// second.
std::shared_ptr<VideoComposition> SBAppAVAssetExportSession::buildDefaultVideoComposition() const {
  if (!asset_) return nullptr;
  const auto videoTracks = asset_->tracksWithMediaType(MediaType::Video);
  if (videoTracks.empty()) return nullptr;
  const CompositionTrack& track = *videoTracks.front();
  // With writer settings the frame rate is their key-frame interval; an interval of 0 gives 30.
  double rate = videoSettings_ ? videoSettings_->maxKeyFrameInterval : track.nominalFrameRate();
  // Also catches a track that reports no nominal frame rate.
  if (rate <= 0) rate = 30;
  return VideoComposition::showingTrack(track, asset_->duration(), rate, track.naturalSize().toSize());
}

void SBAppAVAssetExportSession::renderFrame(PixelBuffer& frame, const MediaTime& time) {
  std::shared_ptr<SBAppAVAssetExportSessionDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    // The strong copy keeps the delegate alive through the call. Calling it after the lock is
    // released lets it use setDelegate or progress, which would deadlock on this non-recursive
    // mutex otherwise.
    delegate = delegate_.lock();
  }
  if (!delegate) return;
  PixelBuffer::ScopedLock locked(frame, PixelBuffer::LockMode::ReadWrite);
  delegate->exportSession(*this, frame, time);
}

void SBAppAVAssetExportSession::complete(const std::shared_ptr<ExportSession>& finished) {
  CompletionHandler handler;
  {
    std::lock_guard lock(mutex_);
    // A late callback from an export that has since been replaced is dropped, so it cannot consume
    // the new export's handler.
    if (export_ != finished) return;
    // Taking the block out of the member makes sure it runs once.
    handler = std::exchange(completionHandler_, nullptr);
  }
  if (handler) handler();
  // Done after the handler, so that the handler can still read the cancelled status; afterwards
  // status() returns Unknown and progress() 0. The export is compared again because the handler
  // may have started another one.
  if (finished->status() == Status::Cancelled) {
    std::lock_guard lock(mutex_);
    if (export_ == finished) export_.reset();
  }
}

void SBAppAVAssetExportSession::cancelExport() {
  std::shared_ptr<ExportSession> running;
  {
    std::lock_guard lock(mutex_);
    running = export_;
  }
  // Called outside the lock, as complete needs the same mutex if the cancellation reports back on
  // this thread.
  if (running) running->cancelExport();
}

float SBAppAVAssetExportSession::progress() const {
  std::lock_guard lock(mutex_);
  return export_ ? export_->progress() : 0.0f;
}

SBAppAVAssetExportSession::Status SBAppAVAssetExportSession::status() const {
  std::lock_guard lock(mutex_);
  return export_ ? export_->status() : Status::Unknown;
}

// An error stored by this object comes before the export's own; an empty domain means none is
// stored.
platform::foundation::Error SBAppAVAssetExportSession::error() const {
  std::lock_guard lock(mutex_);
  if (!error_.domain.isEmpty() || !export_) return error_;
  return export_->error();
}
