// The review of a new take: scrubbing, the trim end and the trimmer's thumbnails.
#include "studio/preview/SBVideoPreviewView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/image/ImageOperations.h"
#include "platform/media/PlayerItem.h"
#include "studio/common/SBAppImageCacheTable.h"
#include "studio/preview/SBCompositionImageGenerator.h"
#include "studio/preview/SBThumbnailCell.h"
#include "studio/project/SBVocalyneAsset.h"

#include <QBuffer>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using platform::foundation::DispatchQueue;
using platform::image::Image;
using platform::media::AudioMix;
using platform::media::AudioMixInputParameters;
using platform::media::MediaTime;

namespace {

MediaTime videoPreviewViewReviewMilliseconds(double seconds) { return MediaTime::withSeconds(seconds, 1000); }

constexpr double thumbnailJpegQuality = 0.99;

QByteArray jpegData(const Image& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.uprightBitmap().save(&buffer, "JPEG", int(thumbnailJpegQuality * 100));
  return data;
}

}  // namespace

// The rate is read before pause() sets it to 0. The progress observer is taken off so that it
// doesn't act during the drag; endScrubWithPlayback puts it back.
void SBVideoPreviewView::beginScrub() {
  if (!player_) return;
  lastPlayRate_ = player_->rate();
  player_->pause();
  removeTimeObserver(progressObserver_);
}

void SBVideoPreviewView::scrubToValue(double seconds, double width, const std::function<void(bool)>& completion) {
  // Stored even for a request that is then dropped, so endScrubWithPlayback can still go to where
  // the drag stopped.
  lastScrubValue_ = seconds;
  lastScrubWidth_ = width;
  const double duration = totalPlayDuration();
  // Requests that arrive while a seek runs are dropped: the bar moves faster than seeks finish.
  if (!player_ || scrubInFlight_ || !std::isfinite(duration) || duration <= 0) {
    if (completion) completion(false);
    return;
  }
  // The time covered by one unit of the bar's width: 30 s over 300 gives 0.1 s, and a closer
  // landing could hardly be told apart on the bar.
  tolerance_ = duration / width;
  scrubInFlight_ = true;
  const MediaTime tolerance = videoPreviewViewReviewMilliseconds(tolerance_);
  player_->seekToTime(videoPreviewViewReviewMilliseconds(seconds), tolerance, tolerance,
                      [weak = weakSelf(), completion](bool) {
                        // Cleared whether or not the seek finished; a flag left set would drop
                        // every later request.
                        if (const auto self = weak.lock()) self->scrubInFlight_ = false;
                        if (completion) completion(true);
                      });
}

// Seeks once more to the last value asked for, which scrubToValue may have dropped during a
// running seek. Progress and playback come back after this seek, so the bar doesn't report the old
// position first.
void SBVideoPreviewView::endScrubWithPlayback(bool playback) {
  if (!player_) return;
  const MediaTime tolerance = videoPreviewViewReviewMilliseconds(tolerance_);
  player_->seekToTime(videoPreviewViewReviewMilliseconds(lastScrubValue_), tolerance, tolerance,
                      [weak = weakSelf(), playback](bool) {
                        const auto self = weak.lock();
                        if (!self) return;
                        self->setupProgressObserver();
                        if (playback) self->resumePlayback();
                      });
}

// Silences the recorded tracks after the trim end without cutting the media. The mix is built anew
// from the current one, so a later call can move the end either way.
void SBVideoPreviewView::updateRecordedPreviewVideoEndTime(double seconds) {
  if (!player_ || !player_->currentItem()) return;
  const auto current = player_->currentItem()->audioMix();
  auto mix = std::make_shared<AudioMix>();
  for (const AudioMixInputParameters& input : current ? current->inputParameters : decltype(mix->inputParameters){}) {
    const bool recorded = std::find(recordingGridAudioClips_.begin(), recordingGridAudioClips_.end(), input.trackId) !=
                          recordingGridAudioClips_.end();
    if (!recorded) {
      mix->inputParameters.push_back(input);
      continue;
    }
    AudioMixInputParameters cut;
    cut.trackId = input.trackId;
    // For an end at 12.5 s the volume is 1 up to 12.500 and 0 from 12.501, a step of one
    // millisecond.
    cut.volumeChanges = {{MediaTime::zero(), 1.0},
                         {videoPreviewViewReviewMilliseconds(seconds), 1.0},
                         {videoPreviewViewReviewMilliseconds(seconds) + MediaTime(1, 1000), 0.0}};
    mix->inputParameters.push_back(std::move(cut));
  }
  player_->currentItem()->setAudioMix(std::move(mix));
}

