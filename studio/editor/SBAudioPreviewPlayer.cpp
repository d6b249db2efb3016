/*
 * Plays one audio file and mirrors its state into an overlay that this class does not own. The
 * overlay is asked for through overlay_ at each use, and the methods that need it return early
 * when it is null. Once the asset has loaded, playback starts and a report every half second goes
 * to didReachTime, which moves the slider and the remaining time. Button taps and slider moves act
 * on the same player_, and isPlaying_ records which way the next tap switches.
 */
#include "studio/editor/SBAudioPreviewPlayer.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"
#include "studio/share/SBAudioShareOverlay.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "studio/songs/SBMusicBaseViewController.h"

#include <cmath>

using platform::foundation::Localization::localizedString;

namespace {

constexpr double previewReportInterval = 0.5;

QString spokenTime(double seconds) {
  return SBMusicBaseViewController::accessibilityLabelForTimeString(convertTimeInterval(seconds));
}

}  // namespace

std::shared_ptr<SBAudioPreviewPlayer> SBAudioPreviewPlayer::create(OverlaySource overlay) {
  return std::shared_ptr<SBAudioPreviewPlayer>(new SBAudioPreviewPlayer(std::move(overlay)));
}

SBAudioPreviewPlayer::SBAudioPreviewPlayer(OverlaySource overlay) : overlay_(std::move(overlay)) {}

void SBAudioPreviewPlayer::createAudioPlayerWithURL(const QUrl& file) {
  // Stops the reports of the player being replaced, so that they can't move the slider of the new
  // one.
  if (player_) player_->removeProgressInterval();
  player_ = std::make_shared<SBMusicAudioPlayer>(file);
  // The callback holds this object and the player weakly, as a player that owned a block owning
  // itself would never be freed. If either is gone when loading ends, nothing starts.
  player_->performBlockWhenAssetLoaded(
      [weak = weak_from_this(), weakPlayer = std::weak_ptr<SBMusicAudioPlayer>(player_)](bool loaded) {
        const auto self = weak.lock();
        const auto player = weakPlayer.lock();
        SBAudioShareOverlay* overlay = self ? self->overlay_() : nullptr;
        if (!loaded || !player || !overlay) return;
        self->showPlayButton(true);
        platform::ui::Slider& slider = overlay->timeSlider();
        slider.setValue(0);
        slider.setAccessibilityValue(spokenTime(0));
        // The duration is read here because the slider's range depends on the loaded asset.
        slider.setMaximumValue(player->duration());
        self->isPlaying_ = true;
        player->play();
        player->setNotificationInterval(previewReportInterval, [weak](double seconds) {
          if (const auto self = weak.lock()) self->didReachTime(seconds);
        });
      });
}

void SBAudioPreviewPlayer::didReachTime(double seconds) {
  SBAudioShareOverlay* overlay = overlay_();
  if (!player_ || !overlay) return;
  const double duration = player_->duration();
  platform::ui::Slider& slider = overlay->timeSlider();
  slider.setValue(seconds);
  slider.setAccessibilityValue(spokenTime(slider.value()));
  // At the end the flag and button go back to paused before the player is rewound, so the next tap
  // on the button plays from the start.
  if (seconds >= duration) {
    isPlaying_ = false;
    showPlayButton(false);
    player_->pause();
    player_->seekToProgressTime(0);
  }
  // Shows the time left: 12 seconds into a 30-second file, the 18 seconds that remain, with a
  // minus sign in front.
  overlay->currentTimeLabel().setText(QStringLiteral("-%1").arg(convertTimeInterval(duration - seconds)));
}

// The flag is the playing state, not the button's face: true shows the pause image and label, the
// action a tap would then take. Only the button changes here; callers set isPlaying_ themselves.
void SBAudioPreviewPlayer::showPlayButton(bool playing) {
  SBAudioShareOverlay* overlay = overlay_();
  if (!overlay) return;
  platform::ui::Button& button = overlay->playButton();
  button.setImage(
      sbBundleImage(playing ? QStringLiteral("MusicSearchPauseLarge") : QStringLiteral("MusicSearchPreviewLarge")));
  button.setAccessibilityLabel(
      localizedString(playing ? QStringLiteral("Pause audio") : QStringLiteral("Play audio track")));
  button.setAccessibilityTraits(playing ? platform::ui::AccessibilityTraitNone
                                        : platform::ui::AccessibilityTraitStartsMediaSession);
}

void SBAudioPreviewPlayer::handlePlayPause() {
  if (!player_) return;
  isPlaying_ = !isPlaying_;
  showPlayButton(isPlaying_);
  if (isPlaying_) {
    player_->play();
  } else {
    player_->pause();
  }
}

void SBAudioPreviewPlayer::didSeek() {
  SBAudioShareOverlay* overlay = overlay_();
  if (!player_ || !overlay) return;
  // Positions are whole seconds, so 12.7 becomes 12. Small moves within the second the player
  // already stands at return below without another seek.
  const double seconds = std::floor(overlay->timeSlider().value());
  if (seconds == player_->progressTime()) return;
  player_->pause();
  player_->seekToProgressTime(seconds);
  overlay->timeSlider().setAccessibilityValue(spokenTime(seconds));
}

void SBAudioPreviewPlayer::didSeekFinish() {
  if (player_) player_->play();
}

void SBAudioPreviewPlayer::stop() {
  if (!player_) return;
  // Going through handlePlayPause pauses the player and also resets the button. It has to run
  // before player_ is dropped, since it does nothing without one.
  if (isPlaying_) handlePlayPause();
  player_->removeProgressInterval();
  player_.reset();
}
