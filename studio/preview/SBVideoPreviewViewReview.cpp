// The review of a new take: scrubbing, the trim end and the trimmer's thumbnails.
#include "studio/preview/SBVideoPreviewView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/PlayerItem.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

using platform::media::AudioMix;
using platform::media::AudioMixInputParameters;
using platform::media::MediaTime;
using platform::media::Player;

namespace {

MediaTime milliseconds(double seconds) { return MediaTime::withSeconds(seconds, 1000); }

}  // namespace

void SBVideoPreviewView::beginScrub() {
  if (!player_) return;
  lastPlayRate_ = player_->rate();
  player_->pause();
  removeTimeObserver(progressObserver_);
}

void SBVideoPreviewView::scrubToValue(double seconds, double width, const std::function<void(bool)>& completion) {
  lastScrubValue_ = seconds;
  lastScrubWidth_ = width;
  const double duration = totalPlayDuration();
  // Requests that arrive while a seek runs are dropped: the bar moves faster than seeks finish.
  if (!player_ || scrubInFlight_ || !std::isfinite(duration) || duration <= 0) {
    if (completion) completion(false);
    return;
  }
  tolerance_ = duration / width;
  scrubInFlight_ = true;
  const MediaTime tolerance = milliseconds(tolerance_);
  player_->seekToTime(milliseconds(seconds), tolerance, tolerance, [weak = weakSelf(), completion](bool) {
    if (const auto self = weak.lock()) self->scrubInFlight_ = false;
    if (completion) completion(true);
  });
}

void SBVideoPreviewView::endScrubWithPlayback(bool playback) {
  if (!player_) return;
  const MediaTime tolerance = milliseconds(tolerance_);
  player_->seekToTime(milliseconds(lastScrubValue_), tolerance, tolerance, [weak = weakSelf(), playback](bool) {
    const auto self = weak.lock();
    if (!self) return;
    self->setupProgressObserver();
    if (playback) self->resumePlayback();
  });
}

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
    cut.volumeChanges = {
        {MediaTime::zero(), 1.0}, {milliseconds(seconds), 1.0}, {milliseconds(seconds) + MediaTime(1, 1000), 0.0}};
    mix->inputParameters.push_back(std::move(cut));
  }
  player_->currentItem()->setAudioMix(std::move(mix));
}

void SBVideoPreviewView::setTrimDuration(double seconds) {
  if (!player_ || !player_->currentItem()) return;
  trimDuration_ = std::min(seconds, totalPlayDuration());
  removeTimeObserver(trimDidEndObserver_);
  trimDidEndObserver_ =
      player_->addBoundaryTimeObserver({MediaTime::withSeconds(trimDuration_, 1000000000)}, [weak = weakSelf()] {
        const auto self = weak.lock();
        if (!self || !self->player_) return;
        if (self->player_->actionAtItemEnd() == Player::ActionAtItemEnd::None) {
          self->seekToTime(0);
        } else {
          platform::foundation::NotificationCenter::defaultCenter().post(didEndNotification, self.get());
        }
      });
}

QString SBVideoPreviewView::thumbnailCacheKey(const QUrl& projectURL, const QString& identifier, double seconds) {
  const QFileInfo project(projectURL.toLocalFile());
  const QString withoutExtension = project.path() + QLatin1Char('/') + project.completeBaseName();
  return withoutExtension + QLatin1Char('/') +
         QStringLiteral("%1%2.png").arg(identifier).arg(static_cast<int>(std::lround(seconds)));
}