// Moves the end mark, capped at the playable length. When playback passes it, a looping preview
// goes back to 0 and one without a looper posts the end notification.
void SBVideoPreviewView::setTrimDuration(double seconds) {
  if (!player_ || !player_->currentItem()) return;
  trimDuration_ = std::min(seconds, totalPlayDuration());
  // The old observer has to go first, or the earlier mark would fire as well.
  removeTimeObserver(trimDidEndObserver_);
  trimDidEndObserver_ =
      player_->addBoundaryTimeObserver({MediaTime::withSeconds(trimDuration_, 1000000000)}, [weak = weakSelf()] {
        const auto self = weak.lock();
        if (!self || !self->player_) return;
        if (self->looper_) {
          self->seekToTime(0);
        } else {
          platform::foundation::NotificationCenter::defaultCenter().post(didEndNotification, self.get());
        }
      });
}

// For /p/my.song.abc, identifier X and 12.4 s the key is /p/my.song/X12.png: the last extension
// goes and the time is rounded to a whole second.
QString SBVideoPreviewView::thumbnailCacheKey(const QUrl& projectURL, const QString& identifier, double seconds) {
  const QFileInfo project(projectURL.toLocalFile());
  const QString withoutExtension = project.path() + QLatin1Char('/') + project.completeBaseName();
  return withoutExtension + QLatin1Char('/') +
         QStringLiteral("%1%2.png").arg(identifier).arg(static_cast<int>(std::lround(seconds)));
}

Image SBVideoPreviewView::bottomImage(const Image& top) const {
  if (top.isNull() || gridThumbnailOverlay_.isNull()) return top;
  return platform::image::imageByDrawingImage(top, gridThumbnailOverlay_, QRectF(QPointF(0, 0), top.size()));
}

void SBVideoPreviewView::sbVideoTimeTrimmerControlDidRequestImageWithSize(const QSizeF&,
                                                                          const std::shared_ptr<SBThumbnailCell>& cell,
                                                                          double seconds, bool fillBottomImage) {
  if (!cell) return;
  // Rounds 7.6 to 8 and raises negative times to 0, so requests near the same second share a key.
  const auto second = static_cast<unsigned>(std::max(0L, std::lround(seconds)));
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  const QString key = project ? thumbnailCacheKey(project->projectURL(), project->identifier(), second) : QString();
  Image top;
  if (thumbnailCache_) {
    // The stored bytes are JPEG though the key ends in .png; fromData recognises the format from
    // the content.
    if (const auto data = thumbnailCache_->dataForURL(key)) top = Image(QImage::fromData(*data));
  }
  // Set even when empty, so a reused cell doesn't go on showing its former image.
  cell->setThumbTopImage(top);
  if (fillBottomImage) cell->setThumbBottomImage(bottomImage(top));
  if (!top.isNull() || !thumbnailGenerator_) return;

  // The work holds the generator weakly: a new review or a teardown drops it, which cancels what is still queued.
  thumbnailQueue_->async([weak = weakSelf(), generator = std::weak_ptr(thumbnailGenerator_),
                          cache = std::weak_ptr(thumbnailCache_), weakCell = std::weak_ptr(cell), key, second,
                          fillBottomImage] {
    const auto current = generator.lock();
    if (!current) return;
    const Image image = current->copyImageAtTime(MediaTime(second, 1), nullptr);
    if (image.isNull()) return;
    DispatchQueue::main().async([weak, cache, weakCell, key, second, fillBottomImage, image] {
      // Stored before the cell is checked, so the work isn't lost when the cell is gone or shows
      // another time; the next request can find it.
      if (const auto table = cache.lock()) table->storeData(jpegData(image), key);
      const auto self = weak.lock();
      const auto cell = weakCell.lock();
      // The cell may have been given another second while the image was made; writing then would
      // show the wrong frame.
      if (!self || !cell || cell->currentTime() != second) return;
      cell->setThumbTopImage(image);
      if (fillBottomImage) cell->setThumbBottomImage(self->bottomImage(image));
    });
  });
}
